// The race's verdict names the winner and both scores, the winner's first.
#include "app/race_verdict.h"

#include <gtest/gtest.h>

namespace {

TEST(RaceVerdict, NamesTheWinnerAndBothScores) {
  const struct {
    int32_t Mine, Theirs;
    const char* Said;
  } cases[] = {
      {1481, 5006, "The computer wins, 5006 to 1481"},
      {5006, 1481, "You win, 5006 to 1481"},
      {900, 900, "A draw at 900"},
      {0, 0, "A draw at 0"},
  };
  for (const auto& c : cases) EXPECT_EQ(RaceVerdict(c.Mine, c.Theirs), c.Said);
}

}  // namespace
