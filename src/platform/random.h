// The game's single random generator: seeded from the clock by the program, from a fixed seed in tests.
#pragma once
#include <cstdint>
#include <random>
#include <sstream>
#include <string>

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
  // The whole generator as text, so a recorded game can start from exactly where the program stood.
  std::string State() const {
    std::ostringstream out;
    out << Engine;
    return out.str();
  }
  // The next number the generator would give, without drawing it: a cheap mark of where it stands.
  uint32_t Fingerprint() const {
    std::mt19937 copy = Engine;
    return static_cast<uint32_t>(copy());
  }
  // False, and the generator unchanged, when text is not a state State() wrote.
  bool SetState(const std::string& text) {
    // The library reads words wider than 32 bits without complaint; such a generator would draw out of range.
    static const size_t Words = WordCount(TRandom().State());
    if (WordCount(text) != Words) return false;
    std::istringstream in(text);
    for (size_t i = 0; i < Words; ++i) {
      std::string word;
      in >> word;
      if (word.empty() || word.size() > 10 || word.find_first_not_of("0123456789") != std::string::npos ||
          std::stoull(word) > 0xffffffffULL)
        return false;
    }
    std::istringstream again(text);
    std::mt19937 e;
    if (!(again >> e)) return false;
    Engine = e;
    return true;
  }

private:
  static size_t WordCount(const std::string& text) {
    std::istringstream in(text);
    size_t n = 0;
    for (std::string w; in >> w;) ++n;
    return n;
  }
  std::mt19937 Engine;
};
