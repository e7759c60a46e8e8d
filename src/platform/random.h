// The game's single random generator: seeded from the clock by the program, from a fixed seed in tests.
#pragma once
#include <cstdint>
#include <random>

class TRandom {
public:
  explicit TRandom(uint32_t seed = 1) : Engine(seed) {}
  void Seed(uint32_t seed) { Engine.seed(seed); }
  // 0 .. n-1; 0 when n <= 0 (callers sometimes ask for "a number below the count" of an empty list).
  int RandomInt(int n) {
    if (n <= 1) return 0;
    return std::uniform_int_distribution<int>(0, n - 1)(Engine);
  }
  // [0, 1)
  double RandomReal() { return std::generate_canonical<double, 53>(Engine); }

private:
  std::mt19937 Engine;
};
