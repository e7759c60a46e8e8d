// Smoke puffs and bomb flashes: growth of the square, drift, lifetimes, strengths and what they add onto
// the screen, with solid stand-in pictures where exact pixels matter and the built-in ones for their look.
#include "effects/smoke_sprites.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "support/support.h"

namespace {

// The order of the members matters. Engine is given the address of Screen, and sprites point to
// pictures held by T's game, so both are built before Engine and destroyed after it.
struct SmokeSprites : ::testing::Test {
  TTestGame T;
  TSurface Screen{400, 600, 0};
  TSpriteEngine Engine{&Screen};

  // The pictures must be loaded before a sprite is added, since a sprite takes its Image from the
  // list when it is made.
  SmokeSprites() { T.Game->LoadBuiltinImages(); }

  TSmokeSprite* Puff(int maxSize, int number = 1) {
    return Engine.Add<TSmokeSprite>(TSmokeSprite::DrawOrder, T.Game->SystemImageList, 100, 100, maxSize, number);
  }
  void Ticks(int lag, int times) {
    // Dead runs before Move, so a sprite whose life ends in the last Move is still there for the
    // test to look at. One more tick would remove it and leave the test's pointer dangling.
    for (int i = 0; i < times; ++i) {
      Engine.Dead();
      Engine.Move(lag);
    }
  }
  // Clears to black first, so that any pixel that is not 0 afterwards was lit by a sprite. Tests
  // that need another background fill the screen and call Engine.Draw themselves.
  void Draw() {
    Screen.Fill(0);
    Engine.Draw();
  }
};

// A picture of one colour all over, drawn without a transparent colour.
TPictureItem Solid(int size, TColor color) {
  TPictureItem p;
  p.Picture = TSurface(size, size, color);
  return p;
}

// A grey square inside a black border: the border must add nothing.
TPictureItem Framed(int size, int border, TColor color) {
  TPictureItem p;
  p.Picture = TSurface(size, size, 0);
  p.Picture.FillRect({border, border, size - border, size - border}, color);
  return p;
}

int Lit(const TSurface& s) {
  int n = 0;
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x)
      if (s.GetPixel(x, y) != 0) ++n;
  return n;
}

TEST_F(SmokeSprites, PlainPuffKeepsTheDefaultLifeAndDrift) {
  TSmokeSprite* p = Puff(40, 2);
  EXPECT_EQ(p->Lifetime, 200);
  EXPECT_EQ(p->Remaining, 200);
  EXPECT_DOUBLE_EQ(p->VX, 0.05);
  EXPECT_DOUBLE_EQ(p->VY, -0.3);
  EXPECT_EQ(p->MaxSize, 40);
  // Compares addresses: the sprite points to the list's own item and has no copy of it.
  EXPECT_EQ(p->Image, &T.Game->SystemImage("smoke2"));
  EXPECT_EQ(p->Width, 20);
  EXPECT_EQ(p->Height, 20);
  EXPECT_EQ(p->Z(), 10);
}

// The side is the largest size times the share of life spent, rounded. With 40 and a life of 200,
// 1 tick gives 0.2 and so 0, 13 give 2.6 and so 3, and 199 give 39.8 and so 40.
TEST_F(SmokeSprites, SideGrowsWithTheLifeSpent) {
  const struct {
    int Ticks, Side;
  } cases[] = {{0, 0}, {1, 0}, {13, 3}, {100, 20}, {199, 40}};
  for (const auto& c : cases) {
    TSpriteEngine engine(&Screen);
    auto* p = engine.Add<TSmokeSprite>(10, T.Game->SystemImageList, 100, 100, 40, 1);
    for (int i = 0; i < c.Ticks; ++i) engine.Move(1);
    EXPECT_EQ(p->Square().Width(), c.Side) << c.Ticks << " ticks";
    EXPECT_EQ(p->Square().Height(), c.Side) << c.Ticks << " ticks";
  }
}

TEST_F(SmokeSprites, DriftsRightAndUpThenDiesWithoutMoving) {
  TSmokeSprite* p = Puff(40);
  Ticks(1, 10);
  // Ten ticks of 0.05 and -0.3 move the puff by 0.5 and -3. The small tolerance is for the
  // rounding error that repeated adding builds up.
  EXPECT_NEAR(p->X, 100.5, 1e-9);
  EXPECT_NEAR(p->Y, 97.0, 1e-9);
  Ticks(10, 18);  // 190 lag units in all
  EXPECT_FALSE(p->IsDead());
  const double x = p->X, y = p->Y;
  Engine.Move(10);  // Remaining reaches exactly 0
  EXPECT_TRUE(p->IsDead());
  EXPECT_EQ(p->Remaining, 0);
  EXPECT_DOUBLE_EQ(p->X, x);
  EXPECT_DOUBLE_EQ(p->Y, y);
}

TEST_F(SmokeSprites, CloudWithMotionTakesItsOwnLifeAndVelocity) {
  auto* p = Engine.Add<TSmokeSprite>(TSmokeSprite::DrawOrder, T.Game->SystemImageList, 150, 200, 200, 110, 3, 0.0, 0.0);
  EXPECT_EQ(p->Lifetime, 110);
  EXPECT_EQ(p->Remaining, 110);
  EXPECT_EQ(p->Image, &T.Game->SystemImage("smoke3"));
  Ticks(5, 11);
  EXPECT_EQ(p->X, 150);
  EXPECT_EQ(p->Y, 200);
  // 55 of 110 units are spent, so the side is half of 200. A square of 100 around (150, 200) runs
  // from 100 to 200 across and from 150 to 250 down.
  EXPECT_EQ(p->Square(), (TRect{100, 150, 200, 250}));
  Ticks(5, 11);
  EXPECT_TRUE(p->IsDead());
}

TEST_F(SmokeSprites, PuffBeforeItsFirstTickDrawsNothing) {
  Puff(40);
  Draw();
  EXPECT_EQ(Lit(Screen), 0);
}

TEST_F(SmokeSprites, OddSideCoversTheCentreAndOnePixelEachWay) {
  TPictureItem white = Solid(20, MakeColor(255, 255, 255));
  TSmokeSprite* p = Puff(40);
  p->Image = &white;
  // Stops the drift so that the square stays on whole, known pixels; otherwise 13 ticks would lift
  // it by 3.9.
  p->VX = p->VY = 0;
  Ticks(1, 13);
  Draw();
  // Strength 187 / 200 × 255 = 238.4, rounded.
  for (int y = 99; y <= 101; ++y)
    for (int x = 99; x <= 101; ++x) EXPECT_EQ(Screen.GetPixel(x, y), MakeColor(238, 238, 238)) << x << "," << y;
  EXPECT_EQ(Lit(Screen), 9);
}

TEST_F(SmokeSprites, PuffAddsOntoWhatIsThereAndSaturates) {
  TPictureItem color = Solid(20, MakeColor(200, 100, 0));
  TSmokeSprite* p = Puff(40);
  p->Image = &color;
  p->VX = p->VY = 0;
  Ticks(1, 100);  // half its life: strength 128 (127.5 to even)
  Screen.Fill(MakeColor(100, 100, 100));
  Engine.Draw();
  // Strength 128 adds 200 × 128 / 255 = 100 to red and 50 to green, and nothing to blue. The
  // 20-pixel square covers 90 to 109, so 89 and 110 keep the background.
  EXPECT_EQ(Screen.GetPixel(100, 100), MakeColor(200, 150, 100));
  EXPECT_EQ(Screen.GetPixel(90, 90), MakeColor(200, 150, 100));
  EXPECT_EQ(Screen.GetPixel(89, 100), MakeColor(100, 100, 100));
  EXPECT_EQ(Screen.GetPixel(110, 100), MakeColor(100, 100, 100));
}

TEST_F(SmokeSprites, BuiltInPuffsShowTheirColours) {
  const struct {
    int Number;
    const char* Look;
  } cases[] = {{1, "green"}, {2, "grey"}, {3, "violet"}};
  for (const auto& c : cases) {
    TSpriteEngine engine(&Screen);
    auto* p = engine.Add<TSmokeSprite>(10, T.Game->SystemImageList, 200, 300, 40, c.Number);
    p->VX = p->VY = 0;
    for (int i = 0; i < 100; ++i) engine.Move(1);
    Screen.Fill(0);
    engine.Draw();
    const TColor mid = Screen.GetPixel(200, 300);
    const int r = ColorR(mid), g = ColorG(mid), b = ColorB(mid);
    // Must come before the test of the look: a black pixel has three equal channels and would pass
    // as grey.
    ASSERT_GT(r + g + b, 60) << c.Look;
    const bool looks = c.Number == 1   ? g > r && g > b
                       : c.Number == 2 ? std::abs(r - g) < 20 && std::abs(g - b) < 20
                                       : b > g && r > g;
    EXPECT_TRUE(looks) << c.Look << ": " << r << "," << g << "," << b;
    // The corners of the picture are black and add nothing; nothing lands outside the 20-pixel square.
    EXPECT_EQ(Screen.GetPixel(190, 290), 0u) << c.Look;
    EXPECT_LE(Lit(Screen), 400) << c.Look;
  }
}

TEST_F(SmokeSprites, BlastRingFadesWhileTheCloudRises) {
  auto* b = Engine.Add<TBoomSprite>(TBoomSprite::DrawOrder, T.Game->SystemImageList, 200, 240, 120);
  EXPECT_EQ(b->Lifetime, 60);
  EXPECT_EQ(b->Width, 60);
  EXPECT_EQ(b->Height, 60);
  EXPECT_EQ(b->Z(), 10);
  // Ticks are added to those of the steps before, so the rows stand at 0, 15, 30 and 45 of 60. The
  // ring falls from 255 with the life left (45 / 60 × 255 = 191), while the cloud rises towards
  // 200 and the side towards 120 with the life spent.
  const struct {
    int Ticks, Ring, Cloud, Side;
  } steps[] = {{0, 255, 0, 0}, {15, 191, 50, 30}, {15, 128, 100, 60}, {15, 64, 150, 90}};
  for (const auto& s : steps) {
    Ticks(1, s.Ticks);
    EXPECT_EQ(b->RingStrength(), s.Ring) << b->Remaining;
    EXPECT_EQ(b->CloudStrength(), s.Cloud) << b->Remaining;
    EXPECT_EQ(b->Square().Width(), s.Side) << b->Remaining;
  }
  EXPECT_EQ(b->X, 200);
  EXPECT_EQ(b->Y, 240);
  Ticks(1, 15);
  EXPECT_TRUE(b->IsDead());
}

TEST_F(SmokeSprites, LongLastTickKeepsTheBlastStrengthsInRange) {
  const int lags[] = {10, 50, 200, 1000};
  for (int lag : lags) {
    TSpriteEngine engine(&Screen);
    auto* b = engine.Add<TBoomSprite>(10, T.Game->SystemImageList, 200, 240, 200);
    engine.Move(50);
    // 10 units are left here, so the lags end at 0, -40, -190 and -990. Unlimited, a lag of 50
    // would give a ring of -170 and a cloud of 333. Dead is not called in this loop, so b can
    // still be read after its end.
    engine.Move(lag);
    EXPECT_TRUE(b->IsDead()) << lag;
    EXPECT_GE(b->RingStrength(), 0) << lag;
    EXPECT_LE(b->CloudStrength(), 200) << lag;
    EXPECT_EQ(b->Square().Width(), 200) << lag;
  }
}

TEST_F(SmokeSprites, BlastOnItsLastTickNeverCoversTheWellWithBlack) {
  // Stand-ins drawn without a transparent colour, so an opaque copy would show their black borders.
  for (const char* name : {"boom1", "boom2"}) {
    TPictureItem& item = T.Game->SystemImage(name);
    item = Framed(name[4] == '1' ? 60 : 70, 10, name[4] == '1' ? MakeColor(0, 0, 0) : MakeColor(100, 100, 100));
    // The assignment replaced the whole item, its name included, and Framed sets none, so the name
    // is put back.
    item.Name = name;
  }
  auto* b = Engine.Add<TBoomSprite>(TBoomSprite::DrawOrder, T.Game->SystemImageList, 200, 240, 140);
  // Leaves 5 units, so the Dead call at the start of the next tick does not yet remove the blast.
  Ticks(55, 1);
  Ticks(40, 1);  // Remaining -35: far past its end, drawn once more before it is freed
  Screen.Fill(MakeColor(60, 60, 60));
  Engine.Draw();
  EXPECT_EQ(b->Square(), (TRect{130, 170, 270, 310}));
  // The black border of the cloud adds nothing; its grey middle adds 100 × 200 / 255.
  EXPECT_EQ(Screen.GetPixel(131, 171), MakeColor(60, 60, 60));
  // 60 + 78 = 138; the ring, its strength now 0, adds nothing.
  EXPECT_EQ(Screen.GetPixel(200, 240), MakeColor(138, 138, 138));
  EXPECT_EQ(Screen.GetPixel(129, 240), MakeColor(60, 60, 60));
}

TEST_F(SmokeSprites, BuiltInBlastIsBrightAtHalfLife) {
  Engine.Add<TBoomSprite>(TBoomSprite::DrawOrder, T.Game->SystemImageList, 200, 240, 200);
  Ticks(1, 30);
  Draw();
  // A 100-pixel square: warm light inside, nothing outside.
  EXPECT_GT(Lit(Screen), 4000);
  // At half life the side is 100 around x = 200, which covers 150 to 249; 149 and 250 are the
  // first columns outside.
  EXPECT_EQ(Screen.GetPixel(149, 240), 0u);
  EXPECT_EQ(Screen.GetPixel(250, 240), 0u);
  int brightest = 0;
  for (int x = 150; x < 250; ++x) brightest = std::max(brightest, ColorR(Screen.GetPixel(x, 240)));
  EXPECT_GT(brightest, 150);
}

} // namespace
