// Motion, lifetime and drawing of block fragments and falling blocks.
#include "playfield/cluster_sprites.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/random.h"

namespace {

// Shared by the sprites' generator and the reference generators, which replay the same draws to
// work out the expected values.
constexpr uint32_t Seed = 4242;

// Screen is declared before Engine because the engine draws to it through the pointer it is given,
// and so the surface outlives the engine. Sprites are created through the engine and take their
// random draws from Random.
struct ClusterSprites : ::testing::Test {
  TSurface Screen{400, 600};
  TSpriteEngine Engine{&Screen};
  TRandom Random{Seed};

  // The constructor draws a random toss, which the values given here replace. The size is set by
  // hand because no image is attached, and the left edge check depends on the width.
  TBlockClusterSprite* Fragment(double x, double y, double vx, double vy, int width = 20) {
    auto* s = Engine.Add<TBlockClusterSprite>(TBlockClusterSprite::DrawOrder, Random, 0, 0);
    s->X = x;
    s->Y = y;
    s->VX = vx;
    s->VY = vy;
    s->Width = width;
    s->Height = width;
    return s;
  }
  // Replaces the drawn delay, so that a test knows in which frame the fall begins.
  TFallingBlockSprite* Block(double y, int delay) {
    auto* s = Engine.Add<TFallingBlockSprite>(TFallingBlockSprite::DrawOrder, Random, 100, 0);
    s->Y = y;
    s->Delay = delay;
    return s;
  }
};

TEST_F(ClusterSprites, TossDrawsSidewaysThenUpwardSpeed) {
  TRandom reference(Seed);
  for (int i = 0; i < 50; ++i) {
    auto* s = Engine.Add<TBlockClusterSprite>(5, Random, 130 + i, 250);
    // The two draws are separate statements because their order matters. A draw of 0.75 gives 0.45
    // to the right; the vertical speed is zero or negative, which is upwards.
    const double vx = (reference.RandomReal() - 0.5) * 1.8;
    const double vy = -reference.RandomReal() * 1.4;
    EXPECT_DOUBLE_EQ(s->VX, vx);
    EXPECT_DOUBLE_EQ(s->VY, vy);
    EXPECT_EQ(s->X, 130 + i);
    EXPECT_EQ(s->Y, 250);
    EXPECT_GE(s->VX, -0.9);
    EXPECT_LT(s->VX, 0.9);
    EXPECT_LE(s->VY, 0.0);
    EXPECT_GT(s->VY, -1.4);
  }
}

struct TFlingCase {
  const char* What;
  int X, Y, X0, Y0;
};

TEST_F(ClusterSprites, FlingKeepsTheTossSpeedAwayFromTheBlast) {
  const TFlingCase cases[] = {
      {"to the right", 170, 250, 130, 250},
      {"upwards", 150, 190, 150, 250},
      {"down and left", 110, 290, 150, 250},
      {"diagonal", 190, 270, 150, 250},
  };
  for (const TFlingCase& c : cases) {
    SCOPED_TRACE(c.What);
    TRandom reference(Seed);
    // Seeding again in each case keeps the sprite and the fresh reference at the same first draw.
    Random.Seed(Seed);
    auto* s = Engine.Add<TBlockClusterSprite>(5, Random, c.X, c.Y, c.X0, c.Y0);
    const double vx = (reference.RandomReal() - 0.5) * 1.8;
    const double vy = -reference.RandomReal() * 1.4;
    // Only the length of the toss is kept, and its direction is replaced by the line from the
    // blast centre. For the diagonal case dx is 40, dy 20 and len about 44.7.
    const double speed = std::hypot(vx, vy);
    const double dx = c.X - c.X0, dy = c.Y - c.Y0, len = std::hypot(dx, dy);
    // The deviations are the third and fourth draws, at a fifth of the sideways spread and up to
    // 0.14 either way vertically.
    const double devX = (reference.RandomReal() - 0.5) / 5 * 1.8;
    const double devY = (reference.RandomReal() - 0.5) / 5 * 1.4;
    EXPECT_NEAR(s->VX, dx * speed / len + devX, 1e-12);
    EXPECT_NEAR(s->VY, dy * speed / len + devY, 1e-12);
    EXPECT_EQ(s->X, c.X);
    EXPECT_EQ(s->Y, c.Y);
  }
}

TEST_F(ClusterSprites, FragmentAtTheBlastCentreOnlyDeviatesAndDropsAlmostStraight) {
  for (int i = 0; i < 100; ++i) {
    // At the centre the distance is 0 and there is no direction to scale, so only the deviation
    // remains: at most 0.18 sideways and 0.14 vertically.
    auto* s = Engine.Add<TBlockClusterSprite>(5, Random, 150, 250, 150, 250);
    ASSERT_LE(std::fabs(s->VX), 0.18);
    ASSERT_LE(std::fabs(s->VY), 0.14);
  }
  auto* s = Fragment(150, 250, 0.18, 0.0);
  // The speed gains 0.02 per lag unit, so it reaches 2.0 and is applied to the whole tick: 2.0 *
  // 100 = 200.
  s->Advance(100);  // one long tick: 18 px sideways, 200 px down
  EXPECT_NEAR(s->X, 168, 1e-9);
  EXPECT_NEAR(s->Y, 450, 1e-9);
}

TEST_F(ClusterSprites, StraightUpTossRisesForSeventyLagUnits) {
  auto* s = Fragment(150, 100, 0.0, -1.4);
  double previous = s->Y;
  // An upward speed of 1.4 lasts 1.4 / 0.02 = 70 units. The loop stops one short, because in frame
  // 70 the speed is about 0 and the fragment no longer clearly rises.
  for (int frame = 1; frame <= 69; ++frame) {
    s->Advance(1);
    ASSERT_LT(s->Y, previous) << "frame " << frame;
    previous = s->Y;
  }
  s->Advance(1);  // frame 70: the speed has run out
  EXPECT_NEAR(s->VY, 0.0, 1e-12);
  s->Advance(1);
  EXPECT_GT(s->Y, previous);
  EXPECT_FALSE(s->IsDead());
}

TEST_F(ClusterSprites, SpeedChangesBeforeTheVerticalStep) {
  auto* s = Fragment(150, 100, 0.5, 0.0);
  s->Advance(5);
  EXPECT_DOUBLE_EQ(s->X, 152.5);
  // The speed becomes 5 * 0.02 = 0.1 first, then moves the fragment 0.1 * 5 = 0.5. Moving first
  // would leave Y at 100.
  EXPECT_DOUBLE_EQ(s->VY, 0.1);
  EXPECT_DOUBLE_EQ(s->Y, 100.5);
}

TEST_F(ClusterSprites, FragmentAboveTheTopComesBackAndDiesBelowTheBottom) {
  auto* s = Fragment(150, 20, 0.0, -1.4);
  double highest = s->Y;
  int frames = 0;
  while (!s->IsDead() && frames < 10000) {
    s->Advance(1);
    highest = std::min(highest, s->Y);
    ++frames;
  }
  // The rise is 0.02 * (1 + 2 + ... + 69) = 48.3 pixels, from 20 to about -28.3.
  EXPECT_LT(highest, -25.0);  // well above the surface, and still alive there
  EXPECT_TRUE(s->IsDead());
  EXPECT_GT(s->Y, 600.0);
  EXPECT_LE(s->Y - s->VY, 600.0);  // it died in the frame that crossed the bottom
}

struct TEdgeCase {
  const char* What;
  double X, Y, VX, VY;
  int Width;
  bool Dies;
};

TEST_F(ClusterSprites, DiesOnlyWhenLeavingLeftRightOrBottom) {
  // The limits are strict and tested after the move. 399.5 + 0.9 passes 400, while 400 itself
  // stays. On the left the right edge counts: -20.5 + 20 is out, -19.9 + 20 is not, and a width of
  // 40 keeps the image in view. The fall of 0.02 takes 599.99 past 600.
  const TEdgeCase cases[] = {
      {"passes x = 400", 399.5, 300, 0.9, 0, 20, true},
      {"stops at x = 400", 400.0, 300, 0.0, 0, 20, false},
      {"right edge fully out on the left", -19.0, 300, -1.5, 0, 20, true},
      {"a sliver still on the left", -19.0, 300, -0.9, 0, 20, false},
      {"wide image still on screen", -19.0, 300, -1.5, 0, 40, false},
      {"passes y = 600", 200, 599.99, 0, 0, 20, true},
      {"high above the top", 200, -300, 0, -1.0, 20, false},
  };
  for (const TEdgeCase& c : cases) {
    SCOPED_TRACE(c.What);
    auto* s = Fragment(c.X, c.Y, c.VX, c.VY, c.Width);
    s->Advance(1);
    EXPECT_EQ(s->IsDead(), c.Dies);
  }
}

TEST_F(ClusterSprites, DeadFragmentsAreFreedByTheEngine) {
  Fragment(399.5, 300, 0.9, 0);
  Fragment(200, 300, 0, 0);
  Engine.Move(1);
  // Move only marks the fragment that left the screen; this call removes it, and the one at 200
  // remains.
  Engine.Dead();
  ASSERT_EQ(Engine.Count(), 1);
  EXPECT_DOUBLE_EQ(Engine[0]->X, 200);
}

TEST_F(ClusterSprites, FallingBlockDrawsItsDelayAndStartsAtRest) {
  TRandom reference(Seed);
  for (int i = 0; i < 30; ++i) {
    auto* s = Engine.Add<TFallingBlockSprite>(7, Random, 120, 40 + i);
    // Each block takes one draw, so the reference stays in step over all thirty.
    EXPECT_EQ(s->Delay, reference.RandomInt(100));
    EXPECT_GE(s->Delay, 0);
    EXPECT_LT(s->Delay, 100);
    EXPECT_EQ(s->X, 120);
    EXPECT_EQ(s->Y, 40 + i);
    EXPECT_EQ(s->VY, 0.0);
  }
}

TEST_F(ClusterSprites, FallingBlockWithoutDelayFallsInItsFirstFrame) {
  auto* s = Block(100, 0);
  s->Advance(1);
  EXPECT_DOUBLE_EQ(s->Y, 100.02);
}

TEST_F(ClusterSprites, FallingBlockHangsForItsDelay) {
  auto* s = Block(100, 99);
  // The frame that brings the delay to 0 does not move the block; the fall starts in the next one.
  for (int i = 0; i < 99; ++i) s->Advance(1);
  EXPECT_EQ(s->Y, 100);
  EXPECT_EQ(s->Delay, 0);
  s->Advance(1);
  EXPECT_DOUBLE_EQ(s->Y, 100.02);
}

TEST_F(ClusterSprites, FallingBlockStartsTheFrameAfterALongTickEndsTheDelay) {
  auto* s = Block(100, 3);
  s->Advance(5);
  EXPECT_EQ(s->Y, 100);
  // The two units left over are not used for falling. The next tick starts from rest with its own
  // 5 units, giving a speed of 0.1 and a step of 0.5.
  EXPECT_EQ(s->Delay, -2);
  s->Advance(5);
  EXPECT_DOUBLE_EQ(s->VY, 0.1);
  EXPECT_DOUBLE_EQ(s->Y, 100.5);
}

TEST_F(ClusterSprites, FallingBlockFromY460DiesInItsFrame118) {
  auto* s = Block(460, 0);
  for (int n = 1; n <= 117; ++n) {
    s->Advance(1);
    // Adding the steps 0.02, 0.04 and so on gives 0.01 * n * (n + 1). After 117 frames Y is
    // 598.06, and frame 118 takes it to 600.42.
    ASSERT_NEAR(s->Y, 460 + 0.01 * n * (n + 1), 1e-9);
    ASSERT_FALSE(s->IsDead()) << "frame " << n;
  }
  s->Advance(1);
  EXPECT_TRUE(s->IsDead());
  EXPECT_GT(s->Y, 600);
}

struct TBottomCase {
  double Y;
  bool Dies;
};

TEST_F(ClusterSprites, FallingBlockDiesOnlyPastTheBottom) {
  // After the step of 0.02, 599.97 becomes 599.99 and stays, while 599.99 becomes 600.01 and dies.
  // Being above the top does not matter.
  const TBottomCase cases[] = {{599.0, false}, {599.97, false}, {599.99, true}, {-50.0, false}};
  for (const TBottomCase& c : cases) {
    SCOPED_TRACE(c.Y);
    auto* s = Block(c.Y, 0);
    s->Advance(1);  // falls 0.02
    EXPECT_EQ(s->IsDead(), c.Dies);
  }
}

TEST_F(ClusterSprites, DrawnAsPlainImagesAtTheRoundedPosition) {
  TPictureItem picture;
  picture.Picture = TSurface(4, 3, MakeColor(200, 40, 10));
  auto* s = Fragment(10.5, 11.5, 0, 0);  // halves round to even: (10, 12)
  s->Image = &picture;
  auto* b = Block(0, 50);
  b->X = 30.4;
  b->Y = 40.6;
  b->Image = &picture;
  Screen.Fill(MakeColor(0, 0, 80));
  Engine.Draw();
  // The 4 by 3 picture covers x 10 to 13 and y 12 to 14. Two opposite corners and the pixels just
  // outside fix both its position and its size.
  EXPECT_EQ(Screen.GetPixel(10, 12), MakeColor(200, 40, 10));
  EXPECT_EQ(Screen.GetPixel(13, 14), MakeColor(200, 40, 10));
  EXPECT_EQ(Screen.GetPixel(9, 12), MakeColor(0, 0, 80));
  EXPECT_EQ(Screen.GetPixel(10, 11), MakeColor(0, 0, 80));
  EXPECT_EQ(Screen.GetPixel(14, 12), MakeColor(0, 0, 80));
  EXPECT_EQ(Screen.GetPixel(30, 41), MakeColor(200, 40, 10));
  EXPECT_EQ(Screen.GetPixel(30, 40), MakeColor(0, 0, 80));
}

TEST_F(ClusterSprites, FallingBlocksDrawAboveFragments) {
  TPictureItem red, blue;
  red.Picture = TSurface(4, 4, MakeColor(255, 0, 0));
  blue.Picture = TSurface(4, 4, MakeColor(0, 0, 255));
  auto* b = Block(50, 10);
  b->X = 50;
  b->Image = &blue;
  auto* s = Fragment(50, 50, 0, 0);  // created later, but its draw order is lower
  s->Image = &red;
  Engine.Draw();
  // Both pictures cover this pixel, so its colour tells which sprite was drawn last.
  EXPECT_EQ(Screen.GetPixel(51, 51), MakeColor(0, 0, 255));
}

} // namespace
