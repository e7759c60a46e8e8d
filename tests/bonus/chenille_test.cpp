// The caterpillar bonus: the ring StartChenille builds, crawling and turning, falling, the one-wide pit
// with "QIX bonus", the bottom row with "OOOO bonus", squashing and the burst into balls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>

#include "bonus/bonus_game.h"
#include "playfield/cluster_sprites.h"

namespace {

using TWell = std::vector<std::string>;

// Floor of the usual tests: the caterpillar stands in row 19 (y = 393) on full rows 20..23.
const TWell FlatFloor = {"..........", "8888888888", "8888888888", "8888888888", "8888888888"};
// The pictures are 7 pixels high and a cell is 20, so 13 pixels down from the top of a row puts
// the balls exactly on its lower edge: 19 * 20 + 13 = 393.
constexpr int OnFloorY = 19 * 20 + 13;

TEST(StartChenille, ASurpriseAtColumn0Row2BuildsTheRingFromColumn0Row3) {
  TBonusGame g;
  // Rows 2..7 full of colour 2: the ring's corners and inside are blown away, the rest stays.
  for (int c = 0; c < 10; ++c)
    for (int r = 2; r <= 7; ++r) g.G.Playfield->Cells[c][r] = 2;
  // The cells were written directly, so this repaint is what counts them: 60 cells of 2 give 120.
  // The limit of 30 checked at the end is a quarter of that and does not include the ring's own
  // blocks.
  g.G.Playfield->Redraw();
  g.G.StartChenille(0, 2);
  // The ring covers columns 0 to 5 and rows 3 to 6. Its corners are open, its sides are colour 8
  // and the 4 × 2 space inside is empty. Row 2, row 7 and columns 6 to 9 must keep their colour 2.
  const TWell expected = {"..........", "..........", "2222222222", ".8888.2222", "8....82222",
                          "8....82222", ".8888.2222", "2222222222", ".........."};
  const TWell well = g.Well(0);
  EXPECT_EQ(TWell(well.begin(), well.begin() + 9), expected);
  EXPECT_EQ(TWell(well.begin() + 9, well.end()), TWell(15, ".........."));
  EXPECT_TRUE(g.G.Playfield->Dirty);
  // Four corners and eight inner cells shattered, four fragments each.
  EXPECT_EQ(g.Alive<TBlockClusterSprite>(), 12 * 4);
  const auto worms = g.Sprites<TChenilleSprite>();
  ASSERT_EQ(worms.size(), 1u);
  // Column 3 is the second of the four inner columns, so X is 3 * 20 = 60. Y is 5 * 20 + 13 = 113,
  // which stands the caterpillar in the lower inner row.
  EXPECT_EQ(worms[0]->X, 60);
  EXPECT_EQ(worms[0]->Y, 113);
  EXPECT_EQ(worms[0]->Frame, 1);
  EXPECT_EQ(worms[0]->Direction, 1);
  EXPECT_EQ(worms[0]->StepTimer, 20);
  EXPECT_EQ(worms[0]->BallWidth, 7);
  EXPECT_FALSE(worms[0]->QixGiven);
  // The sum of the last repaint (60 cells of 2), before the ring went in.
  EXPECT_EQ(g.G.BallBonusLimit, 30);
}

// A and B are the column and row the ring is built around after the surprise's cell has been
// limited: columns to 2..6, rows to 5..21. The ring reaches from A - 2 to A + 3 and from B - 2 to
// B + 1, so at column 9, row 23 it becomes 6 and 21 and fills columns 4 to 9, rows 19 to 22.
// Column 4, row 10 needs no shift.
TEST(StartChenille, KeepsTheRingInsideTheWell) {
  struct TCase {
    int Col, Row, A, B;
  };
  for (const TCase& c : {TCase{0, 2, 2, 5}, TCase{9, 23, 6, 21}, TCase{4, 10, 4, 10}, TCase{7, 0, 6, 5},
                         TCase{-3, 30, 2, 21}}) {
    TBonusGame g;
    g.G.StartChenille(c.Col, c.Row);
    const auto worms = g.Sprites<TChenilleSprite>();
    ASSERT_EQ(worms.size(), 1u);
    EXPECT_EQ(worms[0]->X, (c.A + 1) * 20) << c.Col << "," << c.Row;
    EXPECT_EQ(worms[0]->Y, c.B * 20 + 13) << c.Col << "," << c.Row;
    // The well starts empty, so every 8 belongs to the ring. Twelve of them means that no side was
    // cut off by the edge of the well.
    int bricks = 0;
    for (int col = 0; col < 10; ++col)
      for (int row = 0; row < 24; ++row) bricks += g.Cell(col, row) == 8;
    EXPECT_EQ(bricks, 12);
    // One block from each side, top, left, right and bottom, fixes where the ring lies; the count
    // alone would not notice a ring in the wrong place.
    EXPECT_EQ(g.Cell(c.A - 1, c.B - 2), 8);
    EXPECT_EQ(g.Cell(c.A - 2, c.B - 1), 8);
    EXPECT_EQ(g.Cell(c.A + 3, c.B), 8);
    EXPECT_EQ(g.Cell(c.A + 2, c.B + 1), 8);
  }
}

TEST(Chenille, CrawlsInsideItsRingWithoutFallingOut) {
  TBonusGame g;
  g.G.StartChenille(4, 10);
  TChenilleSprite* w = const_cast<TChenilleSprite*>(g.Sprites<TChenilleSprite>()[0]);
  double minX = w->X, maxRight = w->X + w->Width;
  // At about one pixel per 20 lag units, 3000 ticks of 1 give some 150 pixels of travel. That is
  // enough to go from X = 100 to the left side and then across to the right one. Calling Advance
  // directly lets the height be checked after every single tick.
  for (int i = 0; i < 3000; ++i) {
    w->Advance(1);
    minX = std::min(minX, w->X);
    maxRight = std::max(maxRight, w->X + w->Width);
    ASSERT_EQ(w->Y, 213);
  }
  // The inside runs from column 3 to column 6.
  EXPECT_EQ(minX, 60);
  EXPECT_EQ(maxRight, 140);
  EXPECT_FALSE(w->IsDead());
  EXPECT_TRUE(g.G.Bonuses.empty());
}

struct TCrawlCase {
  const char* Name;
  TWell Well;       // rows ending at row 23
  double LeftTurn;  // X where it turns round going left
  double RightEnd;  // X + Width where it turns round going right
};
std::ostream& operator<<(std::ostream& o, const TCrawlCase& c) { return o << c.Name; }

class ChenilleCrawl : public testing::TestWithParam<TCrawlCase> {};

// Each turn is noticed as a change of Direction between two ticks, and the edge that met the
// obstacle is recorded. Three turns show that the caterpillar comes back to the same left end and
// does not drift.
TEST_P(ChenilleCrawl, CrawlsLeftUntilBarredThenTurnsAndCrawlsRight) {
  const TCrawlCase& c = GetParam();
  TBonusGame g;
  g.SetWell(c.Well);
  TChenilleSprite* w = g.Chenille(60, OnFloorY);
  std::vector<double> turnsAt;
  int lag = 0;
  int firstTurnLag = 0;
  // The lag limit ends the loop if the caterpillar never turns; the size check after it then fails
  // instead of the test hanging.
  while (turnsAt.size() < 3 && lag < 20000) {
    const int direction = w->Direction;
    w->Advance(1);
    ++lag;
    ASSERT_EQ(w->Y, OnFloorY);
    if (w->Direction != direction) {
      // Direction is 1 while crawling left and -1 while crawling right. A new value of -1
      // therefore means it has just turned at its left end, where X counts; otherwise its right
      // edge, X + Width, is the one that was barred.
      turnsAt.push_back(w->Direction == -1 ? w->X : w->X + w->Width);
      if (turnsAt.size() == 1) firstTurnLag = lag;
    }
  }
  ASSERT_EQ(turnsAt.size(), 3u);
  EXPECT_EQ(turnsAt[0], c.LeftTurn);
  EXPECT_EQ(turnsAt[1], c.RightEnd);
  EXPECT_EQ(turnsAt[2], c.LeftTurn);
  // One pixel per 20 lag units on average.
  EXPECT_NEAR(firstTurnLag, (60 - c.LeftTurn) * 20, 80);
  EXPECT_FALSE(w->IsDead());
  EXPECT_TRUE(g.G.Bonuses.empty());
}

// The first string is row 19, the caterpillar's own row. Blocks in columns 0 and 7 bar it at 20
// and 140. On the ledge it is the missing floor that turns it: row 20 is filled only from column 2
// to 7, so it stays between 40 and 160 and does not walk off.
INSTANTIATE_TEST_SUITE_P(
    Chenille, ChenilleCrawl,
    testing::Values(TCrawlCase{"WallToWall", FlatFloor, 0, 200},
                    TCrawlCase{"BlocksInItsRow",
                               {"1......1..", "8888888888", "8888888888", "8888888888", "8888888888"},
                               20, 140},
                    TCrawlCase{"Ledges",
                               {"..........", "..888888..", "8888888888", "8888888888", "8888888888"},
                               40, 160}),
    [](const testing::TestParamInfo<TCrawlCase>& i) { return std::string(i.param.Name); });

struct TFallCase {
  const char* Name;
  TWell Well;
  double X;
  std::vector<double> Ys;  // Y after each tick
  // How often "QIX bonus" must have been given by the end of the listed ticks.
  int Qix;
};
std::ostream& operator<<(std::ostream& o, const TFallCase& c) { return o << c.Name; }

class ChenilleFall : public testing::TestWithParam<TFallCase> {};

TEST_P(ChenilleFall, DropsARowPerTickThroughAGapAsWideAsItself) {
  const TFallCase& c = GetParam();
  TBonusGame g;
  g.SetWell(c.Well);
  TChenilleSprite* w = g.Chenille(static_cast<int>(c.X), OnFloorY);
  std::vector<double> ys;
  for (size_t i = 0; i < c.Ys.size(); ++i) {
    w->Advance(1);
    ys.push_back(w->Y);
  }
  EXPECT_EQ(ys, c.Ys);
  EXPECT_EQ(g.BonusCount("QIX bonus"), c.Qix);
  EXPECT_FALSE(w->IsDead());
}

// Each row fallen adds 20 to 393. By the left wall, rows 20 to 22 are open, giving 413, 433 and
// 453, and the repeated last value shows that it rests on row 23. A gap one row deep stops it at
// 413 at once.
INSTANTIATE_TEST_SUITE_P(
    Chenille, ChenilleFall,
    testing::Values(
        TFallCase{"ShaftByTheLeftWall",
                  {"..........", "..88888888", "..88888888", "..88888888", "8888888888"},
                  0, {413, 433, 453, 453}, 0},
        TFallCase{"GapOneRowDeep",
                  {"..........", "888..88888", "8888888888", "8888888888", "8888888888"},
                  60, {413, 413, 413}, 0},
        // Inside a shaft just its width its second column looks like an open-sided pit: it curls up,
        // drops a second row in the same tick and earns "QIX bonus".
        TFallCase{"DeepShaftMidWell",
                  {"..........", "888..88888", "888..88888", "888..88888", "8888888888"},
                  60, {433, 453, 453}, 1}),
    [](const testing::TestParamInfo<TFallCase>& i) { return std::string(i.param.Name); });

// Only column 4 is open, from X = 80 to 100. Starting at 83, the caterpillar is moved to 80 and
// put in frame 3, whose segments span 18 pixels and so fit in one cell. It then falls a row per
// tick from 393 to 453.
TEST(Chenille, InAPitOneCellWideCurlsUpInItsColumnEarnsQixOnceAndFallsToItsBottom) {
  TBonusGame g;
  g.SetWell({"...8.8....", "8888.88888", "8888.88888", "8888.88888", "8888888888"});
  TChenilleSprite* w = g.Chenille(83, OnFloorY);
  w->Advance(1);
  EXPECT_EQ(w->X, 80);
  EXPECT_EQ(w->Frame, 3);
  EXPECT_EQ(w->Y, 413);
  EXPECT_TRUE(w->QixGiven);
  w->Advance(1);
  w->Advance(1);
  EXPECT_EQ(w->Y, 453);
  // The long stay at the bottom shows that a trapped caterpillar neither crawls nor uncurls, and
  // that the bonus is not given again on later ticks.
  for (int i = 0; i < 500; ++i) w->Advance(3);
  EXPECT_EQ(w->Y, 453);
  EXPECT_EQ(w->X, 80);
  EXPECT_EQ(w->Frame, 3);
  EXPECT_FALSE(w->IsDead());
  ASSERT_EQ(g.G.Bonuses.size(), 1u);
  EXPECT_EQ(g.G.Bonuses[0].Name, "QIX bonus");
  EXPECT_EQ(g.G.Bonuses[0].Value, 3500);
  EXPECT_EQ(g.G.Bonuses[0].Count, 1);
  EXPECT_EQ(g.Messages(), std::vector<std::string>{"QIX bonus"});
}

TEST(Chenille, ReachingTheBottomRowEarnsOoooAndBurstsIntoFourBallsAtItsSegments) {
  TBonusGame g;
  g.SetWell({"..........", "8........8"});
  TChenilleSprite* w = g.Chenille(60, 22 * 20 + 13);
  // The balls start where the segments are, and those places depend on the frame, so the frame is
  // fixed here to make the expected positions exact.
  w->Frame = 3;
  w->Advance(1);
  EXPECT_EQ(w->Y, 473);
  EXPECT_FALSE(w->IsDead());
  // Arriving in row 23 does not kill it in the same tick; the burst comes with the next one.
  w->Advance(1);
  EXPECT_TRUE(w->IsDead());
  const auto balls = g.Sprites<TBallSprite>();
  ASSERT_EQ(balls.size(), 4u);
  // With X = 60 and Y = 473 the segments lie 0, 3, 8 and 11 pixels to the right, the middle two
  // raised by 3.
  const int expected[4][2] = {{60, 473}, {63, 470}, {68, 470}, {71, 473}};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(balls[static_cast<size_t>(k)]->Number, k + 1);
    EXPECT_EQ(balls[static_cast<size_t>(k)]->X, expected[k][0]);
    EXPECT_EQ(balls[static_cast<size_t>(k)]->Y, expected[k][1]);
  }
  // The floor below the bottom row is solid: out in the open there it is not trapped, so no "QIX bonus".
  ASSERT_EQ(g.G.Bonuses.size(), 1u);
  EXPECT_EQ(g.G.Bonuses[0].Name, "OOOO bonus");
  EXPECT_EQ(g.G.Bonuses[0].Value, 7000);
  EXPECT_EQ(g.G.Bonuses[0].Count, 1);
}

struct TSquashCase {
  const char* Name;
  int Stamp;  // column of a landed piece: one block, or two side by side when Wide
  bool Wide;
  bool Bursts;
};
std::ostream& operator<<(std::ostream& o, const TSquashCase& c) { return o << c.Name; }

class ChenilleSquash : public testing::TestWithParam<TSquashCase> {};

TEST_P(ChenilleSquash, BurstsWithoutABonusWhenBlocksCoverBothItsCells) {
  const TSquashCase& c = GetParam();
  TBonusGame g;
  g.SetWell(FlatFloor);
  TChenilleSprite* w = g.Chenille(60, OnFloorY);
  TPieceMatrix piece{};
  // The first index is the column and the second the row, so a piece stamped at row 18 also fills
  // row 19, where the caterpillar stands.
  piece[0][0] = piece[0][1] = 2;
  if (c.Wide) piece[1][0] = piece[1][1] = 2;
  g.G.Playfield->Stamp(c.Stamp, 18, piece);
  w->Advance(1);
  EXPECT_EQ(w->IsDead(), c.Bursts);
  EXPECT_EQ(g.Alive<TBallSprite>(), c.Bursts ? 4 : 0);
  EXPECT_TRUE(g.G.Bonuses.empty());
}

// At X = 60 the caterpillar occupies columns 3 and 4. A wide piece at column 3 covers both; a
// narrow one at 3 or 4 leaves one cell free, and it survives.
INSTANTIATE_TEST_SUITE_P(Chenille, ChenilleSquash,
                         testing::Values(TSquashCase{"BothCells", 3, true, true},
                                         TSquashCase{"OnlyItsTail", 3, false, false},
                                         TSquashCase{"OnlyItsSecondCell", 4, false, false}),
                         [](const testing::TestParamInfo<TSquashCase>& i) {
                           return std::string(i.param.Name);
                         });

// Two reasons to burst meet in one tick: blocks on both cells and standing in the bottom row.
// There must be four balls, not eight, and the bottom row's bonus is still given once.
TEST(Chenille, SquashedInTheBottomRowBurstsOnlyOnce) {
  TBonusGame g;
  TChenilleSprite* w = g.Chenille(60, 23 * 20 + 13);
  g.G.Playfield->Cells[3][23] = 4;
  g.G.Playfield->Cells[4][23] = 4;
  w->Advance(1);
  EXPECT_TRUE(w->IsDead());
  EXPECT_EQ(g.Alive<TBallSprite>(), 4);
  EXPECT_EQ(g.BonusCount("OOOO bonus"), 1);
}

TEST(Chenille, DrawsItsFourSegmentsAtTheOffsetsOfItsFrame) {
  TBonusGame g;
  TChenilleSprite* w = g.Chenille(60, 113);
  w->Frame = 2;
  TSurface& screen = *g.G.DXSpriteEngine.SurfacePtr();
  // Both surfaces start from colour 0, because the comparison covers the whole screen and anything
  // left from an earlier frame would count as a difference.
  screen.Fill(0);
  w->Render();
  TSurface expected(screen.Width(), screen.Height(), 0);
  // The offsets are written out here and not read from ChenilleSegments, so a change to that table
  // makes the test fail. The pictures are 7 wide but only 4 or 5 apart, so they overlap and are
  // drawn in the order 1 to 4.
  const int offsets[4][2] = {{0, 0}, {4, -1}, {9, -1}, {13, 0}};
  for (int k = 0; k < 4; ++k)
    g.G.SystemImage("ball" + std::to_string(k + 1))
        .Draw(expected, g.G.WellRect.Left + 60 + offsets[k][0], g.G.WellRect.Top + 113 + offsets[k][1], 0);
  EXPECT_EQ(std::memcmp(screen.Pixels(), expected.Pixels(), sizeof(TColor) * 400 * 600), 0);
}

} // namespace
