// Cost of composing one frame of a busy game (backdrop copy, a full well, 300 fragments, the whole HUD with
// swatches, combo and ten save bricks) against one plain copy of a 400 x 600 frame in the same run. The
// screen draws only where a frame differs from the last, so each case says what changes between frames.
#include <benchmark/benchmark.h>

#include <cstring>
#include <utility>
#include <vector>

#include "playfield/cluster_sprites.h"
#include "playfield/game_contents.h"
#include "support/support.h"

namespace {

struct TBusyScene {
  TTestGame T;
  TGame& G = *T.Game;

  TBusyScene() {
    T.Start();
    G.GameState = TGameState::PieceInPlay;
    G.Paused = false;
    G.CurrentOptions.ColorRules = true;
    G.CurrentOptions.ColorCount = 7;
    G.CurrentOptions.Difficulty = 1;
    G.ColorCleared = {0, 1, 0, 3, 4, 0, 6, 7};
    G.ColorProgress = 17;
    G.ShownScore = 1234567;
    G.TotalLines = 321;
    G.PeakRow = 4;
    G.TopRow = 9;
    G.ComboCount = 3;
    G.ComboTimer = 640;
    G.Saves.fill(2);
    for (int c = 0; c < TGameContents::Columns; ++c)
      for (int r = 0; r < TGameContents::Rows; ++r) G.Playfield->Cells[c][r] = 1 + (c * 3 + r * 5) % 8;
    const TPictureItem* fragment = &G.Image("blockcluster");
    for (int i = 0; i < 300; ++i) {
      const int x = 100 + (i * 7) % 200, y = 20 + (i * 13) % 440;
      auto* s = G.DXSpriteEngine.Add<TBlockClusterSprite>(TBlockClusterSprite::DrawOrder, G.Random, x, y);
      s->Image = fragment;
      s->Width = fragment->Width();
      s->Height = fragment->Height();
      Fragments.push_back(s);
    }
    G.DrawFrame();
  }

  // Every fragment one pixel to the side, back and forth, as flying fragments move every frame.
  void MoveFragments() {
    Step = -Step;
    for (TBlockClusterSprite* s : Fragments) s->X += Step;
  }

  // Reading the screen finishes the frame, as showing it does.
  const TColor* Shown() const { return std::as_const(T.Display.Screen).Pixels(); }

  std::vector<TBlockClusterSprite*> Fragments;
  int Step = 2;
};

void BM_PlainFrameCopy(benchmark::State& state) {
  std::vector<uint32_t> from(400 * 600, 0x123456), to(400 * 600);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * sizeof(uint32_t));
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PlainFrameCopy);

// The well's picture is cached; the 300 fragments move, so the frame is drawn again wherever they were or are.
void BM_BusyFrame(benchmark::State& state) {
  TBusyScene scene;
  for (auto _ : state) {
    scene.MoveFragments();
    scene.G.DrawFrame();
    benchmark::DoNotOptimize(scene.Shown());
  }
}
BENCHMARK(BM_BusyFrame);

// A frame right after the grid changed: the well is repainted block by block first, and drawn again whole.
void BM_BusyFrameWellRepainted(benchmark::State& state) {
  TBusyScene scene;
  for (auto _ : state) {
    scene.MoveFragments();
    scene.G.Playfield->Invalidate();
    scene.G.DrawFrame();
    benchmark::DoNotOptimize(scene.Shown());
  }
}
BENCHMARK(BM_BusyFrameWellRepainted);

// Every pixel drawn again, as after a display switch: the cost of composing the whole busy frame.
void BM_BusyFrameDrawnWhole(benchmark::State& state) {
  TBusyScene scene;
  for (auto _ : state) {
    scene.MoveFragments();
    scene.T.Display.Screen.SetPixel(0, 0, 0);  // a write outside the frames: the next one is drawn whole
    scene.G.DrawFrame();
    benchmark::DoNotOptimize(scene.Shown());
  }
}
BENCHMARK(BM_BusyFrameDrawnWhole);

// The same busy frame again with nothing moved, as on the idle screen between its animations.
void BM_UnchangedBusyFrame(benchmark::State& state) {
  TBusyScene scene;
  for (auto _ : state) {
    scene.G.DrawFrame();
    benchmark::DoNotOptimize(scene.Shown());
  }
}
BENCHMARK(BM_UnchangedBusyFrame);

} // namespace

BENCHMARK_MAIN();
