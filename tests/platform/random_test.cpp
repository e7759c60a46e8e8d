// The generator: the engine is the standard Mersenne Twister word for word, its state text reads back
// strictly, the exact draws are the arithmetic they promise on chosen words (the rejection of a biased
// word included), and the old draw rule gives what libstdc++'s distributions gave.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <sstream>
#include <string>

#include "platform/random.h"

namespace {

// The engine's tempering undone, so a test can put the words it wants the engine to give into its state.
uint32_t Untemper(uint32_t z) {
  z ^= z >> 18;
  z ^= (z << 15) & 0xefc60000u;
  uint32_t y = z;
  for (int i = 0; i < 5; ++i) y = z ^ ((y << 7) & 0x9d2c5680u);
  return y ^ (y >> 11) ^ (y >> 22);
}

// A generator whose next outputs are the given words (then whatever the rest of the state gives).
TRandom Giving(std::initializer_list<uint32_t> words) {
  std::array<uint32_t, TMersenneTwister::N> state;
  state.fill(12345u);
  size_t i = 0;
  for (uint32_t w : words) state[i++] = Untemper(w);
  std::string text;
  for (uint32_t s : state) text += std::to_string(s) + " ";
  text += "0";
  TRandom r;
  EXPECT_TRUE(r.SetState(text));
  return r;
}

TEST(Random, EngineIsTheStandardMersenneTwister) {
  // The standard fixes the 10000th output of a default-seeded mt19937.
  TMersenneTwister e;
  uint32_t last = 0;
  for (int i = 0; i < 10000; ++i) last = e();
  EXPECT_EQ(last, 4123659995u);
  for (uint32_t seed : {0u, 1u, 42u, 4242u, 0xffffffffu}) {
    TMersenneTwister mine(seed);
    std::mt19937 theirs(seed);
    // Past two regenerations of the state.
    for (int i = 0; i < 1500; ++i) ASSERT_EQ(mine(), theirs()) << "seed " << seed << " draw " << i;
  }
}

TEST(Random, UntemperInvertsTheEngine) {
  for (uint32_t w : {0u, 1u, 0x80000000u, 0xffffffffu, 0x12345678u}) EXPECT_EQ(Giving({w}).Fingerprint(), w);
}

TEST(Random, StateReadsBackAndFingerprintIsTheNextWord) {
  TRandom a(4242);
  for (int i = 0; i < 700; ++i) a.RandomInt(7);
  TRandom b(1);
  ASSERT_TRUE(b.SetState(a.State()));
  EXPECT_EQ(b.State(), a.State());
  for (int i = 0; i < 1000; ++i) {
    const uint32_t mark = a.Fingerprint();
    ASSERT_EQ(mark, b.Fingerprint());
    // The mark did not move the generator, and it is the word the next draw uses.
    ASSERT_EQ(mark, a.Fingerprint());
    const int draw = a.RandomInt(1000);
    ASSERT_EQ(draw, b.RandomInt(1000));
    ASSERT_EQ(draw, static_cast<int>((static_cast<uint64_t>(mark) * 1000) >> 32));
  }
}

#if defined(__GLIBCXX__)
TEST(Random, StateTextIsTheLayoutOfVersionOneFiles) {
  // Version 1 replays hold the generator as libstdc++ writes std::mt19937; the layout must not move.
  std::mt19937 e(99);
  for (int i = 0; i < 300; ++i) e();
  std::ostringstream out;
  out << e;
  TRandom fromText;
  ASSERT_TRUE(fromText.SetState(out.str()));
  EXPECT_EQ(fromText.State(), out.str());
  EXPECT_EQ(fromText.Fingerprint(), static_cast<uint32_t>(std::mt19937(e)()));
}

TEST(Random, LibraryRuleDrawsAsLibstdcxxDid) {
  TRandom r(42);
  ASSERT_TRUE(r.SetRule(TDrawRule::Library1));
  std::mt19937 e(42);
  for (int i = 0; i < 2000; ++i) {
    const int n = 1 + i % 23;
    ASSERT_EQ(r.RandomInt(n), n <= 1 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(e)) << i;
    ASSERT_EQ(r.RandomReal(), (std::generate_canonical<double, 53>(e))) << i;
  }
}
#else
TEST(Random, LibraryRuleIsRefusedWithoutLibstdcxx) {
  TRandom r(42);
  EXPECT_FALSE(TRandom::CanDraw(TDrawRule::Library1));
  EXPECT_FALSE(r.SetRule(TDrawRule::Library1));
  EXPECT_EQ(r.Rule(), TDrawRule::Exact);
}
#endif

TEST(Random, SetStateRefusesWhatStateCannotWrite) {
  const std::string good = TRandom(7).State();
  const std::string words = good.substr(0, good.rfind(' '));  // the 624 words without the position
  struct TCase {
    const char* What;
    std::string Text;
  } cases[] = {
      {"no position", words},
      {"a word too many", good + " 5"},
      {"the position past the words", words + " 625"},
      {"a word of 2^32", "4294967296 " + good.substr(good.find(' ') + 1)},
      {"a sign", "+" + good},
      {"a negative word", "-" + good},
      {"a hex word", "0x1 " + good.substr(good.find(' ') + 1)},
      {"a letter", words + " 6x"},
      {"nothing", ""},
  };
  for (const TCase& c : cases) {
    TRandom r(3);
    const std::string before = r.State();
    EXPECT_FALSE(r.SetState(c.Text)) << c.What;
    EXPECT_EQ(r.State(), before) << c.What;
  }
  TRandom r(3);
  EXPECT_TRUE(r.SetState(words + " 624"));
  EXPECT_TRUE(r.SetState(" \t" + good + "\n"));
}

TEST(Random, IntegerDrawIsTheTopHalfOfWordTimesCount) {
  struct TCase {
    uint32_t Word;
    int Count;
    int Draw;
  } cases[] = {
      {0x00000001u, 7, 0},    {0xffffffffu, 7, 6}, {0x80000000u, 2, 1},
      {0x7fffffffu, 2, 0},    {0x40000001u, 100, 25}, {0xc0000000u, 4, 3},
      {0x24924926u, 7, 1},  // just past 2^32 / 7
      {0xffffffffu, 0x7fffffff, 0x7ffffffe},
  };
  for (const TCase& c : cases) EXPECT_EQ(Giving({c.Word}).RandomInt(c.Count), c.Draw) << c.Word << " of " << c.Count;
  EXPECT_EQ(Giving({0xffffffffu}).RandomInt(1), 0);
  EXPECT_EQ(Giving({0xffffffffu}).RandomInt(-4), 0);
}

TEST(Random, IntegerDrawRejectsTheWordsThatWouldBiasIt) {
  // 2^32 mod 3 is 1: of the words whose low half times 3 falls below 1, only word 0 exists; it is drawn
  // again, and the next word decides.
  EXPECT_EQ(Giving({0u, 0xffffffffu}).RandomInt(3), 2);
  // 2^32 mod 6 is 4: words 0 and 2^31 give low halves of 0, rejected; 2^31 + 1 gives 6 and is kept.
  EXPECT_EQ(Giving({0u, 0x80000000u, 0x80000001u}).RandomInt(6), 3);
  // A low half below the count but not below 2^32 mod n is kept: 0x55555556 times 6 is 2 * 2^32 + 4.
  EXPECT_EQ(Giving({0x55555556u, 0xffffffffu}).RandomInt(6), 2);
  // Counts that divide 2^32 reject nothing.
  EXPECT_EQ(Giving({0u, 0xffffffffu}).RandomInt(8), 0);
}

TEST(Random, RealDrawIsFiftyThreeBitsOfTwoWords) {
  struct TCase {
    uint32_t High, Low;
    double Draw;
  } cases[] = {
      {0u, 0u, 0.0},
      {0x80000000u, 0u, 0.5},
      {0u, 0x00000040u, 1.0 / 9007199254740992.0},  // the lowest bit the second word gives
      {0u, 0x0000003fu, 0.0},                        // its six low bits are dropped
      {0x0000001fu, 0u, 0.0},                        // and the first word's five
      {0xffffffffu, 0xffffffffu, 1.0 - 1.0 / 9007199254740992.0},
  };
  for (const TCase& c : cases) EXPECT_EQ(Giving({c.High, c.Low}).RandomReal(), c.Draw) << c.High << " " << c.Low;
}

TEST(Random, ExactDrawsStayInRangeAndSpreadEvenly) {
  TRandom r(2026);
  std::array<int, 7> counts{};
  for (int i = 0; i < 70000; ++i) {
    const int d = r.RandomInt(7);
    ASSERT_GE(d, 0);
    ASSERT_LT(d, 7);
    ++counts[static_cast<size_t>(d)];
    const double x = r.RandomReal();
    ASSERT_GE(x, 0.0);
    ASSERT_LT(x, 1.0);
  }
  // 10000 expected each; five standard deviations are under 500.
  for (int c : counts) EXPECT_NEAR(c, 10000, 500);
}

} // namespace
