// The bonus balls: their start, the walls, the blocks and their corners, the save row, a buried ball,
// the falling piece as a paddle, the speed limits, the points per tick and the "ARKANOID bonus".
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <ostream>

#include "bonus/bonus_game.h"
#include "playfield/cluster_sprites.h"
#include "platform/numbers.h"

namespace {

// Predicts the ball's speeds by replaying the generator's draws on a copy. The formula gives
// values within 0.75 of zero; a draw closer to zero than 0.15 is raised to 0.15 with its sign
// kept, so -0.1 becomes -0.15 while 0.3 stays as drawn.
TEST(Balls, StartSpeedsAreDrawnUpToThreeQuartersAndRaisedToTheMinimumWithTheirSign) {
  TBonusGame g;
  bool seen[2][2] = {};  // [axis][positive]
  for (uint32_t seed = 1; seed <= 2000; ++seed) {
    g.G.Random.Seed(seed);
    // Has to be copied after seeding and before the ball is added, or it would replay other
    // numbers. The two declarators below are evaluated in order, so the X speed is the first draw
    // and the Y speed the second.
    TRandom copy = g.G.Random;
    const double vx = (copy.RandomReal() - 0.5) * 1.5, vy = (copy.RandomReal() - 0.5) * 1.5;
    const TBallSprite* fresh = g.G.DXSpriteEngine.Add<TBallSprite>(0, g.G, 10, 20, 1);
    for (int axis = 0; axis < 2; ++axis) {
      const double drawn = axis == 0 ? vx : vy, v = axis == 0 ? fresh->VX : fresh->VY;
      ASSERT_GE(std::fabs(v), 0.15);
      ASSERT_LT(std::fabs(v), 0.75);
      if (std::fabs(drawn) >= 0.15)
        ASSERT_EQ(v, drawn);
      else
        ASSERT_EQ(v, std::copysign(0.15, drawn));
      seen[axis][v > 0] = true;
    }
    // Clears this seed's ball away before the next one is added; fresh is not read past this
    // point.
    g.G.KillImageSprites();
    g.G.DXSpriteEngine.Dead();
  }
  // Without both signs on both axes among the seeds, the sign handling above would be only half
  // tested.
  EXPECT_TRUE(seen[0][0] && seen[0][1] && seen[1][0] && seen[1][1]);
}

TEST(Balls, TakeTheirPictureAndSizeFromTheirNumber) {
  TBonusGame g;
  for (int k = 1; k <= 4; ++k) {
    const TBallSprite* b = g.G.DXSpriteEngine.Add<TBallSprite>(0, g.G, 30, 40, k);
    // Compares addresses: the ball must point at the shared system picture, not at a copy with the
    // same pixels.
    EXPECT_EQ(b->Image, &g.G.SystemImage("ball" + std::to_string(k)));
    EXPECT_EQ(b->Number, k);
    EXPECT_EQ(b->Width, 7);
    EXPECT_EQ(b->Height, 7);
    EXPECT_EQ(b->X, 30);
    EXPECT_EQ(b->Y, 40);
  }
}

TEST(Balls, DrawTheirPictureAtTheirRoundedPositionInTheWell) {
  TBonusGame g;
  TSurface& screen = *g.G.DXSpriteEngine.SurfacePtr();
  screen.Fill(0);
  g.Ball(50.5, 100.6, 0, 0, 3)->Render();
  TSurface expected(screen.Width(), screen.Height(), 0);
  // 50.5 rounds to the even 50.
  g.G.SystemImage("ball3").Draw(expected, g.G.WellRect.Left + 50, g.G.WellRect.Top + 101, 0);
  // The whole frame is compared, so a pixel drawn anywhere outside the ball's picture fails the
  // test as well.
  EXPECT_EQ(std::memcmp(screen.Pixels(), expected.Pixels(), sizeof(TColor) * 400 * 600), 0);
}

// One Advance call: the start position and speed, the lag, and the state and sound expected
// afterwards. In free flight the ball moves by speed times lag: 100 + 0.5 * 4 = 102.
struct TMotionCase {
  const char* Name;
  double X, Y, VX, VY;
  int Lag;
  double EndX, EndY, EndVX, EndVY;
  const char* Sound;  // "" for none
};
// GoogleTest prints a parameter through this operator; without it a failure would show the raw
// bytes of the struct.
std::ostream& operator<<(std::ostream& o, const TMotionCase& c) { return o << c.Name; }

class BallMotion : public testing::TestWithParam<TMotionCase> {};

// The well is empty here, so its edges alone can turn the ball. A bounce sets the position to the
// edge and reverses the speed on that axis, while the other axis still moves normally.
TEST_P(BallMotion, MovesOrBouncesInsteadOfMoving) {
  const TMotionCase& c = GetParam();
  TBonusGame g;
  TBallSprite* b = g.Ball(c.X, c.Y, c.VX, c.VY);
  b->Advance(c.Lag);
  EXPECT_DOUBLE_EQ(b->X, c.EndX);
  EXPECT_DOUBLE_EQ(b->Y, c.EndY);
  EXPECT_DOUBLE_EQ(b->VX, c.EndVX);
  EXPECT_DOUBLE_EQ(b->VY, c.EndVY);
  // The complete list is compared, so a second sound in the same tick fails too.
  const std::vector<std::string> sounds = g.T.PlayedNames();
  if (*c.Sound)
    EXPECT_EQ(sounds, std::vector<std::string>{c.Sound});
  else
    EXPECT_TRUE(sounds.empty());
  EXPECT_FALSE(b->IsDead());
  EXPECT_EQ(g.G.Score, 0);
}

// Ten columns and 24 rows of 20 pixels make a well of 200 by 480; less the ball's 7 pixels, X ends
// at 193 and Y at 473. RightWall would reach 193.3 and is put at 193. The floor turns only a ball
// moving down: one already below it and rising just moves on.
INSTANTIATE_TEST_SUITE_P(
    Balls, BallMotion,
    testing::Values(
        TMotionCase{"FreeFlight", 100, 200, 0.5, -0.25, 4, 102, 199, 0.5, -0.25, ""},
        TMotionCase{"LeftWall", 0.3, 200, -0.5, 0.25, 1, 0, 200.25, 0.5, 0.25, "blockdownhit"},
        TMotionCase{"RightWall", 192.8, 200, 0.5, 0.25, 1, 193, 200.25, -0.5, 0.25, "blockdownhit"},
        TMotionCase{"Floor", 100, 472.6, 0.25, 0.5, 1, 100.25, 473, 0.25, -0.5, "blockdownhit"},
        // The left wall is tested with one lag unit's travel: a long tick carries the ball past it.
        TMotionCase{"LongTickPastTheLeftWall", 1, 200, -0.75, 0.25, 4, -2, 201, -0.75, 0.25, ""},
        // Pushed out of the grid, the ball finds nothing to break outside it and comes back.
        TMotionCase{"PastTheRightWall", 202, 100, 0.25, 0.25, 1, 193, 100.25, -0.25, 0.25, "blockdownhit"},
        TMotionCase{"BelowTheFloor", 100, 485, 0.25, 0.5, 1, 100.25, 473, 0.25, -0.5, "blockdownhit"},
        TMotionCase{"BelowTheFloorMovingUp", 100, 485, 0.25, -0.5, 1, 100.25, 484.5, 0.25, -0.5, ""},
        TMotionCase{"FarLeftAfterALongTick", 10, 200, -1.1, 0.25, 100, -100, 225, -1.1, 0.25, ""}),
    [](const testing::TestParamInfo<TMotionCase>& i) { return std::string(i.param.Name); });

TEST(Balls, FindNothingToBreakOutsideTheGridEvenNextToBlocksAtItsEdges) {
  TBonusGame g;
  // Full top and bottom rows and edge columns: a ball pushed outside must not take them for its cells.
  for (int r = 0; r < 24; ++r) g.G.Playfield->Cells[0][r] = g.G.Playfield->Cells[9][r] = 4;
  // The four corner cells are written by both loops, which matters for the count below.
  for (int c = 0; c < 10; ++c) g.G.Playfield->Cells[c][0] = g.G.Playfield->Cells[c][23] = 4;
  g.Ball(-60, 200, -0.5, 0.25)->Advance(1);
  g.Ball(205, 200, 0.5, 0.25)->Advance(1);
  // After its move the ball's centre is near y 493, in row 24, one past the last row.
  g.Ball(100, 490, 0.25, -0.5)->Advance(1);
  int blocks = 0;
  for (int c = 0; c < 10; ++c)
    for (int r = 0; r < 24; ++r) blocks += g.Cell(c, r) != 0;
  // Two full rows give 20 blocks; the two edge columns add the 22 rows between them, 44 more.
  EXPECT_EQ(blocks, 20 + 44);
  EXPECT_EQ(g.G.Score, 0);
  // Two wall bounces and no dig: nothing outside counted as a buried block.
  EXPECT_EQ(g.T.PlayedNames(), (std::vector<std::string>{"blockdownhit", "blockdownhit"}));
}

// The tick decides by the Y it starts from. From 3, ten ticks of -1 bring the ball to -7, still
// alive; the eleventh starts at -7, with the ball wholly above the well, and ends it.
TEST(Balls, LeaveTheWellThroughAnEmptySlotOnceAboveTheirOwnHeight) {
  TBonusGame g;
  TBallSprite* b = g.Ball(43, 3, 0, -1);
  int ticks = 0;
  while (!b->IsDead() && ticks < 100) {
    const double before = b->Y;
    b->Advance(1);
    ++ticks;
    if (b->IsDead())
      EXPECT_LE(before, -7);
    else
      EXPECT_GT(before, -7);
  }
  EXPECT_TRUE(b->IsDead());
  EXPECT_EQ(ticks, 11);
}

// Each bounce takes one from the strength of the slot above the ball. SaveCount counts slots that
// still have strength, not the strength itself, so it drops only when a slot reaches 0.
TEST(Balls, BounceTwiceUnderASaveOfStrengthTwoThenEscapeThroughTheEmptiedSlot) {
  TBonusGame g;
  const int brick = g.G.Image("brick").Height();
  ASSERT_EQ(brick, 10);
  g.G.Saves[2] = 2;
  g.G.Saves[7] = 3;
  g.G.SaveCount = 2;
  // Blocks below the ball send it back up after each bounce off the brick.
  g.G.Playfield->Cells[2][1] = 3;
  // Two blocks are needed because there are two bounces: the first returns the ball to the brick
  // for its second bounce, the other sends it up through the slot that is then empty.
  g.G.Playfield->Cells[2][2] = 3;
  TBallSprite* b = g.Ball(43, 12, 0, -1);
  std::vector<std::pair<int, int>> slotAndCount;
  // The tick limit keeps a ball that never escapes from hanging the test.
  for (int tick = 0; tick < 200 && !b->IsDead(); ++tick) {
    const int before = g.G.Saves[2];
    b->Advance(1);
    if (g.G.Saves[2] != before) {
      slotAndCount.push_back({g.G.Saves[2], g.G.SaveCount});
      // The bounce puts the ball exactly at the brick's lower edge, wherever the tick would have
      // taken it.
      EXPECT_EQ(b->Y, brick);
      EXPECT_GT(b->VY, 0);
    }
    if (b->IsDead()) {
      EXPECT_EQ(g.G.Saves[2], 0);
    }
  }
  EXPECT_TRUE(b->IsDead());
  // The pairs are strength left and slots left: 2 to 1 keeps both slots, 1 to 0 leaves slot 7
  // alone.
  EXPECT_EQ(slotAndCount, (std::vector<std::pair<int, int>>{{1, 2}, {0, 1}}));
  EXPECT_EQ(g.G.Saves[7], 3);
  EXPECT_EQ(g.Cell(2, 1), 0);
  EXPECT_EQ(g.Cell(2, 2), 0);
}

// Every real slot holds a save and the ball is within the brick's height, so taking any slot for
// its own would show as a lost strength or a bounce.
TEST(Balls, SlotsBeyondTheTenthDoNotExist) {
  TBonusGame g;
  g.G.Saves.fill(1);
  g.G.SaveCount = 10;
  // Centre at x = 202: column 10, over no slot.
  TBallSprite* b = g.Ball(199, 2, 0, -1);
  b->Advance(1);
  EXPECT_EQ(g.G.SaveCount, 10);
  for (int32_t s : g.G.Saves) EXPECT_EQ(s, 1);
  EXPECT_DOUBLE_EQ(b->Y, 1);
  EXPECT_DOUBLE_EQ(b->VY, -1);
}

// Col and Row place the single block in the well; Broken says whether the ball takes it or flies
// on.
struct TCornerCase {
  const char* Name;
  double X, Y, VX, VY;
  int Col, Row;
  bool Broken;
};
std::ostream& operator<<(std::ostream& o, const TCornerCase& c) { return o << c.Name; }

class BallCorner : public testing::TestWithParam<TCornerCase> {};

// The block lies diagonally ahead, beside a corner of the ball but not its centre. RightAndDown
// moves the right edge from 39 to 40, into column 2, while the lower edge is in row 10. The
// leftward cases enter column 1 in the same way, yet leave the block whole.
TEST_P(BallCorner, OnlyARightwardBallBreaksTheBlockAtItsCorner) {
  const TCornerCase& c = GetParam();
  TBonusGame g;
  g.G.Playfield->Cells[c.Col][c.Row] = 5;
  TBallSprite* b = g.Ball(c.X, c.Y, c.VX, c.VY);
  b->Advance(1);
  EXPECT_EQ(g.Cell(c.Col, c.Row), c.Broken ? 0 : 5);
  EXPECT_EQ(g.G.Score, c.Broken ? 15 : 0);
  if (c.Broken) {
    // A broken block counts as a hit from the side: the ball is set flush against the column's
    // left edge, 2 * 20 - 7 = 33.
    EXPECT_DOUBLE_EQ(b->X, c.Col * 20 - 7);
    EXPECT_DOUBLE_EQ(b->VX, -c.VX);
    EXPECT_EQ(g.T.PlayedNames(), std::vector<std::string>{"dig"});
  } else {
    EXPECT_DOUBLE_EQ(b->X, c.X + c.VX);
    EXPECT_DOUBLE_EQ(b->VX, c.VX);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Balls, BallCorner,
    testing::Values(
        // Centre in row 9, lower edge in row 10.
        TCornerCase{"RightAndDown", 32, 195, 1, 0.5, 2, 10, true},
        TCornerCase{"LeftAndDown", 40.4, 195, -1, 0.5, 1, 10, false},
        // Centre in row 10, upper edge in row 9.
        TCornerCase{"RightAndUp", 32, 197, 1, -0.5, 2, 9, true},
        TCornerCase{"LeftAndUp", 40.4, 197, -1, -0.5, 1, 9, false}),
    [](const testing::TestParamInfo<TCornerCase>& i) { return std::string(i.param.Name); });

// The ball ends flush with the side it hit. Going left from 40.4 it would reach 39.4, inside
// column 1, and is put back at 40; going down, its lower edge rests on y 200, so Y is 193.
TEST(Balls, BreakTheBlockTheyRunIntoOnEachSide) {
  struct TCase {
    double X, Y, VX, VY;
    int Col, Row;
    double EndX, EndY;
  };
  for (const TCase& c : {TCase{32, 206, 1, 0, 2, 10, 33, 206}, TCase{40.4, 206, -1, 0, 1, 10, 40, 206},
                         TCase{106, 192, 0, 1, 5, 10, 106, 193}, TCase{106, 220.4, 0, -1, 5, 10, 106, 220}}) {
    TBonusGame g;
    g.G.Playfield->Cells[c.Col][c.Row] = 2;
    TBallSprite* b = g.Ball(c.X, c.Y, c.VX, c.VY);
    b->Advance(1);
    EXPECT_EQ(g.Cell(c.Col, c.Row), 0) << c.Col << "," << c.Row;
    EXPECT_DOUBLE_EQ(b->X, c.EndX);
    EXPECT_DOUBLE_EQ(b->Y, c.EndY);
    EXPECT_DOUBLE_EQ(b->VX, -c.VX);
    // For the axis at rest this expects -0.0, which compares equal to 0.0.
    EXPECT_DOUBLE_EQ(b->VY, -c.VY);
    EXPECT_EQ(g.G.Score, 15);
  }
}

// The buried block breaks without turning the ball: position and speed go on as in free flight,
// and the block leaves four cluster sprites.
TEST(Balls, ShatterABlockThatCameToRestOnTheirCentreWithADigAndNoPoints) {
  TBonusGame g;
  // Centre (46, 206): column 2, row 10.
  g.G.Playfield->Cells[2][10] = 6;
  TBallSprite* b = g.Ball(43, 203, 0.15, 0.15);
  b->Advance(1);
  EXPECT_EQ(g.Cell(2, 10), 0);
  EXPECT_EQ(g.T.PlayedNames(), std::vector<std::string>{"dig"});
  EXPECT_EQ(g.G.Score, 0);
  EXPECT_DOUBLE_EQ(b->X, 43.15);
  EXPECT_DOUBLE_EQ(b->Y, 203.15);
  EXPECT_EQ(g.Alive<TBlockClusterSprite>(), 4);
}

// One step takes the right edge to x 40 and the lower edge to y 20, so the ball meets the block
// beside it, the one below and the one on the diagonal together. Both speeds turn once.
TEST(Balls, ThreeBlocksBrokenInOneTickScoreFifteenOnce) {
  TBonusGame g;
  g.G.ChainLevel = 2;
  for (auto [c, r] : {std::pair{2, 0}, std::pair{1, 1}, std::pair{2, 1}}) g.G.Playfield->Cells[c][r] = 1;
  TBallSprite* b = g.Ball(32, 12, 1, 1);
  b->Advance(1);
  EXPECT_EQ(g.Cell(2, 0), 0);
  EXPECT_EQ(g.Cell(1, 1), 0);
  EXPECT_EQ(g.Cell(2, 1), 0);
  // 15 points times the chain level, credited once.
  EXPECT_EQ(g.G.Score, 30);
  EXPECT_EQ(g.T.PlayedNames(), std::vector<std::string>{"dig"});
  EXPECT_DOUBLE_EQ(b->X, 33);
  EXPECT_DOUBLE_EQ(b->Y, 13);
  EXPECT_DOUBLE_EQ(b->VX, -1);
  EXPECT_DOUBLE_EQ(b->VY, -1);
  EXPECT_TRUE(g.Pops().empty());
}

// Sends a fresh ball into the block at (col, row) from its left.
void HitFromLeft(TBonusGame& g, int col, int row) {
  // Starts the right edge one pixel short of the column, so a single step touches it, and keeps
  // the ball's full height inside the row. The column to the left must be empty.
  TBallSprite* b = g.Ball(col * 20 - 8, row * 20 + 6, 1, 0);
  b->Advance(1);
  // A failed ASSERT returns from this helper only; the calling test goes on.
  ASSERT_EQ(g.Cell(col, row), 0);
}

TEST(Balls, ArkanoidBonusComesOnceWhenAHitFindsTheRepaintedSumBelowTheLimit) {
  TBonusGame g;
  for (int c : {2, 4, 6}) g.G.Playfield->Cells[c][10] = 3;
  for (int c = 0; c < 10; ++c) g.G.Playfield->Cells[c][23] = 5;
  g.G.Playfield->Redraw();
  // Three blocks of 3 and ten of 5: 9 + 50 = 59.
  ASSERT_EQ(g.G.Playfield->GetTotal(), 59);
  // The comparison is strict, so a sum equal to the limit earns nothing.
  g.G.BallBonusLimit = 59;
  // The sum the balls compare is the one of the last repaint: this hit still finds 59.
  HitFromLeft(g, 2, 10);
  EXPECT_EQ(g.BonusCount("ARKANOID bonus"), 0);
  EXPECT_EQ(g.G.BallBonusLimit, 59);
  // Brings the compared sum down to 56, below the limit, for the next hit.
  g.G.Playfield->Redraw();
  HitFromLeft(g, 4, 10);
  EXPECT_EQ(g.BonusCount("ARKANOID bonus"), 1);
  // Paying the bonus clears the limit; no sum of blocks falls below 0, so the third hit cannot
  // earn it again.
  EXPECT_EQ(g.G.BallBonusLimit, 0);
  g.G.Playfield->Redraw();
  HitFromLeft(g, 6, 10);
  ASSERT_EQ(g.G.Bonuses.size(), 1u);
  EXPECT_EQ(g.G.Bonuses[0].Name, "ARKANOID bonus");
  EXPECT_EQ(g.G.Bonuses[0].Value, 10000);
  EXPECT_EQ(g.G.Bonuses[0].Count, 1);
  EXPECT_EQ(g.Messages(), std::vector<std::string>{"ARKANOID bonus"});
  // Three hits at 15 points: the 10000 stays in the bonus entry and is not part of the score here.
  EXPECT_EQ(g.G.Score, 45);
}

struct TPaddleCase {
  const char* Name;
  double BallX, BallVX;
  PieceState State;
  BlockKind Kind;
  TGameState GameState;
  double EndX, EndVX;
};
std::ostream& operator<<(std::ostream& o, const TPaddleCase& c) { return o << c.Name; }

class BallPaddleSide : public testing::TestWithParam<TPaddleCase> {};

// A side bounce leaves the ball two pixels clear of the block: 100 - 7 - 2 = 91 on the left, 120 +
// 2 = 122 on the right. Y moves on as usual.
TEST_P(BallPaddleSide, APieceSlidingIntoTheBallKicksItOnLimitedToTheMaximum) {
  const TPaddleCase& c = GetParam();
  TBonusGame g;
  // One block covering x 100..120, y 200..220; the ball's centre is at y 208.
  g.PieceAt(100, 200, c.State, 0.1, c.Kind);
  g.G.GameState = c.GameState;
  TBallSprite* b = g.Ball(c.BallX, 205, c.BallVX, 0.25);
  b->Advance(1);
  EXPECT_DOUBLE_EQ(b->X, c.EndX);
  EXPECT_DOUBLE_EQ(b->VX, c.EndVX);
  EXPECT_DOUBLE_EQ(b->Y, 205.25);
  // A changed sign of VX marks the rows where the piece acted as a paddle; the ghost and resolving
  // rows keep theirs and must be silent.
  const bool bounced = c.EndVX * c.BallVX < 0;
  const std::vector<std::string> expected = bounced ? std::vector<std::string>{"blockdownhit"}
                                                   : std::vector<std::string>{};
  EXPECT_EQ(g.T.PlayedNames(), expected);
  EXPECT_EQ(g.G.Score, 0);
}

// The 0.9 kick is added only when the piece slides towards the ball; a falling piece, or one
// sliding away, just reverses VX.
INSTANTIATE_TEST_SUITE_P(
    Balls, BallPaddleSide,
    testing::Values(
        // 0.5 + 0.9 = 1.4 is held to 1.1, then the bounce turns it round.
        TPaddleCase{"SlidingLeftIntoABallLimited", 95, 0.5, PieceState::MovingLeft, BlockKind::Normal,
                    TGameState::PieceInPlay, 91, -1.1},
        TPaddleCase{"SlidingLeftIntoASlowBall", 95, 0.05, PieceState::MovingLeft, BlockKind::Normal,
                    TGameState::PieceInPlay, 91, -0.95},
        TPaddleCase{"FallingPieceOnlyBounces", 95, 0.5, PieceState::Falling, BlockKind::Normal,
                    TGameState::PieceInPlay, 91, -0.5},
        TPaddleCase{"SlidingLeftAwayFromABall", 118, -0.5, PieceState::MovingLeft, BlockKind::Normal,
                    TGameState::PieceInPlay, 122, 0.5},
        TPaddleCase{"SlidingRightIntoABallLimited", 118, -0.5, PieceState::MovingRight, BlockKind::Normal,
                    TGameState::PieceInPlay, 122, 1.1},
        TPaddleCase{"GhostIsNoPaddle", 95, 0.5, PieceState::MovingLeft, BlockKind::Ghost,
                    TGameState::PieceInPlay, 95.5, 0.5},
        TPaddleCase{"NoPaddleWhileResolving", 95, 0.5, PieceState::MovingLeft, BlockKind::Normal,
                    TGameState::Resolving, 95.5, 0.5}),
    [](const testing::TestParamInfo<TPaddleCase>& i) { return std::string(i.param.Name); });

// Speed is the falling piece's own speed, which adds to the ball's only when the ball is sent
// down.
struct TPushCase {
  const char* Name;
  double BallY, BallVY, Speed;
  double EndY, EndVY;
};
std::ostream& operator<<(std::ostream& o, const TPushCase& c) { return o << c.Name; }

class BallPaddleVertical : public testing::TestWithParam<TPushCase> {};

// The ball's centre picks the case: at y 198 it is above the block and bounces up, at 220.5 it is
// below and goes down, and at 208 it is inside and gets pushed. The bounces again leave a gap of
// two pixels.
TEST_P(BallPaddleVertical, APieceBouncesTheBallOffItsTopOrBottomOrPushesItDown) {
  const TPushCase& c = GetParam();
  TBonusGame g;
  g.PieceAt(100, 200, PieceState::Falling, c.Speed);
  // Centre x 108, inside the block's columns.
  TBallSprite* b = g.Ball(105, c.BallY, 0, c.BallVY);
  b->Advance(1);
  EXPECT_DOUBLE_EQ(b->Y, c.EndY);
  EXPECT_DOUBLE_EQ(b->VY, c.EndVY);
  EXPECT_DOUBLE_EQ(b->X, 105);
  EXPECT_EQ(g.T.PlayedNames(), std::vector<std::string>{"blockdownhit"});
}

// The pushed cases use the size of VY, not its direction: 0.5 + 0.1 = 0.6 even for a rising ball,
// and 205 + 20 + 0.6 = 225.6.
INSTANTIATE_TEST_SUITE_P(
    Balls, BallPaddleVertical,
    testing::Values(TPushCase{"OffTheTop", 195, 0.5, 0.1, 191, -0.5},
                    // From below the ball goes back down faster by the piece's speed.
                    TPushCase{"OffTheBottom", 217.5, -0.5, 0.1, 222, 0.6},
                    // Inside the block: pushed 20 down at |VY| + 2.0, held to 2.2, and moved.
                    TPushCase{"PushedDownLimited", 205, 0.5, 2.0, 227.2, 2.2},
                    TPushCase{"PushedDown", 205, -0.5, 0.1, 225.6, 0.6}),
    [](const testing::TestParamInfo<TPushCase>& i) { return std::string(i.param.Name); });

TEST(Balls, APieceAboveTheWellCannotPushABallFromTheSide) {
  TBonusGame g;
  // The block spans y -20..0: its bottom edge is not below the well's top.
  g.PieceAt(100, -20, PieceState::MovingLeft);
  // The ball overlaps the block just as in the sliding cases, where it would end at 91 with a
  // kick; here it must fly on to 95.5.
  TBallSprite* b = g.Ball(95, -6, 0.5, 0.25);
  b->Advance(1);
  EXPECT_DOUBLE_EQ(b->VX, 0.5);
  EXPECT_DOUBLE_EQ(b->X, 95.5);
}

} // namespace
