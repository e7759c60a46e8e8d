// The game's single random generator: seeded from the clock by the program, from a fixed seed in tests.
//
// Every draw a game's course depends on comes from here, and a replay is only worth sharing if the same
// file plays the same game on every build. So nothing here is left to the standard library: the engine
// is the 32-bit Mersenne Twister written out below (the algorithm every library must give bit for bit),
// its state is written as text in one fixed layout, and the integer and real draws are plain integer
// arithmetic on its 32-bit outputs. The one exception is the draw rule of replays of format version 1,
// which were recorded through libstdc++'s distributions: that rule exists only in builds on libstdc++.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#if defined(__GLIBCXX__)
#include <random>
#endif

// How draws turn the engine's 32-bit words into numbers.
enum class TDrawRule : uint8_t {
  Exact,     // the program's own arithmetic below: games recorded from replay format version 2 on
  Library1,  // libstdc++'s uniform_int_distribution and generate_canonical: replay format version 1
};

// std::mt19937 in full: the same numbers from the same seed, and a state kept as the 624 words plus the
// position of the next one (the layout libstdc++ writes, which the replay files of version 1 hold).
class TMersenneTwister {
public:
  using result_type = uint32_t;
  static constexpr size_t N = 624;
  static constexpr result_type min() { return 0; }
  static constexpr result_type max() { return 0xffffffffu; }

  explicit TMersenneTwister(uint32_t seed = 5489u) { Seed(seed); }
  void Seed(uint32_t seed) {
    X[0] = seed;
    for (uint32_t i = 1; i < N; ++i) X[i] = 1812433253u * (X[i - 1] ^ (X[i - 1] >> 30)) + i;
    P = N;
  }
  result_type operator()() {
    if (P >= N) Regenerate();
    return Temper(X[P++]);
  }
  // The word operator() would give next, leaving the engine as it is.
  result_type Peek() const {
    if (P < N) return Temper(X[P]);
    TMersenneTwister copy = *this;
    return copy();
  }
  uint32_t Word(size_t i) const { return X[i]; }
  size_t Position() const { return P; }
  // A state of 624 words and a position 0..624.
  void Set(const uint32_t (&words)[N], size_t position) {
    for (size_t i = 0; i < N; ++i) X[i] = words[i];
    P = position;
  }

private:
  static constexpr uint32_t Temper(uint32_t z) {
    z ^= z >> 11;
    z ^= (z << 7) & 0x9d2c5680u;
    z ^= (z << 15) & 0xefc60000u;
    return z ^ (z >> 18);
  }
  void Regenerate() {
    constexpr size_t M = 397;
    constexpr uint32_t Upper = 0x80000000u, Lower = 0x7fffffffu, Matrix = 0x9908b0dfu;
    const auto twist = [](uint32_t a, uint32_t b, uint32_t c) {
      const uint32_t y = (a & Upper) | (b & Lower);
      return c ^ (y >> 1) ^ ((y & 1u) ? Matrix : 0u);
    };
    // X[k] from X[k], X[k + 1] and X[k + M], indices taken around the ring: three loops, no modulo.
    size_t k = 0;
    for (; k < N - M; ++k) X[k] = twist(X[k], X[k + 1], X[k + M]);
    for (; k < N - 1; ++k) X[k] = twist(X[k], X[k + 1], X[k + M - N]);
    X[N - 1] = twist(X[N - 1], X[0], X[M - 1]);
    P = 0;
  }
  uint32_t X[N];
  size_t P = N;
};

class TRandom {
public:
  // Whether this build can play games recorded with the given rule (Library1 needs libstdc++).
  static constexpr bool CanDraw(TDrawRule rule) {
#if defined(__GLIBCXX__)
    (void)rule;
    return true;
#else
    return rule == TDrawRule::Exact;
#endif
  }

  explicit TRandom(uint32_t seed = 1) : Engine(seed) {}
  void Seed(uint32_t seed) { Engine.Seed(seed); }
  TDrawRule Rule() const { return DrawRule; }
  // False, and the rule unchanged, when this build cannot draw by it.
  bool SetRule(TDrawRule rule) {
    if (!CanDraw(rule)) return false;
    DrawRule = rule;
    return true;
  }

  // 0 .. n-1; 0 when n <= 0 (callers sometimes ask for "a number below the count" of an empty list).
  int RandomInt(int n) {
    if (n <= 1) return 0;
#if defined(__GLIBCXX__)
    if (DrawRule == TDrawRule::Library1) return std::uniform_int_distribution<int>(0, n - 1)(Engine);
#endif
    // Multiply-shift: the word times n is a 64-bit number whose top half is the draw. Words whose low
    // half falls below 2^32 mod n would make the first few values more likely by one word in 2^32, so
    // they are drawn again (for n below a thousand that is about one word in four million).
    const uint32_t range = static_cast<uint32_t>(n);
    uint64_t m = static_cast<uint64_t>(Engine()) * range;
    if (static_cast<uint32_t>(m) < range) {
      const uint32_t reject = (0u - range) % range;  // 2^32 mod n
      while (static_cast<uint32_t>(m) < reject) m = static_cast<uint64_t>(Engine()) * range;
    }
    return static_cast<int>(m >> 32);
  }
  // [0, 1)
  double RandomReal() {
#if defined(__GLIBCXX__)
    if (DrawRule == TDrawRule::Library1) return std::generate_canonical<double, 53>(Engine);
#endif
    // 53 bits from two words, the top 27 of the first and the top 26 of the second: a whole number below
    // 2^53, held exactly by a double and scaled by a power of two, so no rounding happens anywhere.
    const uint32_t high = Engine() >> 5, low = Engine() >> 6;
    return (static_cast<double>(high) * 67108864.0 + static_cast<double>(low)) * (1.0 / 9007199254740992.0);
  }

  // The whole generator as text (624 words, then the position), so a recorded game can start from
  // exactly where the program stood. The draw rule is not part of it: a replay's version says that.
  std::string State() const;
  // The next number the generator would give, without drawing it: a cheap mark of where it stands.
  uint32_t Fingerprint() const { return Engine.Peek(); }
  // False, and the generator unchanged, when text is not a state State() could have written: 625
  // decimal words, each below 2^32, the last (the position) at most 624.
  bool SetState(std::string_view text);

private:
  TMersenneTwister Engine;
  TDrawRule DrawRule = TDrawRule::Exact;
};
