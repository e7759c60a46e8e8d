// Whole frames of the bonus game through the game's own frame tick: a caterpillar crawling in the ring a
// surprise built on the stack, then, squashed by a piece, its balls breaking blocks. With the environment
// variable GLINTFALL_FRAME_DIR set, every checked frame is also written there as a BMP picture.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bonus/bonus_game.h"
#include "platform/numbers.h"

namespace {

void SaveFrame(const TSurface& frame, int number) {
  const char* folder = std::getenv("GLINTFALL_FRAME_DIR");
  if (!folder || !*folder) return;
  char name[32];
  std::snprintf(name, sizeof name, "/bonus%02d.bmp", number);
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<TColor*>(frame.Pixels()), frame.Width(),
                                                      frame.Height(), 32, frame.Width() * 4,
                                                      SDL_PIXELFORMAT_RGB888);
  ASSERT_NE(s, nullptr) << SDL_GetError();
  EXPECT_EQ(SDL_SaveBMP(s, (std::string(folder) + name).c_str()), 0) << SDL_GetError();
  SDL_FreeSurface(s);
}

int Blocks(const TBonusGame& g) {
  int n = 0;
  for (const auto& column : g.G.Playfield->Cells)
    for (int v : column) n += v != 0;
  return n;
}

// The frame shows the middle pixel of a 7 × 7 segment or ball picture at its well position.
bool ShowsBall(const TBonusGame& g, int number, int x, int y) {
  const TPictureItem& ball = g.G.SystemImage("ball" + std::to_string(number));
  const TColor want = ball.Picture.GetPixel(3, 3);
  return g.T.Display.LastFrame.GetPixel(g.G.WellRect.Left + x + 3, g.G.WellRect.Top + y + 3) == want;
}

TEST(BonusFrames, ACaterpillarCrawlsInItsRingThenItsBallsBreakBlocks) {
  TBonusGame g;
  // A stack from row 14 down with a few holes, and a surprise that came to rest on it at column 4, row 13.
  for (int c = 0; c < 10; ++c)
    for (int r = 14; r < 24; ++r)
      if ((c * 7 + r * 3) % 11 != 0) g.G.Playfield->Cells[c][r] = 1 + (c * 3 + r * 5) % 7;
  g.T.Tick(1);
  g.G.StartChenille(4, 13);
  TChenilleSprite* w = const_cast<TChenilleSprite*>(g.Sprites<TChenilleSprite>().at(0));
  int frame = 0;
  double lastX = w->X + 1;
  for (int step = 0; step < 4; ++step) {
    g.T.Tick(4, step == 0 ? 1 : 50);
    SaveFrame(g.T.Display.LastFrame, frame++);
    EXPECT_NE(w->X, lastX);
    lastX = w->X;
    for (int k = 1; k <= 4; ++k) {
      const TSegmentOffset& d = ChenilleSegments[static_cast<size_t>(w->Frame)][static_cast<size_t>(k - 1)];
      EXPECT_TRUE(ShowsBall(g, k, static_cast<int>(w->X) + d.Dx, static_cast<int>(w->Y) + d.Dy))
          << step << " " << k;
    }
  }
  // A piece comes down on both its cells.
  const int c = static_cast<int>(w->X) / 20, r = static_cast<int>(w->Y) / 20;
  TPieceMatrix piece{};
  piece[0][0] = piece[1][0] = 3;
  g.G.Playfield->Stamp(c, r, piece);
  const int before = Blocks(g);
  g.T.Tick(4);
  SaveFrame(g.T.Display.LastFrame, frame++);
  ASSERT_EQ(g.Alive<TChenilleSprite>(), 0);
  ASSERT_EQ(g.Alive<TBallSprite>(), 4);
  for (int step = 0; step < 6; ++step) {
    g.T.Tick(4, 40);
    SaveFrame(g.T.Display.LastFrame, frame++);
  }
  EXPECT_LT(Blocks(g), before - 10);
  EXPECT_GE(g.G.Score, 15 * 10);
  int shown = 0;
  for (const TBallSprite* b : g.Sprites<TBallSprite>())
    shown += ShowsBall(g, b->Number, RoundEven(b->X), RoundEven(b->Y));
  EXPECT_GT(shown, 0);
}

} // namespace
