// Whole frames of special blocks through the game's own frame tick: a bomb's flash and the fragments it
// throws, a virus's trail and cloud. With the environment variable GLINTFALL_FRAME_DIR set, every
// checked frame is also written there as a BMP picture.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "app/game.h"
#include "effects/smoke_sprites.h"
#include "playfield/block_sprite.h"
#include "playfield/cluster_sprites.h"
#include "playfield/game_contents.h"
#include "platform/numbers.h"
#include "support/support.h"

namespace {

void SaveFrame(const TSurface& frame, const std::string& name) {
  const char* folder = std::getenv("GLINTFALL_FRAME_DIR");
  if (!folder || !*folder) return;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<TColor*>(frame.Pixels()), frame.Width(),
                                                      frame.Height(), 32, frame.Width() * 4, SDL_PIXELFORMAT_RGB888);
  ASSERT_NE(s, nullptr) << SDL_GetError();
  EXPECT_EQ(SDL_SaveBMP(s, (std::string(folder) + "/" + name + ".bmp").c_str()), 0) << SDL_GetError();
  SDL_FreeSurface(s);
}

// Sum of the three channels over a rectangle of the frame.
int64_t Light(const TSurface& s, const TRect& r) {
  int64_t sum = 0;
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x) {
      const TColor c = s.GetPixel(x, y);
      sum += ColorR(c) + ColorG(c) + ColorB(c);
    }
  return sum;
}

struct SpecialFrames : ::testing::Test {
  TTestGame T;
  TGame& G = *T.Game;

  void SetUp() override {
    T.Start();
    TGameOptions& o = G.ConfiguredOptions;
    o.MusicOn = false;
    o.PrefillPercent = 0;
    o.SpecialBlockChance = SpecialBlockChanceOff;
    G.NewGame();
    G.AnnounceStep = -1;  // no rule announcements over the pictures
    T.Tick(1, 400);       // the "GO" has faded
    // A stack from row 12 down in all seven colours, no two neighbours alike, with a few holes.
    for (int c = 0; c < 10; ++c)
      for (int r = 12; r < 24; ++r) G.Playfield->Cells[c][r] = (c * 7 + r * 3) % 13 == 0 ? 0 : 1 + (c + 3 * r) % 7;
  }

  // Replaces the piece in play by a special block at (col, row) with the given fall speed.
  TBlockSprite* Play(BlockKind kind, int col, int row, double speed) {
    if (G.CurrentPiece) G.CurrentPiece->Dead();
    TBlockSprite* p = TBlockSprite::CreateKind(G.DXSpriteEngine, G, kind, false);
    p->EnterWell();
    p->X = p->TargetX = col * 20;
    p->Y = p->TargetY = row * 20;
    p->Speed = speed;
    G.CurrentPiece = p;
    G.GameState = TGameState::PieceInPlay;
    return p;
  }

  template <typename S>
  int Alive() const {
    int n = 0;
    for (int i = 0; i < G.DXSpriteEngine.Count(); ++i)
      if (auto* s = dynamic_cast<const S*>(G.DXSpriteEngine[i]); s && !s->IsDead()) ++n;
    return n;
  }
};

TEST_F(SpecialFrames, MegaBombFlashesAndThrowsFragments) {
  T.Tick(1);
  const TSurface before = T.Display.LastFrame;
  int reach = 0;
  for (int c = 0; c < 10; ++c)
    for (int r = 6; r < 17; ++r) reach += (c - 4) * (c - 4) + (r - 11) * (r - 11) <= 25 && G.Playfield->Cells[c][r] != 0;
  G.BombRadius = 5;
  Play(BlockKind::Bomb, 4, 11, 0.1);
  // The blast centre is the bomb's cell centre: (100 + 80 + 10, 220 + 10).
  const TRect core{160, 200, 220, 260};
  T.Tick(1);  // it touches down and explodes at once
  ASSERT_EQ(Alive<TBoomSprite>(), 1);
  EXPECT_EQ(Alive<TBlockClusterSprite>(), 4 * reach);
  T.Tick(2, 8);
  SaveFrame(T.Display.LastFrame, "bomb_flash");
  T.Tick(2, 7);
  SaveFrame(T.Display.LastFrame, "bomb_cloud");
  EXPECT_GT(Light(T.Display.LastFrame, core), Light(before, core) / 2);
  T.Tick(2, 15);
  SaveFrame(T.Display.LastFrame, "fragments");
  // The flash is over; fragments fly above the stack where the well was empty.
  EXPECT_EQ(Alive<TBoomSprite>(), 0);
  EXPECT_GT(Light(T.Display.LastFrame, {100, 60, 300, 200}), Light(before, {100, 60, 300, 200}) + 20000);
}

TEST_F(SpecialFrames, DiscoVirusTrailsSmokeAndReleasesACloud) {
  Play(BlockKind::DiscoVirus, 5, 4, 0.5);
  int frames = 0;
  TBlockSprite* p = G.CurrentPiece;
  bool trailSaved = false;
  while (p->State != PieceState::Effect && frames < 1000) {
    T.Tick(2);
    ++frames;
    if (trailSaved || p->TargetY < 10 * 20) continue;
    // Two rows above the stack: the virus is drawn with the puffs it left behind above it.
    trailSaved = true;
    SaveFrame(T.Display.LastFrame, "virus_trail");
    EXPECT_EQ(T.Display.LastFrame.GetPixel(210, RoundEven(p->Y) + 10), G.Image("sp-virus").Picture.GetPixel(10, 10));
  }
  ASSERT_EQ(p->State, PieceState::Effect);
  EXPECT_GE(Alive<TSmokeSprite>(), 5);  // the cloud and the puffs of the last rows passed
  T.Tick(2, 15);
  SaveFrame(T.Display.LastFrame, "virus_cloud");
  // A violet glow around the virus's cell (column 5, row 11: centre 210, 230).
  const TSurface& f = T.Display.LastFrame;
  int64_t red = 0, green = 0, blue = 0;
  for (int y = 200; y < 220; ++y)
    for (int x = 180; x < 240; ++x) {
      red += ColorR(f.GetPixel(x, y));
      green += ColorG(f.GetPixel(x, y));
      blue += ColorB(f.GetPixel(x, y));
    }
  EXPECT_GT(blue, green);
  EXPECT_GT(red, green);
}

} // namespace
