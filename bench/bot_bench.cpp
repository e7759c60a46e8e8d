// The placement heuristic of tests/support as the yardstick of the computer player: medians of whole
// games on each level with special blocks off, at the skill the driver benchmarks use and at its best
// (always its first choice); and the computer player's thinking time per piece. --bot-games gives the computer player's own medians.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "bot/bot_player.h"
#include "support/headless_driver.h"

namespace {

constexpr int GamesPerLevel = 15;

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

TPlayStyle StyleOf(int level) {
  TPlayStyle style;
  style.Vantor = level == 0;
  style.Difficulty = level;
  return style;
}

// Level 0 is the classic style, 1..3 easy to hard; skill in percent, as TDriverSettings::Skill (the
// driver and soak benchmarks play at 70).
void HeuristicGames(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  const double skill = static_cast<double>(state.range(1)) / 100;
  std::vector<double> pieces, scores, rows;
  for (auto _ : state)
    for (int g = 0; g < GamesPerLevel; ++g) {
      TTestGame t("", static_cast<uint32_t>(g + 1));
      t.Start();
      ConfigureStyle(*t.Game, StyleOf(level));
      TDriverSettings settings;
      settings.Seed = static_cast<uint32_t>(g + 1);
      settings.Skill = skill;
      settings.MinLag = settings.MaxLag = 3;
      settings.ComposeFrames = false;
      THeadlessDriver driver(t, settings);
      const TGameResult r = driver.PlayGame();
      pieces.push_back(r.Pieces);
      scores.push_back(r.Score);
      rows.push_back(r.Lines);
    }
  state.counters["median_pieces"] = Median(pieces);
  state.counters["median_score"] = Median(scores);
  state.counters["median_rows"] = Median(rows);
}

// The computer player's choice alone, on the wells of a game it plays.
void BotThinking(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  TTestGame t("", 5);
  t.Start();
  t.Display.KeepLastFrame = false;
  t.Game->ComposeFrames = false;
  ConfigureStyle(*t.Game, StyleOf(level));
  t.Game->FormKeyUp(113);
  TBotPlayer bot;
  std::vector<double> ms;
  for (auto _ : state) {
    // Plays on to the next piece, then times one choice on it.
    const int planned = bot.Pieces;
    while (bot.Pieces == planned && t.Game->GameState != TGameState::Idle) {
      const TDriverAnswer c = bot.Decide(*t.Game);
      if (c.Typed) t.Game->FormKeyPress(c.Typed);
      t.Input.States = c.States;
      t.Tick(3);
    }
    if (t.Game->GameState == TGameState::Idle) t.Game->FormKeyUp(113);
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(bot.Choose(*t.Game));
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  state.counters["median_ms"] = Median(ms);
}

} // namespace

BENCHMARK(HeuristicGames)
    ->ArgNames({"level", "skill"})
    ->ArgsProduct({{0, 1, 2, 3}, {70, 100}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BotThinking)->ArgName("level")->DenseRange(0, 3)->Iterations(300)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
