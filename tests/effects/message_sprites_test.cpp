// Messages and floating scores: placement clear of other messages, fading, rising and swaying, lifetimes
// and drawing.
#include "effects/message_sprites.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "effects/bitmap_text.h"
#include "effects/synthetic_font.h"

namespace {

// Creates messages and floating scores in a sprite engine, advances them with Move and checks
// their place, opacity and lifetime, then reads drawn pixels back from Screen. Creation fixes the
// position, and a fading message is pushed below others it would overlap. Move adds its lag count
// to Elapsed and updates the opacity, which starts at 0. A sprite past its lifetime is only marked
// dead; Engine.Dead() frees it, so pointers to it must not be used afterwards.
class MessageSprites : public testing::Test {
protected:
  TSurface Screen{400, 600, 0};
  TSpriteEngine Engine{&Screen};
  TPictureItem Font = SyntheticFont(14, 17);

  TFadeMessageSprite* Message(const std::string& text, int y, int lifetime = 300) {
    return NewFadeMessage(Engine, text, lifetime, 200, y, AlignCenter, Font);
  }
};

TEST_F(MessageSprites, TwoMessagesAtTheSamePlaceFormAColumnWithHalfLineGaps) {
  EXPECT_EQ(Message("NEW COLOR", 40)->Y, 40);
  EXPECT_EQ(Message("CHAIN REACTION", 40)->Y, 65);  // 40 + 17 + 17 div 2
  EXPECT_EQ(Message("BONUS", 40)->Y, 90);
  // BONUS fills rows 90 to 106, so a message wanted at 100 overlaps it and goes to 90 + 17 + 8 =
  // 115.
  EXPECT_EQ(Message("LOW", 100)->Y, 115);
}

TEST_F(MessageSprites, PlacementAndSizeFollowTheFontAndAlignment) {
  // ABC is 3 x 14 = 42 pixels wide, so right alignment starts at 200 - 42 and centring at 200 -
  // 21.
  const struct {
    int Alignment;
    double X;
  } cases[] = {{AlignLeft, 200}, {AlignRight, 158}, {AlignCenter, 179}};
  for (const auto& c : cases) {
    TPictureItem font = SyntheticFont(14, 17);
    // A new engine for each case, because an earlier message at 333 would push the next one down.
    TSpriteEngine engine(&Screen);
    auto* m = NewFadeMessage(engine, "ABC", 300, 200, 333, c.Alignment, font);
    EXPECT_DOUBLE_EQ(m->X, c.X) << "alignment " << c.Alignment;
    EXPECT_EQ(m->Y, 333);
    EXPECT_EQ(m->Width, 42);
    EXPECT_EQ(m->Height, 17);
    EXPECT_EQ(m->Z(), 5);
    EXPECT_EQ(m->Image, &font);
    EXPECT_EQ(m->Text, "ABC");
    EXPECT_EQ(m->Lifetime, 300);
    EXPECT_EQ(m->Elapsed, 0);
    EXPECT_EQ(m->Alpha, 0);
  }
}

TEST_F(MessageSprites, CentringKeepsHalfPixels) {
  TPictureItem big = SyntheticFont(15, 10);
  auto* m = NewFadeMessage(Engine, "ABC", 300, 200, 240, AlignCenter, big);
  // The text is 45 pixels wide, and 200 - 22.5 is stored unrounded; rounding waits until drawing.
  EXPECT_DOUBLE_EQ(m->X, 177.5);
  EXPECT_EQ(m->Height, 10);
}

TEST_F(MessageSprites, OnlyFadingMessagesAreKeptClearOf) {
  // The score and the plain message both sit at 40, yet neither pushes the new message down.
  NewScoreSprite(Engine, 1500, 150, 40, 360, Font);
  Engine.Add<TMessageSprite>(5, "PLAIN", 300, 200, 40, AlignCenter, Font);
  EXPECT_EQ(Message("GO", 40)->Y, 40);
}

TEST_F(MessageSprites, MessagesClearOfEachOtherVerticallyWhateverTheirColumns) {
  NewFadeMessage(Engine, "LEFT", 300, 0, 40, AlignLeft, Font);
  // The two texts are at opposite screen edges and share no column, but overlapping rows alone
  // cause the push.
  EXPECT_EQ(NewFadeMessage(Engine, "RIGHT", 300, 400, 40, AlignRight, Font)->Y, 65);
}

TEST_F(MessageSprites, TouchingMessagesDoNotOverlap) {
  Message("ABOVE", 40);
  // The first message ends at row 56, so 57 is the first free row below it, and a message at 23
  // ends just above it at 39.
  EXPECT_EQ(Message("BELOW", 57)->Y, 57);
  EXPECT_EQ(Message("OVER", 23)->Y, 23);
  // One row into the first: pushed under it to 65, which is inside the second, so under that one too.
  EXPECT_EQ(Message("INTO", 56)->Y, 82);
}

TEST_F(MessageSprites, DyingMessagesStillHoldTheirPlaceUntilFreed) {
  auto* first = Message("FIRST", 40);
  // This only marks the sprite. It still counts for placement until Engine.Dead() removes it
  // below.
  first->Dead();
  EXPECT_EQ(Message("SECOND", 40)->Y, 65);
  Engine.Dead();
  ASSERT_EQ(Engine.Count(), 1);
  EXPECT_EQ(Message("THIRD", 40)->Y, 40) << "only the one at 65 is left";
}

TEST_F(MessageSprites, MessagesAreVisitedOnceInCreationOrder) {
  Message("LOWER", 70);  // 70..87, created first
  Message("UPPER", 40);  // 40..57
  // Pushed under the upper message to 65, it now overlaps the lower one, which was already passed.
  EXPECT_EQ(Message("NEW", 40)->Y, 65);
}

TEST_F(MessageSprites, FadeFallsInAStraightLineAndDiesAfterItsLifetime) {
  auto* m = Message("FADE", 40, 300);
  // Opacity is 255 times the remaining share of the lifetime, rounded. At 150 of 300 ticks 127.5
  // becomes 128. At 300 the message is invisible but alive, since death needs Elapsed to exceed
  // the lifetime.
  const struct {
    int Ticks;  // total ticks of LagCount 1 so far
    int Alpha;
    bool Dead;
  } steps[] = {{1, 254, false},  {2, 253, false}, {150, 128, false},
               {299, 1, false}, {300, 0, false}, {301, 0, true}};
  int done = 0;
  for (const auto& st : steps) {
    while (done < st.Ticks) {
      EXPECT_FALSE(m->IsDead()) << "tick " << done;
      Engine.Move(1);
      ++done;
    }
    EXPECT_EQ(m->Elapsed, st.Ticks);
    EXPECT_EQ(m->Alpha, st.Alpha) << "after " << st.Ticks << " ticks";
    EXPECT_EQ(m->IsDead(), st.Dead) << "after " << st.Ticks << " ticks";
  }
  Engine.Dead();
  EXPECT_EQ(Engine.Count(), 0);
}

TEST_F(MessageSprites, LifetimesInLagUnits) {
  const struct {
    // Death comes on the first tick that takes Elapsed past the lifetime. With lifetime 10 and lag
    // 5 the sums are 5, 10 and 15, so the third tick kills; lifetime 12 with lag 4 reaches 12
    // exactly and needs a fourth.
    int Lifetime, LagCount, TicksToDeath;
  } cases[] = {{300, 1, 301}, {900, 1, 901}, {10, 5, 3}, {10, 4, 3}, {12, 4, 4}, {0, 1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "lifetime " << c.Lifetime << " lag " << c.LagCount);
    TSpriteEngine engine(&Screen);
    auto* m = NewFadeMessage(engine, "X", c.Lifetime, 200, 40, AlignCenter, Font);
    for (int t = 1; t < c.TicksToDeath; ++t) {
      engine.Move(c.LagCount);
      EXPECT_FALSE(m->IsDead()) << "tick " << t;
    }
    engine.Move(c.LagCount);
    EXPECT_TRUE(m->IsDead());
    EXPECT_EQ(m->Alpha, 0);
  }
}

TEST_F(MessageSprites, FadeWithABigStepNeverGoesNegative) {
  auto* m = Message("X", 40, 300);
  // A single step far beyond the lifetime would make the straight line negative, so the message's
  // opacity has to stop at 0.
  Engine.Move(1000);
  EXPECT_EQ(m->Alpha, 0);
  EXPECT_TRUE(m->IsDead());
}

TEST_F(MessageSprites, PlainMessageKeepsItsOpacity) {
  // The first argument is the drawing layer; the rest go to the sprite. This type ages like a
  // fading message but leaves Alpha as it was set.
  auto* m = Engine.Add<TMessageSprite>(5, "PLAIN", 3, 200, 40, AlignCenter, Font);
  m->Alpha = 200;
  Engine.Move(3);
  EXPECT_EQ(m->Alpha, 200);
  EXPECT_FALSE(m->IsDead());
  Engine.Move(1);
  EXPECT_TRUE(m->IsDead());
}

TEST_F(MessageSprites, RenderDrawsAtTheRoundedPositionWithItsOpacity) {
  TPictureItem font = SyntheticFont(15, 10);
  auto* m = NewFadeMessage(Engine, "ABC", 300, 200, 240, AlignCenter, font);  // X 177.5
  Engine.Draw();
  EXPECT_EQ(Screen.GetPixel(178, 240), 0u) << "a message not yet advanced is invisible";
  Engine.Move(150);
  ASSERT_EQ(m->Alpha, 128);
  Engine.Draw();
  // X 177.5 is drawn from column 178, so 177 stays black.
  EXPECT_EQ(Screen.GetPixel(177, 240), 0u);
  // On a black screen the added colour is the glyph's own scaled by 128 / 255 in whole numbers:
  // 0x40 gives 32 and 0x80 gives 64.
  EXPECT_EQ(Screen.GetPixel(178, 240), MakeColor(1 * 128 / 255, 0x40 * 128 / 255, 0x80 * 128 / 255));
  EXPECT_EQ(Screen.GetPixel(178 + 15, 240), MakeColor(2 * 128 / 255, 0x40 * 128 / 255, 0x80 * 128 / 255));
}

TEST_F(MessageSprites, ScoreTexts) {
  auto* plain = NewScoreSprite(Engine, 1500, 120, 300, 360, Font);
  // The extra number before the position is a multiplier, which is put in front of the score with
  // an x.
  auto* multiplied = NewScoreSprite(Engine, 1500, 2, 120, 300, 360, Font);
  auto* negative = NewScoreSprite(Engine, -25, 3, 120, 300, 360, Font);
  EXPECT_EQ(plain->Text, "1500");
  EXPECT_EQ(multiplied->Text, "2x1500");
  EXPECT_EQ(negative->Text, "3x-25");
  for (TScoreSprite* s : {plain, multiplied}) {
    EXPECT_EQ(s->Z(), 100);
    EXPECT_EQ(s->X, 120);
    EXPECT_EQ(s->Y, 300);
    EXPECT_EQ(s->BaseX, 120);
    EXPECT_EQ(s->Width, 14) << "one cell whatever the text";
    EXPECT_EQ(s->Height, 17);
    EXPECT_EQ(s->Lifetime, 360);
    EXPECT_EQ(s->Elapsed, 0);
    EXPECT_EQ(s->Alpha, 0);
    EXPECT_EQ(s->Image, &Font);
  }
}

TEST_F(MessageSprites, ScoresAreDrawnOverMessages) {
  // The score is created first but has layer 100 against the message's 5, so the layer and not the
  // age decides what is drawn on top.
  auto* score = NewScoreSprite(Engine, 10, 0, 0, 360, Font);
  auto* message = Message("M", 40);
  const auto& order = Engine.DrawOrder();
  ASSERT_EQ(order.size(), 2u);
  EXPECT_EQ(order[0], message);
  EXPECT_EQ(order[1], score);
}

TEST_F(MessageSprites, ScoreRisesAndSwaysWithItsHeight) {
  auto* s = NewScoreSprite(Engine, 1500, 120, 300, 360, Font);
  double widest = 0;
  for (int t = 1; t <= 360; ++t) {
    Engine.Move(1);
    // A score climbs 0.2 pixels per lag unit. X follows from the height already updated in this
    // tick, swinging up to 5 pixels around the starting column.
    ASSERT_NEAR(s->Y, 300 - 0.2 * t, 1e-9) << "tick " << t;
    ASSERT_DOUBLE_EQ(s->X, 120 + 5 * std::sin(s->Y / std::numbers::pi)) << "tick " << t;
    widest = std::max(widest, std::abs(s->X - 120));
  }
  EXPECT_NEAR(s->Y, 228, 1e-9) << "72 pixels in 360 lag units";
  // Over 72 pixels the angle grows by 72 / pi, about 23 radians or more than three full swings, so
  // a crest near 5 must be met.
  EXPECT_GT(widest, 4.9);
  EXPECT_LE(widest, 5);
}

TEST_F(MessageSprites, ScoresAtOneHeightSwayInStep) {
  auto* early = NewScoreSprite(Engine, 10, 100, 100, 360, Font);
  Engine.Move(10);
  // The first score has risen 10 x 0.2 = 2 pixels to 98, so the second starts level with it, and
  // both reach 97.4 after three more units.
  auto* late = NewScoreSprite(Engine, 20, 250, 98, 360, Font);
  Engine.Move(3);
  ASSERT_NEAR(early->Y, late->Y, 1e-9);
  EXPECT_NEAR(early->X - 100, late->X - 250, 1e-9);
  // Without this check two scores that did not sway at all would pass the comparison above.
  EXPECT_GT(std::abs(early->X - 100), 0.5) << "a height where the sway shows";
}

TEST_F(MessageSprites, ScoreFadesAndDiesAfterItsLifetime) {
  // Scores round the lost part and subtract it from 255. Halfway, 127.5 rounds to 128 and leaves
  // 127, where a message shows 128. There is no stop at 0: tick 361 of 360 loses 256 and gives -1.
  // A lifetime of 0 gives 0.
  const struct {
    int Lifetime, LagCount, Ticks;
    int Alpha;
    bool Dead;
  } cases[] = {
      {360, 1, 1, 254, false},  {360, 1, 180, 127, false}, {360, 1, 360, 0, false}, {360, 1, 361, -1, true},
      {510, 253, 1, 129, false},  // 126.5 rounds to the even 126
      {510, 255, 1, 127, false},  // 127.5 rounds to the even 128
      {0, 1, 1, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "lifetime " << c.Lifetime << ", " << c.Ticks << " x " << c.LagCount);
    TSpriteEngine engine(&Screen);
    auto* s = NewScoreSprite(engine, 10, 100, 300, c.Lifetime, Font);
    for (int t = 0; t < c.Ticks; ++t) engine.Move(c.LagCount);
    EXPECT_EQ(s->Elapsed, c.Ticks * c.LagCount);
    EXPECT_EQ(s->Alpha, c.Alpha);
    EXPECT_EQ(s->IsDead(), c.Dead);
  }
}

TEST_F(MessageSprites, ScoreRendersItsTextAtTheRoundedPosition) {
  auto* s = NewScoreSprite(Engine, 1500, 2, 100, 300, 360, Font);
  Engine.Draw();
  EXPECT_EQ(Screen.GetPixel(100, 300), 0u) << "invisible before its first advance";
  // Set by hand, because Move would fade the score and change its position.
  s->Alpha = 255;  // draw opaque so the cells read back as text
  s->X = 100.5;
  s->Y = 299.5;
  Engine.Draw();
  // Halves round to the even number: 100.5 goes down to 100 and 299.5 up to 300. The seventh cell
  // read is the blank after the six characters.
  EXPECT_EQ(ReadText(Screen, 100, 300, 14, 7, 0), "2x1500 ");
  EXPECT_EQ(Screen.GetPixel(100, 299), 0u);
  EXPECT_EQ(Screen.GetPixel(99, 300), 0u);
}

} // namespace
