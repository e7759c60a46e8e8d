// The row rule on small hand-made wells: marking, points by rows at once, the stack measures, the row
// bonuses, the saves and the speed count.
#include <gtest/gtest.h>

#include "rules/rule_game.h"

namespace {

using TWell = std::vector<std::string>;

// Checks what CheckLines does with full rows and with the height of the stack. The tests set the
// state left by earlier play (TopRow, PeakRow, PieceExtent, ChainLevel), draw a well and call
// CheckLines once or twice. It marks full rows, scores them, measures the stack anew and hands out
// bonuses, saves, shape weights and speed steps. Rows count from 0 at the top to 23 at the bottom,
// so a smaller TopRow means a taller stack. The blocks stay in the well as marks, so TopRow still
// includes the rows just marked.
const std::string Full = "1234567123";

struct TRowsCase {
  const char* Name;
  TWell Well;
  // The height found by the previous check, 24 standing for no stack. The ground zero bonus is
  // judged by it, not by the height measured now.
  int TopRowBefore;
  int PieceExtent;
  int ChainLevel;
  int Rows;
  int TopRowAfter;
  int Score;
  // Pops that wait for the explosion. Among these cases they come with 2000 points at chain level
  // 1; 100, 300 and 750 show none.
  std::vector<TScorePop> Pending;
  int Saves;
  int ShapeCountAfter;  // from 10
  std::vector<std::pair<std::string, int>> Bonuses;
};

class Rows : public testing::TestWithParam<TRowsCase> {};

TEST_P(Rows, FullRowsAreMarkedScoredAndRewarded) {
  const TRowsCase& c = GetParam();
  TRuleGame r;
  r.G.TopRow = c.TopRowBefore;
  r.G.PieceExtent = c.PieceExtent;
  r.G.ChainLevel = c.ChainLevel;
  r.SetWell(c.Well);
  EXPECT_EQ(r.G.CheckLines(), c.Rows);
  EXPECT_EQ(r.G.TopRow, c.TopRowAfter);
  EXPECT_EQ(r.G.Score, c.Score);
  ASSERT_EQ(r.G.PendingScores.size(), c.Pending.size());
  for (size_t i = 0; i < c.Pending.size(); ++i) {
    EXPECT_EQ(r.G.PendingScores[i].Col, c.Pending[i].Col);
    EXPECT_EQ(r.G.PendingScores[i].Row, c.Pending[i].Row);
    EXPECT_EQ(r.G.PendingScores[i].Points, c.Pending[i].Points);
  }
  EXPECT_EQ(r.SavesHeld(), c.Saves);
  EXPECT_EQ(r.G.CurrentOptions.ShapeCount, c.ShapeCountAfter);
  std::vector<std::pair<std::string, int>> bonuses;
  for (const TBonus& b : r.G.Bonuses) bonuses.emplace_back(b.Name, b.Value);
  // The whole list is compared in order, so a bonus too many fails as well as a missing one.
  EXPECT_EQ(bonuses, c.Bonuses);
  EXPECT_EQ(r.G.TotalLines, c.Rows);
  EXPECT_EQ(r.G.BlastDelay, c.Rows ? 30 : 0);
  EXPECT_EQ(r.Played("markline"), c.Rows ? 1 : 0);
  // The extent is used up by the check, with or without a full row, so it cannot reward a later
  // one.
  EXPECT_EQ(r.G.PieceExtent, 0);
}

// Rows pay 100, 300, 750 and 2000 for one to four; five still pay 2000, and ten at chain level 3
// pay 3 x 2000. Two rows grant a save with extent 2 but not with 3. Ground zero needs the bottom
// row and an earlier top at row 12 or higher, a stack of 24 - 12 = 12 rows; row 13 is one too low.
INSTANTIATE_TEST_SUITE_P(
    Rules, Rows,
    testing::Values(
        TRowsCase{"NoFullRow", {"1111.11111"}, 24, 1, 1, 0, 23, 0, {}, 0, 10, {}},
        TRowsCase{"OneRowByAPieceOfExtentOne", {"1.........", Full}, 24, 1, 1, 1, 22, 100, {}, 0, 10, {}},
        TRowsCase{"TwoRowsByAPieceOfExtentTwo", {Full, Full}, 24, 2, 1, 2, 22, 300, {}, 1, 10, {}},
        TRowsCase{"TwoRowsByAPieceOfExtentThree", {Full, Full}, 24, 3, 1, 2, 22, 300, {}, 0, 10, {}},
        TRowsCase{"ThreeRows", {Full, Full, Full}, 24, 2, 1, 3, 21, 750, {}, 0, 10, {}},
        TRowsCase{"FourRowsUnderATallStackByAnUprightBar",
                  {Full, Full, Full, Full},
                  12, 4, 1, 4, 20, 2000, {{5, 20, 2000}}, 2, 11,
                  {{"Ground zero bonus", 2000}}},
        TRowsCase{"BottomRowUnderAStackOfEleven", {Full}, 13, 1, 1, 1, 23, 100, {}, 0, 10, {}},
        TRowsCase{"BottomRowUnderAStackOfTwelve", {Full}, 12, 1, 1, 1, 23, 100, {}, 0, 10,
                  {{"Ground zero bonus", 2000}}},
        TRowsCase{"ARowAboveTheBottomIsNoGroundZero", {Full, "1........."}, 5, 1, 1, 1, 22, 100, {}, 0, 10,
                  {}},
        TRowsCase{"FiveRowsAreStrongerThanVantor",
                  {Full, Full, "1111.11111", Full, Full, Full},
                  24, 1, 1, 5, 18, 2000, {{5, 18, 2000}}, 1, 11,
                  {{"STRONGER THAN VANTOR", 5000}}},
        TRowsCase{"TenRowsInAChainStep",
                  {Full, Full, Full, Full, Full, Full, Full, Full, Full, Full},
                  24, 0, 3, 10, 14, 6000, {}, 1, 11,
                  {{"STRONGER THAN VANTOR", 10000}}}),
    [](const testing::TestParamInfo<TRowsCase>& i) { return std::string(i.param.Name); });

// Above chain level 1 no pop is left pending; it is on screen straight after the check, with the
// factor in its text.
TEST(CheckLines, TheChainStepsPopShowsAtOnceWithItsFactor) {
  TRuleGame r;
  r.G.ChainLevel = 3;
  r.SetWell(TWell(4, Full));
  r.G.CheckLines();
  EXPECT_TRUE(r.G.PendingScores.empty());
  EXPECT_EQ(r.Pops(), std::vector<std::string>{"3x2000"});
}

// Grey blocks join no colour group but do fill a row. The row with a gap stays unmarked.
TEST(CheckLines, MarksEveryCellOfAFullRowAndLeavesTheRest) {
  TRuleGame r;
  r.SetWell({"11........", Full, "8888888888", "1111.11111"});
  EXPECT_EQ(r.G.CheckLines(), 2);
  EXPECT_EQ(r.Well(20), (TWell{"11........", "abcdefgabc", "hhhhhhhhhh", "1111.11111"}));
  EXPECT_EQ(r.G.TopRow, 20);
}

TEST(CheckLines, RowPointsFollowTheLevelFactor) {
  TRuleGame r;
  r.G.LevelFactor = 2.15;
  r.SetWell({Full, Full, Full, Full});
  r.G.CheckLines();
  ASSERT_EQ(r.G.PendingScores.size(), 1u);
  EXPECT_EQ(r.G.PendingScores[0].Points, 4300);
}

// Without a block there is no top to measure, so the old value stays instead of turning to 24.
TEST(CheckLines, AnEmptyWellLeavesTheTopRowAsItWas) {
  TRuleGame r;
  r.G.TopRow = 15;
  r.G.PeakRow = 15;
  EXPECT_EQ(r.G.CheckLines(), 0);
  EXPECT_EQ(r.G.TopRow, 15);
}

// The second, lower stack moves TopRow down to 23, while PeakRow stays at 21, the smallest row
// reached.
TEST(CheckLines, PeakRowKeepsTheHighestTop) {
  TRuleGame r;
  r.G.PeakRow = 24;
  r.SetWell({"1.........", "1.........", "1........."});
  r.G.CheckLines();
  EXPECT_EQ(r.G.PeakRow, 21);
  r.SetWell({"1........."});
  r.G.CheckLines();
  EXPECT_EQ(r.G.TopRow, 23);
  EXPECT_EQ(r.G.PeakRow, 21);
}

// The bonus resets PeakRow to the present top, 19. The next check finds the stack lower still, but
// 19 is no tall peak, so it pays nothing.
TEST(CheckLines, ACleanupNeedsTheStackToHaveReachedTheTopAgain) {
  TRuleGame r(2);
  r.G.PeakRow = 4;
  r.SetWell({"1.........", "1.........", "1.........", "1.........", Full});
  EXPECT_EQ(r.G.CheckLines(), 1);
  EXPECT_EQ(r.G.TopRow, 19);
  EXPECT_EQ(r.BonusCount("Cleanup bonus"), 1);
  EXPECT_EQ(r.G.PeakRow, 19);
  r.SetWell({"1........."});
  r.G.CheckLines();
  EXPECT_EQ(r.BonusCount("Cleanup bonus"), 1);
}

struct TCleanupCase {
  int Difficulty;
  int PeakRow;
  int TopRow;  // the well holds one block in this row
  bool Bonus;
};

class Cleanup : public testing::TestWithParam<TCleanupCase> {};

TEST_P(Cleanup, ATallStackBroughtLowEarnsTheCleanupBonusWithOrWithoutRows) {
  const TCleanupCase& c = GetParam();
  TRuleGame r(c.Difficulty);
  r.G.PeakRow = c.PeakRow;
  // Cells is indexed by column first, then row. The single block makes TopRow exactly the row of
  // the case.
  r.G.Playfield->Cells[0][c.TopRow] = 1;
  r.G.CheckLines();
  EXPECT_EQ(r.BonusCount("Cleanup bonus"), c.Bonus ? 1 : 0);
  EXPECT_EQ(r.G.PeakRow, c.Bonus ? c.TopRow : c.PeakRow);
}

// The peak must have reached row 5, 4 or 3 and the top be down at row 18, 19 or 20 for
// difficulties 1, 2 and 3. The false cases miss one limit by a single row.
INSTANTIATE_TEST_SUITE_P(Rules, Cleanup,
                         testing::Values(TCleanupCase{1, 5, 18, true}, TCleanupCase{1, 6, 18, false},
                                         TCleanupCase{1, 5, 17, false}, TCleanupCase{2, 4, 19, true},
                                         TCleanupCase{3, 3, 20, true}, TCleanupCase{3, 3, 19, false}));

// Four rows normally add a shape, as from 10 to 11 in the table above; 19 is the upper end and
// must not be passed.
TEST(CheckLines, FourRowsLeaveAFullShapeCountAlone) {
  TRuleGame r;
  r.G.CurrentOptions.ShapeCount = 19;
  r.SetWell(TWell(4, Full));
  r.G.CheckLines();
  EXPECT_EQ(r.G.CurrentOptions.ShapeCount, 19);
}

struct TWeightCase {
  int Rows;
  int Added;
};

class RowShapeWeights : public testing::TestWithParam<TWeightCase> {};

TEST_P(RowShapeWeights, ThreeRowsAddOneToEveryShapeWeightFourOrMoreAddTwo) {
  const TWeightCase& c = GetParam();
  TRuleGame r;
  r.G.CurrentOptions.AdvancedBlocks = true;
  // Starting from the base weights lets the expected values be written as base plus the added
  // amount.
  r.G.CurrentOptions.ShapeWeights = BaseShapeWeights;
  r.SetWell(TWell(static_cast<size_t>(c.Rows), Full));
  r.G.CheckLines();
  for (int s = 1; s <= ShapeTotal; ++s)
    EXPECT_EQ(r.G.CurrentOptions.ShapeWeights[s], BaseShapeWeights[s] + c.Added) << s;
}

INSTANTIATE_TEST_SUITE_P(Rules, RowShapeWeights,
                         testing::Values(TWeightCase{1, 0}, TWeightCase{2, 0}, TWeightCase{3, 1},
                                         TWeightCase{4, 2}, TWeightCase{6, 2}));

struct TSpeedCase {
  int SpeedLinesBefore;
  int Rows;
  int SpeedLinesAfter;
  int SpeedLevelAfter;
};

class SpeedLines : public testing::TestWithParam<TSpeedCase> {};

// The rows beyond ten carry over: 8 + 4 = 12 steps the speed and leaves 2, whereas 9 + 1 = 10 is
// not yet enough. TotalLines is a separate sum and loses nothing at a step.
TEST_P(SpeedLines, MoreThanTenRowsStepTheSpeedUp) {
  const TSpeedCase& c = GetParam();
  TRuleGame r;
  r.G.SpeedLines = c.SpeedLinesBefore;
  r.G.TotalLines = 30;
  r.SetWell(TWell(static_cast<size_t>(c.Rows), Full));
  r.G.CheckLines();
  EXPECT_EQ(r.G.SpeedLines, c.SpeedLinesAfter);
  EXPECT_EQ(r.G.SpeedLevel, c.SpeedLevelAfter);
  EXPECT_EQ(r.G.TotalLines, 30 + c.Rows);
}

INSTANTIATE_TEST_SUITE_P(Rules, SpeedLines,
                         testing::Values(TSpeedCase{9, 1, 10, 0}, TSpeedCase{10, 1, 1, 1},
                                         TSpeedCase{8, 4, 2, 1}, TSpeedCase{0, 4, 4, 0}));

} // namespace
