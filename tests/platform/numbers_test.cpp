// ReadDecimal: the same texts taken, the same doubles given, on every standard library (the score's
// level factors and a replay's options are read through it).
#include <gtest/gtest.h>

#include "platform/numbers.h"

namespace {

TEST(ReadDecimal, TakesPlainDecimalsOnly) {
  struct TCase {
    const char* Text;
    bool Read;
    double Value;
  } cases[] = {
      {"1.5", true, 1.5},     {"-1", true, -1},        {"0", true, 0},        {"2.", true, 2},
      {".25", true, 0.25},    {"1e3", true, 1000},     {"1.5E-1", true, 0.15}, {"-0.10000000000000001", true, -0.1},
      {"1.20", true, 1.2},    {"", false, 0},          {"-", false, 0},       {".", false, 0},
      {"+1", false, 0},       {" 1", false, 0},        {"1 ", false, 0},      {"1,5", false, 0},
      {"1e", false, 0},       {"1e+", false, 0},       {"0x10", false, 0},    {"inf", false, 0},
      {"nan", false, 0},      {"1e999", false, 0},     {"--1", false, 0},     {"1.5x", false, 0},
  };
  for (const TCase& c : cases) {
    double v = 99;
    EXPECT_EQ(ReadDecimal(c.Text, v), c.Read) << c.Text;
    EXPECT_EQ(v, c.Read ? c.Value : 99) << c.Text;
  }
}

TEST(ReadDecimal, GivesTheNearestDouble) {
  // Halfway and near-halfway texts where a careless reader rounds the wrong way.
  double v = 0;
  ASSERT_TRUE(ReadDecimal("9007199254740993", v));  // 2^53 + 1: a tie, to even
  EXPECT_EQ(v, 9007199254740992.0);
  ASSERT_TRUE(ReadDecimal("9007199254740993.0000000001", v));  // just above the tie
  EXPECT_EQ(v, 9007199254740994.0);
  ASSERT_TRUE(ReadDecimal("1.12", v));
  EXPECT_EQ(v, 1.12);
}

} // namespace
