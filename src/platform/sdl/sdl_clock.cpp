// The start-up seed.
#include "platform/sdl/sdl_clock.h"

#include <atomic>
#include <chrono>
#include <exception>
#include <random>

namespace {

// Spreads every input bit over the result, so seeds taken a nanosecond or one call apart differ widely.
uint64_t Mix(uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

uint32_t WallClockSeed() {
  // Two seeds taken within the clock's resolution still differ by the count.
  static std::atomic<uint64_t> taken{0};
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const uint64_t ns = static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
  return static_cast<uint32_t>(Mix(ns ^ Mix(taken.fetch_add(1) + 1)));
}

}  // namespace

uint32_t TSdlClock::Seed() {
  if (Fixed) return *Fixed;
  // The wall clock goes in as well: a library without a source of entropy may hand out a fixed
  // sequence instead.
  uint32_t entropy = 0;
  try {
    std::random_device device;
    entropy = device();
  } catch (const std::exception&) {
  }
  return entropy ^ WallClockSeed();
}
