// The SDL clock's start-up seed: new at every start, even for starts within one millisecond, where the
// milliseconds since start-up used to give the same first game again.
#include "platform/sdl/sdl_clock.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(SdlClock, SeedsDifferForClocksMadeInTheSameMillisecond) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_TIMER), 0) << SDL_GetError();
  constexpr int Clocks = 16;
  std::set<uint32_t> seeds;
  uint64_t first = 0, last = 0;
  // A millisecond that a scheduler's hiccup split is tried again.
  for (int attempt = 0; attempt < 20; ++attempt) {
    seeds.clear();
    first = SDL_GetTicks64();
    for (int i = 0; i < Clocks; ++i) {
      TSdlClock clock;
      seeds.insert(clock.Seed());
    }
    last = SDL_GetTicks64();
    if (first == last) break;
  }
  SDL_QuitSubSystem(SDL_INIT_TIMER);
  ASSERT_EQ(first, last) << "no run of clocks fitted in one millisecond";
  EXPECT_EQ(seeds.size(), static_cast<size_t>(Clocks));
}

// --seed: the same generator at every start, for both of the game's draws.
TEST(SdlClock, ATypedSeedIsHandedOutEveryTime) {
  TSdlClock clock;
  clock.Fixed = 0;
  EXPECT_EQ(clock.Seed(), 0u);
  EXPECT_EQ(clock.Seed(), 0u);
  clock.Fixed.reset();
  EXPECT_NE(clock.Seed(), clock.Seed());
}

}  // namespace
