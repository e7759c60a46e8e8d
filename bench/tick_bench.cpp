// The logic of one tick against the composition of its frame, over the same recorded game: a whole game
// with special blocks is played once by the headless driver, then replayed by the program's player tick by
// tick, timing the logic (AdvanceTick: states, rules, sprites), what a tick nobody looks at does in place of
// the picture (the sprites' Settle pass) and the picture (DrawFrame) separately in the same loop.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "support/headless_driver.h"

namespace {

using Clock = std::chrono::steady_clock;

const TReplay& RecordedGame() {
  static const TReplay recording = [] {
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
    return driver.Games.empty() ? TReplay() : driver.Games.front();
  }();
  return recording;
}

int TicksIn(const TReplay& replay) {
  int ticks = 0;
  for (const TReplayEvent& e : replay.Events) ticks += e.Kind == TReplayEventKind::Tick;
  return ticks;
}

void BM_RecordedGameTick(benchmark::State& state) {
  const TReplay& recording = RecordedGame();
  TReplayGame* game = nullptr;
  std::unique_ptr<TReplayPlayer> player;
  if (TicksIn(recording) == 0) {
    state.SkipWithError("the driver's game was not recorded");
    return;
  }
  double logicSeconds = 0, settleSeconds = 0, drawSeconds = 0;
  for (auto _ : state) {
    int lag = -1;
    // Keys and boxes between ticks are delivered outside the timings, as part of reaching the next tick.
    TInputStates held;
    while (!game || !player->StepInputs(lag, held) || lag < 0) {
      if (game && !player->Done()) continue;
      state.PauseTiming();
      player.reset();
      delete game;
      game = new TReplayGame;
      game->Display.KeepLastFrame = false;
      player = std::make_unique<TReplayPlayer>(*game->Game, recording, game->Dialogs);
      player->Begin(false);
      state.ResumeTiming();
    }
    TGame& g = *game->Game;
    game->Clock.Now += static_cast<uint64_t>(lag) * 5;
    const auto t0 = Clock::now();
    const bool draw = g.AdvanceTick(lag, held);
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
  player.reset();
  delete game;
  const double n = static_cast<double>(state.iterations());
  state.counters["logic_us"] = logicSeconds / n * 1e6;
  state.counters["settle_us"] = settleSeconds / n * 1e6;
  state.counters["frame_us"] = drawSeconds / n * 1e6;
  state.counters["frame_per_logic"] = logicSeconds > 0 ? drawSeconds / logicSeconds : 0;
  state.counters["ticks_in_game"] = static_cast<double>(TicksIn(recording));
}
BENCHMARK(BM_RecordedGameTick)->MinTime(3);

} // namespace

BENCHMARK_MAIN();
