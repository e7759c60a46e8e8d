// How fast the headless driver plays: game-seconds simulated per wall-clock second, whole games from F2
// to the recorded score, with no frame composed (compose 0, how the soak and replays play) against every
// tick composing its frame as the program does (compose 1).
#include <benchmark/benchmark.h>

#include "support/headless_driver.h"

namespace {

void PlayGames(benchmark::State& state) {
  const int lag = static_cast<int>(state.range(0));
  const bool compose = state.range(1) != 0;
  double gameSeconds = 0;
  int64_t ticks = 0, pieces = 0;
  uint32_t seed = 1;
  for (auto _ : state) {
    TTestGame t("", seed * 7919);
    t.Start();
    t.Game->ConfiguredOptions.SpecialBlockChance = SpecialBlockChanceOn;
    TDriverSettings settings;
    settings.Seed = seed++;
    settings.Skill = 0.7;
    settings.MinLag = lag;
    settings.MaxLag = lag;
    settings.ComposeFrames = compose;
    THeadlessDriver driver(t, settings);
    const TGameResult r = driver.PlayGame();
    gameSeconds += r.LagUnits * 0.005;
    ticks += r.Ticks;
    pieces += r.Pieces;
  }
  state.counters["game_s_per_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
  state.counters["ticks_per_s"] = benchmark::Counter(static_cast<double>(ticks), benchmark::Counter::kIsRate);
  state.counters["pieces"] = benchmark::Counter(static_cast<double>(pieces), benchmark::Counter::kAvgIterations);
}

} // namespace

// LagCount 3 is a player at 60 frames a second; 1 the fastest timer; 6 about 30 frames a second.
BENCHMARK(PlayGames)
    ->ArgNames({"lag", "compose"})
    ->ArgsProduct({{1, 3, 6}, {0, 1}})
    ->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(5);

BENCHMARK_MAIN();
