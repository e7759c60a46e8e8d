// The logic of one tick against the composition of its frame, over the same recorded game: a whole game
// with special blocks is played once by the headless driver, then replayed tick by tick, timing the
// logic (AdvanceTick: states, rules, sprites), what a tick nobody looks at does in place of the picture
// (the sprites' Settle pass) and the picture (DrawFrame) separately in the same loop.
#include <benchmark/benchmark.h>

#include <chrono>

#include "support/headless_driver.h"

namespace {

using Clock = std::chrono::steady_clock;

const TRecording& RecordedGame() {
  static const TRecording recording = [] {
    TTestGame t("", 4711);
    t.Start();
    ConfigureStyle(*t.Game, {false, true, 2, 20, 3});
    TDriverSettings settings;
    settings.Seed = 5;
    settings.Skill = 0.8;
    settings.MinLag = 3;
    settings.MaxLag = 3;
    settings.SaveAtHeight = 12;
    THeadlessDriver driver(t, settings);
    driver.PlayGame();
    return driver.Recording;
  }();
  return recording;
}

void BM_RecordedGameTick(benchmark::State& state) {
  const TRecording& recording = RecordedGame();
  TTestGame* game = nullptr;
  size_t next = 0;
  double logicSeconds = 0, settleSeconds = 0, drawSeconds = 0;
  for (auto _ : state) {
    if (!game || next == recording.Ticks.size()) {
      state.PauseTiming();
      delete game;
      game = new TTestGame("", 1);
      game->Display.KeepLastFrame = false;
      PrepareForReplay(*game, recording);
      next = 0;
      state.ResumeTiming();
    }
    const TTickRecord& tick = recording.Ticks[next++];
    TGame& g = *game->Game;
    ApplyInputs(*game, tick);
    game->Clock.Now += static_cast<uint64_t>(tick.Lag) * 5;
    const auto t0 = Clock::now();
    const bool draw = g.AdvanceTick(tick.Lag);
    const auto t1 = Clock::now();
    // Settling first leaves DrawFrame the same frame to compose: its sprites settle again for nothing.
    if (draw && !g.Paused) g.DXSpriteEngine.Settle();
    const auto t2 = Clock::now();
    if (draw) g.DrawFrame();
    const auto t3 = Clock::now();
    logicSeconds += std::chrono::duration<double>(t1 - t0).count();
    settleSeconds += std::chrono::duration<double>(t2 - t1).count();
    drawSeconds += std::chrono::duration<double>(t3 - t2).count();
    benchmark::DoNotOptimize(game->Display.Screen.Pixels());
  }
  delete game;
  const double n = static_cast<double>(state.iterations());
  state.counters["logic_us"] = logicSeconds / n * 1e6;
  state.counters["settle_us"] = settleSeconds / n * 1e6;
  state.counters["frame_us"] = drawSeconds / n * 1e6;
  state.counters["frame_per_logic"] = logicSeconds > 0 ? drawSeconds / logicSeconds : 0;
  state.counters["ticks_in_game"] = static_cast<double>(recording.Ticks.size());
}
BENCHMARK(BM_RecordedGameTick)->MinTime(3);

} // namespace

BENCHMARK_MAIN();
