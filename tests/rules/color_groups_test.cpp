// Colour groups, the board check and its chain reactions, the explosion with its score pops, and combos,
// on small hand-made wells.
#include <gtest/gtest.h>

#include <algorithm>

#include "rules/rule_game.h"
#include "rules/well_rules.h"

namespace {

using TWell = std::vector<std::string>;

// Wells are written as they look: one string of ten characters per row, the last string being the
// bottom row, 23. A dot is an empty cell, a digit a block of that colour, 8 a grey one, and a
// letter a block marked for blasting, with a for colour 1, b for colour 2 and so on.
struct TGroupSizeCase {
  // Becomes part of the test's name, so it may hold only letters, digits and underscores and must
  // differ from case to case.
  const char* Name;
  int Difficulty;
  TWell Well;
  int Groups;
  int Saves;
};

class GroupSize : public testing::TestWithParam<TGroupSizeCase> {};

TEST_P(GroupSize, GroupsOfTheDifficultysSizeBlastAndOneAndAHalfTimesThatGrantsASave) {
  const TGroupSizeCase& c = GetParam();
  TRuleGame r(c.Difficulty);
  r.SetWell(c.Well);
  int n = 0;
  TWell marked = c.Well;
  for (std::string& row : marked) {
    n += static_cast<int>(std::count(row.begin(), row.end(), '1'));
    // The whole well can be rewritten this way because the ones in each case's well form a single
    // group. A case with a second, separate patch of ones would need its expected well written
    // out.
    if (c.Groups) std::replace(row.begin(), row.end(), '1', 'a');
  }
  EXPECT_EQ(r.G.CheckColorGroups(), c.Groups);
  EXPECT_EQ(r.SavesHeld(), c.Saves);
  EXPECT_EQ(r.Well(24 - static_cast<int>(c.Well.size())), marked);
  EXPECT_EQ(r.G.BlastDelay, c.Groups ? 30 : 0);
  // 75 points a cell times the five colours in play: six cells give 6 x 75 x 5 = 2250.
  EXPECT_EQ(r.G.Score, c.Groups ? n * 75 * 5 : 0);
  EXPECT_EQ(r.Played("markline"), c.Groups);
}

// The cases sit on both sides of each limit. A blast takes 6 cells on easy, 8 on medium and 10 on
// hard, and a save one and a half times that: 9, 12 and 15. So eight cells on easy blast without a
// save, and nine bring one.
INSTANTIATE_TEST_SUITE_P(
    Rules, GroupSize,
    testing::Values(TGroupSizeCase{"FiveStayOnEasy", 1, {"11111....."}, 0, 0},
                    TGroupSizeCase{"SixBlastOnEasy", 1, {"111111...."}, 1, 0},
                    TGroupSizeCase{"EightGiveNoSaveOnEasy", 1, {"11........", "111111...."}, 1, 0},
                    TGroupSizeCase{"NineGiveASaveOnEasy", 1, {"111.......", "111111...."}, 1, 1},
                    TGroupSizeCase{"SevenStayOnMedium", 2, {"1.........", "111111...."}, 0, 0},
                    TGroupSizeCase{"TwelveGiveASaveOnMedium", 2, {"111111....", "111111...."}, 1, 1},
                    TGroupSizeCase{"ElevenGiveNoSaveOnMedium", 2, {"11111.....", "111111...."}, 1, 0},
                    TGroupSizeCase{"NineStayOnHard", 3, {"111.......", "111111...."}, 0, 0},
                    TGroupSizeCase{"FifteenGiveASaveOnHard", 3, {"11111.....", "11111.....", "11111....."}, 1,
                                   1}),
    [](const testing::TestParamInfo<TGroupSizeCase>& i) { return std::string(i.param.Name); });

TEST(ColorGroups, TheGroupMetFirstInTheBottomUpRightToLeftScanScoresOnceTheNextTwice) {
  TRuleGame r;
  // The colour-2 group reaches the bottom row, so it comes first although colour 1 lies further right.
  r.SetWell({"....111111",
             "222222...."});
  EXPECT_EQ(r.G.CheckColorGroups(), 2);
  ASSERT_EQ(r.G.PendingScores.size(), 2u);
  // A pop carries the cell at which the scan met its group, not the group's centre or corner:
  // columns 9 to 6 of row 23 are empty, so column 5 is the first hit.
  EXPECT_EQ(r.G.PendingScores[0].Col, 5);
  EXPECT_EQ(r.G.PendingScores[0].Row, 23);
  EXPECT_EQ(r.G.PendingScores[0].Points, 6 * 1 * 75 * 5);
  EXPECT_EQ(r.G.PendingScores[1].Col, 9);
  EXPECT_EQ(r.G.PendingScores[1].Row, 22);
  EXPECT_EQ(r.G.PendingScores[1].Points, 6 * 2 * 75 * 5);
  EXPECT_EQ(r.G.Score, 2250 + 4500);
}

TEST(ColorGroups, PointsFollowTheLevelFactorAndTheColourCount) {
  TRuleGame r;
  r.G.LevelFactor = 1.25;
  r.G.CurrentOptions.ColorCount = 3;
  r.SetWell({"111111...."});
  r.G.CheckColorGroups();
  ASSERT_EQ(r.G.PendingScores.size(), 1u);
  // 6 x 75 x 3 = 1350, times 1.25 = 1687.5, which rounds to the even 1688.
  EXPECT_EQ(r.G.PendingScores[0].Points, 1688);
}

namespace {

// The flood from one cell on a well that nobody flooded before.
std::vector<std::pair<int, int>> Flooded(const TRuleGame& r, int col, int row) {
  // Starts all false on each call, since the flood skips cells that are already seen and a reused
  // array would cut the group short.
  TCellMarks seen{};
  TCellList out;
  const int n = FloodGroup(r.G.Playfield->Cells, col, row, seen, out);
  // The returned count says how much of the list is filled, so nothing beyond the first n entries
  // is read.
  return {out.begin(), out.begin() + n};
}

} // namespace

// Nine grey cells touch here, eight on row 22 and one below them at column 5, enough for a group
// if grey counted. That lower one also parts five ones from a sixth, which would make a blast if
// grey joined its neighbours.
TEST(ColorGroups, GreyBlocksNeitherStartNorJoinAGroup) {
  TRuleGame r;
  r.SetWell({"88888888..",
             "1111181..."});
  EXPECT_EQ(r.G.CheckColorGroups(), 0);
  EXPECT_EQ(Flooded(r, 0, 23).size(), 5u);
  EXPECT_EQ(r.Well(22), (TWell{"88888888..", "1111181..."}));
}

TEST(ColorGroups, FloodGroupGoesLeftRightUpDownAndNeverDiagonally) {
  TRuleGame r;
  r.SetWell({".....1....",
             ".....1.1..",
             "...1111..."});
  // The order shows that the flood goes deep before it goes wide: the left run is followed to its
  // end at column 3 before column 6 is tried, and the column above comes last. The block at column
  // 7 of row 22 touches (6, 23) by a corner and stays out.
  const std::vector<std::pair<int, int>> expected = {{5, 23}, {4, 23}, {3, 23}, {6, 23}, {5, 22}, {5, 21}};
  EXPECT_EQ(Flooded(r, 5, 23), expected);
}

TEST(ColorGroups, FloodGroupOfAnEmptyOrMarkedCellHoldsOnlyThatCell) {
  TRuleGame r;
  r.SetWell({"aa1......."});
  // Column 0 is marked and has a marked neighbour, column 5 is empty among empty cells. Neither
  // spreads, yet the start cell itself is still counted, so the result is 1 and not 0.
  for (int col : {0, 5}) EXPECT_EQ(Flooded(r, col, 23), (std::vector<std::pair<int, int>>{{col, 23}}));
}

TEST(ColorGroups, FloodGroupStopsAtCellsAlreadySeen) {
  TRuleGame r;
  r.SetWell({"111......."});
  TCellMarks seen{};
  // Marks are indexed by column, then row, like the well's cells.
  seen[1][23] = true;
  TCellList out;
  // The middle cell was flooded before: the left one is cut off from the right one.
  EXPECT_EQ(FloodGroup(r.G.Playfield->Cells, 0, 23, seen, out), 1);
  // A start cell that was seen already gives an empty group. The three calls share one set of
  // marks, so their order matters.
  EXPECT_EQ(FloodGroup(r.G.Playfield->Cells, 1, 23, seen, out), 0);
  EXPECT_EQ(FloodGroup(r.G.Playfield->Cells, 2, 23, seen, out), 1);
}

// The six cells are all of colour 1 and would reach the blast size together; the three unmarked
// ones alone do not.
TEST(ColorGroups, MarkedCellsJoinNoGroup) {
  TRuleGame r;
  r.SetWell({"aaa111...."});
  EXPECT_EQ(r.G.CheckColorGroups(), 0);
}

TEST(ColorGroups, AGroupTakingTheLastBlocksOfItsColourIsAPureHand) {
  TRuleGame r;
  r.SetWell({"111111...."});
  r.G.CheckColorGroups();
  EXPECT_EQ(r.BonusCount("PURE HAND BONUS"), 1);

  // The same group with one more block of its colour elsewhere. It touches no cell of the group,
  // so it survives the blast and the bonus is not due.
  TRuleGame other;
  other.SetWell({".........1",
                 "111111...."});
  other.G.CheckColorGroups();
  EXPECT_EQ(other.BonusCount("PURE HAND BONUS"), 0);
}

struct TShapeBonusCase {
  int Difficulty;
  // The number is read together with the difficulty: shape 2 is a block of three by two on easy
  // and a ten-cell figure on hard.
  int Shape;
  TWell Well;
  const char* Bonus;
  int Value;
};

class ShapeBonus : public testing::TestWithParam<TShapeBonusCase> {};

TEST_P(ShapeBonus, AGroupInTheTargetShapeEarnsTheDifficultysBonus) {
  const TShapeBonusCase& c = GetParam();
  TRuleGame r(c.Difficulty);
  r.G.CurrentOptions.TargetShape = c.Shape;
  r.SetWell(c.Well);
  EXPECT_EQ(r.G.CheckColorGroups(), 1);
  // Must stop the test when the bonus is missing, because the loop below would then compare
  // nothing and pass.
  ASSERT_EQ(r.BonusCount(c.Bonus), 1);
  for (const TBonus& b : r.G.Bonuses) {
    if (b.Name == c.Bonus) {
      EXPECT_EQ(b.Value, c.Value);
    }
  }
}

// Each shape has exactly as many cells as the smallest group that blasts at its difficulty: 6, 8
// and 10.
INSTANTIATE_TEST_SUITE_P(
    Rules, ShapeBonus,
    testing::Values(TShapeBonusCase{1, 2, {"111.......", "111......."}, "EASY SHAPE BONUS", 3000},
                    TShapeBonusCase{2, 1, {"111.......", "1.1.......", "111......."}, "MEDIUM SHAPE BONUS",
                                    4000},
                    TShapeBonusCase{3, 2, {"1.1.1.....", "11111.....", ".1.1......"}, "HARD SHAPE BONUS",
                                    5000}));

TEST(ColorGroups, AGroupOutOfShapeEarnsNoShapeBonus) {
  TRuleGame r(1);
  r.G.CurrentOptions.TargetShape = 2;
  // Six cells again, so the group does blast; just the outline, four over two, differs from the
  // target.
  r.SetWell({"1111......", "11........"});
  EXPECT_EQ(r.G.CheckColorGroups(), 1);
  EXPECT_EQ(r.BonusCount("EASY SHAPE BONUS"), 0);
}

TEST(ColorGroups, ABlastedGroupCountsForItsColourAndTheShapeWeights) {
  TRuleGame r;
  r.G.CurrentOptions.AdvancedBlocks = true;
  // A copy from before the check, so that the test measures the step of one and does not depend on
  // the starting weights. Shapes count from 1.
  const TShapeWeights before = r.G.CurrentOptions.ShapeWeights;
  r.SetWell({"222222...."});
  r.G.CheckColorGroups();
  for (int s = 1; s <= ShapeTotal; ++s) EXPECT_EQ(r.G.CurrentOptions.ShapeWeights[s], before[s] + 1);
  EXPECT_EQ(r.G.ColorCleared[2], 2);
}

TEST(CheckBoard, AFullRowHoldingCellsOfAGroupIsNotFullInThatPass) {
  TRuleGame r;
  r.SetWell({"1111112323"});
  r.G.CheckBoard();
  // Groups are marked first, and a row with marked cells no longer counts as full. Otherwise the
  // last four blocks would be marked too and a line counted. The group alone still makes the check
  // productive, so the chain goes from 1 to 2.
  EXPECT_EQ(r.Well(23), TWell{"aaaaaa2323"});
  EXPECT_EQ(r.G.TotalLines, 0);
  EXPECT_EQ(r.G.ChainLevel, 2);
}

TEST(CheckBoard, AnUnproductiveCheckEndsTheChainAndWaitsFiftyUnits) {
  TRuleGame r;
  r.G.ChainLevel = 3;
  r.SetWell({"11111....."});
  r.G.CheckBoard();
  EXPECT_EQ(r.G.ChainLevel, 0);
  EXPECT_EQ(r.G.GameState, TGameState::Resolving);
  EXPECT_EQ(r.G.StateTimer, 50);
  EXPECT_EQ(r.G.BlastDelay, 0);
  EXPECT_TRUE(r.Messages().empty());
}

TEST(CheckBoard, ACheckWithoutAChainLooksAtNothing) {
  TRuleGame r;
  r.G.ChainLevel = 0;
  // Ten blocks of one colour are both a full row and a large enough group, so either rule would
  // mark them if the check looked at the well at all.
  r.SetWell({"1111111111"});
  r.G.CheckBoard();
  EXPECT_EQ(r.Well(23), TWell{"1111111111"});
  EXPECT_EQ(r.G.GameState, TGameState::Resolving);
  EXPECT_EQ(r.G.StateTimer, 50);
}

// One pass of a chain as the frame tick runs it: explode what the previous check marked, check again.
struct TPass {
  int ChainLevelAfter;
  // Just the messages this pass added, in order; score and saves are running totals.
  std::vector<std::string> NewMessages;
  int Score;
  int Saves;
  TWell WellAfterCheck;
};

// The ones go first. The blocks above them drop a row, which joins four twos with the two already
// on the bottom row into a group of six. When those go, threes and fours fall into the gap and
// fill the bottom row, which blasts as a line. The fourth check finds an empty well and ends the
// chain.
TEST(CheckBoard, AChainOfThreePassesMultipliesAnnouncesAndGrantsSaves) {
  TRuleGame r;
  r.SetWell({"..3434....",
             "34222234..",
             "1111112234"});
  const std::vector<TPass> passes = {
      {2, {"PURE HAND BONUS"}, 2250, 0, {"..3434....", "34222234..", "aaaaaa2234"}},
      {3,
       {"PURE HAND BONUS", "CHAIN REACTION"},
       2250 + 2 * 2250,
       1,
       {"..........", "..343434..", "34bbbbbb34"}},
      {4, {"2xCHAIN REACTION"}, 2250 + 2 * 2250 + 3 * 100, 2, {"..........", "..........", "cdcdcdcdcd"}},
      {0, {}, 2250 + 2 * 2250 + 3 * 100, 2, {"..........", "..........", ".........."}},
  };
  std::vector<std::string> seen;
  for (size_t i = 0; i < passes.size(); ++i) {
    SCOPED_TRACE("pass " + std::to_string(i + 1));
    if (i > 0) {
      ASSERT_EQ(r.G.BlastDelay, 30);
      // No frame tick runs here to count the delay down, so the test clears it and sets off the
      // explosion itself.
      r.G.BlastDelay = 0;
      ASSERT_GT(r.G.ExplodeMarkedBlocks(), 0);
    }
    r.G.CheckBoard();
    const TPass& p = passes[i];
    EXPECT_EQ(r.G.ChainLevel, p.ChainLevelAfter);
    std::vector<std::string> now = r.Messages();
    // Messages() returns the earlier messages again as well, so those of the previous passes are
    // cut off the front.
    std::vector<std::string> fresh(now.begin() + static_cast<long>(seen.size()), now.end());
    EXPECT_EQ(fresh, p.NewMessages);
    seen = now;
    EXPECT_EQ(r.G.Score, p.Score);
    EXPECT_EQ(r.SavesHeld(), p.Saves);
    EXPECT_EQ(r.Well(21), p.WellAfterCheck);
  }
  // The first pass's points waited for its explosion; the second pass's showed at once with its factor.
  EXPECT_EQ(r.Pops(), (std::vector<std::string>{"2250", "2x2250"}));
  EXPECT_EQ(r.G.TotalLines, 1);
  EXPECT_EQ(r.BonusCount("PURE HAND BONUS"), 2);
}

struct TVantorCase {
  int ChainLevel;
  const char* Message;  // nullptr: none
  int Saves;
};

class VantorChain : public testing::TestWithParam<TVantorCase> {};

// Ten ones touch here, eight on the upper row and two below them, but just the full row is marked.
// It scores 100 times the chain level before the check, so level 3 gives 300.
TEST_P(VantorChain, RowsAloneStillMakeChainsThatMultiplyAndAnnounce) {
  const TVantorCase& c = GetParam();
  TRuleGame r;
  r.G.CurrentOptions.ColorRules = false;
  r.G.CurrentOptions.Difficulty = 0;
  r.G.ChainLevel = c.ChainLevel;
  // A colour group of any size is no reason to blast in this style.
  r.SetWell({"11111111..",
             "1234567123"});
  r.G.CheckBoard();
  EXPECT_EQ(r.Well(22), (TWell{"11111111..", "abcdefgabc"}));
  EXPECT_EQ(r.G.ChainLevel, c.ChainLevel + 1);
  EXPECT_EQ(r.G.Score, 100 * c.ChainLevel);
  EXPECT_EQ(r.SavesHeld(), c.Saves);
  EXPECT_EQ(r.Messages(), c.Message ? std::vector<std::string>{c.Message} : std::vector<std::string>{});
}

// Level 1 is an ordinary blast without message or save. From 2 on a check brings one save, and the
// number in the message is the level less one, until 5 and above share one text.
INSTANTIATE_TEST_SUITE_P(Rules, VantorChain,
                         testing::Values(TVantorCase{1, nullptr, 0}, TVantorCase{2, "CHAIN REACTION", 1},
                                         TVantorCase{3, "2xCHAIN REACTION", 1},
                                         TVantorCase{4, "3xCHAIN REACTION", 1},
                                         TVantorCase{5, "SUPER CHAIN REACTION", 1},
                                         TVantorCase{7, "SUPER CHAIN REACTION", 1}));

TEST(CheckBoard, TheChainMessageIsCentredOnTheWellAtTheTop) {
  TRuleGame r;
  r.G.WellRect = {101, 0, 302, 480};
  // Level 2 is the lowest that announces a chain; at level 1 there would be no sprite to measure.
  r.G.ChainLevel = 2;
  r.SetWell({"1234512345"});
  r.G.CheckBoard();
  const auto messages = r.Sprites<TFadeMessageSprite>();
  ASSERT_EQ(messages.size(), 1u);
  const TFadeMessageSprite& m = *messages[0];
  // The centre 101 + 201 / 2 = 201.5 rounds to the even 202 (integer halving would give 201).
  EXPECT_DOUBLE_EQ(m.X + m.Width / 2.0, 202.0);
  EXPECT_DOUBLE_EQ(m.Y, 40.0);
  EXPECT_EQ(m.Lifetime, 300);
}

TEST(CheckBoard, UndergroundBlastsAreRecordedAtEveryProductiveCheck) {
  TRuleGame r;
  r.G.Underground = true;
  r.SetWell({"1234512345"});
  r.G.CheckBoard();
  EXPECT_EQ(r.BonusCount("Underground blast"), 1);
  r.G.ExplodeMarkedBlocks();
  r.G.CheckBoard();
  // The second check finds the well empty, so it is unproductive and the count stays at one.
  EXPECT_EQ(r.BonusCount("Underground blast"), 1);
}

TEST(ExplodeMarkedBlocks, RemovesTheMarkedCellsAndShowsThePendingPopsAtTheirCells) {
  TRuleGame r;
  r.SetWell({"1.........",
             "aa2b......"});
  r.G.PendingScores = {{5, 23, 2250}, {0, 3, 4500}};
  EXPECT_EQ(r.G.ExplodeMarkedBlocks(), 3);
  // Blocks fall by column: the 1 drops into the place of the marked cell below it, while the 2
  // keeps its place between two gaps.
  EXPECT_EQ(r.Well(22), (TWell{"..........", "1.2......."}));
  EXPECT_TRUE(r.G.PendingScores.empty());
  const auto pops = r.Sprites<TScoreSprite>();
  ASSERT_EQ(pops.size(), 2u);
  EXPECT_EQ(pops[0]->Text, "2250");
  // Cells are 20 pixels wide and high: column 5 lies 100 from the left edge of the well, row 23
  // lies 460 from its top and row 3 lies 60.
  EXPECT_DOUBLE_EQ(pops[0]->X, r.G.WellRect.Left + 100);
  EXPECT_DOUBLE_EQ(pops[0]->Y, r.G.WellRect.Top + 460);
  EXPECT_EQ(pops[0]->Lifetime, 360);
  EXPECT_EQ(pops[1]->Text, "4500");
  EXPECT_DOUBLE_EQ(pops[1]->Y, r.G.WellRect.Top + 60);
  EXPECT_EQ(r.Played("blast"), 1);
  EXPECT_EQ(r.G.ComboTimer, 1000);
}

TEST(ExplodeMarkedBlocks, NothingMarkedIsNoBlastAndNoComboStep) {
  TRuleGame r;
  r.SetWell({"111......."});
  r.G.PendingScores = {{1, 23, 2000}};
  EXPECT_EQ(r.G.ExplodeMarkedBlocks(), 0);
  EXPECT_EQ(r.Played("blast"), 0);
  EXPECT_EQ(r.G.ComboTimer, 0);
  // Waiting pops are shown and cleared even when no cell explodes.
  EXPECT_EQ(r.Pops(), std::vector<std::string>{"2000"});
  EXPECT_TRUE(r.G.PendingScores.empty());
}

struct TComboCase {
  const char* Name;
  std::vector<int> Gaps;  // lag units between one explosion and the next
  // Explosions after the first of the current run, as it stands at the end.
  int ComboCount;
  int Bonuses;
};

class ComboCount : public testing::TestWithParam<TComboCase> {};

TEST_P(ComboCount, ExplosionsWithinTheWindowBuildACombo) {
  const TComboCase& c = GetParam();
  TRuleGame r;
  const auto explode = [&] {
    // Puts a marked block of colour 1 into the bottom left cell. The explosion removes it, so each
    // call has to set it anew.
    r.G.Playfield->Cells[0][23] = -1;
    ASSERT_EQ(r.G.ExplodeMarkedBlocks(), 1);
  };
  explode();
  for (int gap : c.Gaps) {
    r.T.Tick(gap);
    explode();
  }
  EXPECT_EQ(r.G.ComboCount, c.ComboCount);
  // The last explosion wound the window up to its full 1000 again, whether it went on with a combo
  // or began one.
  EXPECT_EQ(r.G.ComboTimer, 1000);
  EXPECT_EQ(r.BonusCount("COMBO bonus"), c.Bonuses);
  EXPECT_EQ(r.SavesHeld(), c.Bonuses);
}

// The first explosion counts 0 and the sixth brings the count to 5, which pays the bonus and
// resets it to 0. That sixth one also opens the next run, so five more are enough for a second
// bonus: eleven in all. A gap of 1000 uses up the window, and the explosion after it counts 0
// again: counts 0, 1, 2, then 0, 1, 2.
INSTANTIATE_TEST_SUITE_P(
    Rules, ComboCount,
    testing::Values(TComboCase{"SixExplosions400ApartGiveTheBonus", {400, 400, 400, 400, 400}, 0, 1},
                    TComboCase{"FiveAreNotEnough", {400, 400, 400, 400}, 4, 0},
                    TComboCase{"AGapOf999StillCounts", {400, 999, 400, 400, 400}, 0, 1},
                    TComboCase{"AGapOf1000StartsANewCount", {400, 400, 1000, 400, 400}, 2, 0},
                    TComboCase{"AfterTheBonusTheCountStartsAgain", {400, 400, 400, 400, 400, 400, 400}, 2, 1},
                    TComboCase{"ElevenInARowGiveTwoBonuses", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 0, 2}),
    [](const testing::TestParamInfo<TComboCase>& i) { return std::string(i.param.Name); });

} // namespace
