// The generator's draws: the program's own (replay version 2) against libstdc++'s distributions that
// version 1 replays still draw through, on the same engine, in one run.
#include <benchmark/benchmark.h>

#include "platform/random.h"

namespace {

void Draws(benchmark::State& state, TDrawRule rule, bool real) {
  TRandom r(2026);
  if (!r.SetRule(rule)) {
    state.SkipWithError("this build cannot draw by that rule");
    return;
  }
  int64_t n = 0;
  for (auto _ : state) {
    for (int i = 0; i < 1024; ++i) {
      if (real)
        benchmark::DoNotOptimize(r.RandomReal());
      else
        benchmark::DoNotOptimize(r.RandomInt(1 + i % 97));
    }
    n += 1024;
  }
  state.counters["draws_per_s"] = benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK_CAPTURE(Draws, int_exact, TDrawRule::Exact, false);
BENCHMARK_CAPTURE(Draws, int_libstdcxx, TDrawRule::Library1, false);
BENCHMARK_CAPTURE(Draws, real_exact, TDrawRule::Exact, true);
BENCHMARK_CAPTURE(Draws, real_libstdcxx, TDrawRule::Library1, true);

BENCHMARK_MAIN();
