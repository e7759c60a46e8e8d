// The falling piece: dealing and its random draws, start positions, rotation and kicks, sliding, the
// fast fall, the lock delay, landing and drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "app/game.h"
#include "playfield/block_sprite.h"
#include "playfield/game_contents.h"
#include "support/support.h"

namespace {

// Fixture around a started test game. SetUp pins the options, empties the well and sets speed
// level 0, so a test only states what it changes. Positions are in pixels, 20 to a cell, and
// matrices and the well are indexed column first, then row.
struct BlockSprite : ::testing::Test {
  TTestGame T;
  TGame& G = *T.Game;

  void SetUp() override {
    T.Start();
    G.ConfiguredOptions.SoundOn = true;
    // Played counts this sound by name, so its entry has to exist before a piece touches down.
    TWaveItem* item = G.DXWaveList.Find("blockdownhit");
    if (!item) item = &G.DXWaveList.Add("blockdownhit");
    item->Wave = "recording";
    std::string error;
    G.DXWaveList.Restore(*item, error);
    TGameOptions& o = G.CurrentOptions;
    o.AdvancedBlocks = true;
    o.ColorRules = true;
    o.ShapeColors = false;
    o.ColorCount = 5;
    o.ShapeCount = 19;
    o.ShapeWeights = BaseShapeWeights;
    o.SpecialBlockChance = SpecialBlockChanceOff;
    o.Difficulty = 2;
    o.GroupSize = 8;
    o.TargetShape = 1;
    o.NextPieceColored = true;
    // Sprites left from starting the game go first, so that only the pieces a test creates take
    // part.
    G.KillImageSprites();
    G.DXSpriteEngine.Dead();
    G.Playfield->Clear();
    G.SpeedLevel = 0;
  }

  // A piece of the given shape, entered into the well at its start position.
  TBlockSprite* Deal(int shape) {
    TGameOptions& o = G.CurrentOptions;
    o.ShapeWeights = {};
    o.ShapeWeights[shape] = 5;
    o.ShapeCount = 19;
    TBlockSprite* p = TBlockSprite::CreatePiece(G.DXSpriteEngine, G, false);
    p->EnterWell();
    return p;
  }

  // Puts a resting single block at column col on the floor, already announced.
  TBlockSprite* RestingBlock(int col) {
    TBlockSprite* p = Deal(8);
    p->X = p->TargetX = col * 20;
    p->Y = p->TargetY = 460;
    p->Touched = true;
    return p;
  }

  // Occupies a column from fromRow down to the floor. Fill(4, 12) leaves rows 0 to 11 open, so a
  // single block dropped there rests in row 11 with TargetY 220.
  void Fill(int col, int fromRow, int value = 8) {
    for (int r = fromRow; r < TGameContents::Rows; ++r) G.Playfield->Cells[col][r] = value;
  }

  // The count runs over the whole test, so a second touchdown shows as 2, not as another 1.
  int Played(const std::string& name) const {
    int n = 0;
    for (const std::string& s : T.PlayedNames()) n += s == name;
    return n;
  }

  // The keys stay as set until the next call, however many frames are advanced. A single press
  // therefore takes a Hold, one Advance and a Hold with nothing down.
  void Hold(bool up, bool down, bool left, bool right) { G.InputStates = {up, down, left, right}; }
};

// Upright fills column 0 over rows 0 to 3; flat fills row 0 over columns 0 to 3.
TPieceMatrix Bar(bool upright) {
  TPieceMatrix m{};
  for (int i = 0; i < 4; ++i) (upright ? m[0][i] : m[i][0]) = 1;
  return m;
}

// Compares occupancy alone, because a dealt piece carries drawn colours in its cells while Bar
// holds plain ones.
bool SameBlocks(const TPieceMatrix& a, const TPieceMatrix& b) {
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 4; ++k)
      if ((a[i][k] != 0) != (b[i][k] != 0)) return false;
  return true;
}

TEST_F(BlockSprite, ShapesStartCentredJustAboveTheWell) {
  struct Case {
    int Shape, X, TargetY;
  };
  // TargetY is minus 20 per row of height, which puts the lower edge of the piece at the top of
  // the well: the flat bar gets -20, the 2 by 2 square -40, and shape 10, three cells high, -60.
  for (const Case& c : {Case{1, 60, -20}, Case{5, 80, -40}, Case{8, 100, -20}, Case{10, 100, -60}, Case{18, 60, -40}}) {
    TBlockSprite* p = Deal(c.Shape);
    EXPECT_EQ(p->ShapeIndex, c.Shape);
    EXPECT_EQ(p->X, c.X) << "shape " << c.Shape;
    EXPECT_EQ(p->TargetX, c.X) << "shape " << c.Shape;
    EXPECT_EQ(p->TargetY, c.TargetY) << "shape " << c.Shape;
    EXPECT_EQ(p->Y, c.TargetY) << "shape " << c.Shape;
    EXPECT_EQ(p->Z(), 2);
    EXPECT_EQ(p->State, PieceState::Falling);
  }
}

TEST_F(BlockSprite, SpeedIsFixedWhenDealtFromTheSpeedLevel) {
  G.SpeedLevel = 10;
  TBlockSprite* p = Deal(3);
  // Deal has already entered the piece once. Entering it again at level 0 must leave the 0.6 from
  // level 10 alone, while a fresh deal picks up 0.1.
  G.SpeedLevel = 0;
  p->EnterWell();
  EXPECT_DOUBLE_EQ(p->Speed, 0.6);
  EXPECT_DOUBLE_EQ(Deal(3)->Speed, 0.1);
}

TEST_F(BlockSprite, EveryShapeComesBackAfterFourTurns) {
  for (int s = 1; s <= ShapeTotal; ++s) {
    TPieceMatrix m = ShapeTable[s];
    for (int i = 0; i < 4; ++i) m = TurnedMatrix(m);
    EXPECT_EQ(m, ShapeTable[s]) << "shape " << s;
  }
  // A turn is clockwise on screen: the S shape stands with its left column higher.
  TPieceMatrix upright{};
  // Column 0 holds rows 0 and 1, column 1 holds rows 1 and 2. The turned piece has to lie in the
  // top left corner of the matrix, since whole matrices are compared.
  upright[0][0] = upright[0][1] = upright[1][1] = upright[1][2] = 1;
  EXPECT_EQ(TurnedMatrix(ShapeTable[3]), upright);
}

TEST_F(BlockSprite, BarTurnsUprightOneColumnRightAndBack) {
  TBlockSprite* p = Deal(1);
  p->Y = p->TargetY = 200;
  p->Rotate();
  EXPECT_TRUE(SameBlocks(p->Shape, Bar(true)));
  // The turn shifts the piece from column 3 to column 4, nearer the middle of the flat bar. The
  // second turn has to take the same shift back, or repeated turning would make the bar wander
  // sideways.
  EXPECT_EQ(p->X, 80);
  EXPECT_EQ(p->Rotation, 1);
  p->Rotate();
  EXPECT_TRUE(SameBlocks(p->Shape, Bar(false)));
  EXPECT_EQ(p->X, 60);
  EXPECT_EQ(p->Rotation, 2);
}

TEST_F(BlockSprite, UprightBarAgainstTheRightWallDoesNotTurn) {
  TBlockSprite* p = Deal(1);
  p->Y = p->TargetY = 200;
  p->Rotate();
  // X 180 is column 9, the last one. Lying flat with the usual shift to the left, the bar would
  // need columns 8 to 11, so the turn is refused and matrix, position and turn count stay as they
  // were.
  p->X = p->TargetX = 180;
  const TPieceMatrix before = p->Shape;
  p->Rotate();
  EXPECT_EQ(p->Shape, before);
  EXPECT_EQ(p->Rotation, 1);
  EXPECT_EQ(p->X, 180);
  EXPECT_EQ(p->TargetY, 200);
}

TEST_F(BlockSprite, TurnAgainstTheStackLiftsSnapsOrIsUndone) {
  struct Case {
    int BlockRow;  // a block in column 4, where the bar stands upright over rows 10..13
    double Y;
    bool Turned;
    int TargetYAfter;
    double YAfter;
  };
  // A block in row 20 is out of reach. One in row 13 is cleared by lifting the bar a row, to rows
  // 9..12, so both heights become 180. One in row 12 still blocks the lifted bar, and the turn is
  // undone. In the last case the bar is halfway between rows at 190 and would overlap row 9, so Y
  // snaps to its target of 200.
  for (const Case& c : {Case{20, 200, true, 200, 200}, Case{13, 200, true, 180, 180}, Case{12, 200, false, 200, 200},
                        Case{9, 190, true, 200, 200}}) {
    G.Playfield->Clear();
    G.Playfield->Cells[4][c.BlockRow] = 3;
    TBlockSprite* p = Deal(1);
    p->Y = c.Y;
    p->TargetY = 200;
    p->Rotate();
    EXPECT_EQ(p->Rotation, c.Turned ? 1 : 0) << "block row " << c.BlockRow;
    EXPECT_TRUE(SameBlocks(p->Shape, Bar(c.Turned))) << "block row " << c.BlockRow;
    EXPECT_EQ(p->X, c.Turned ? 80 : 60) << "block row " << c.BlockRow;
    EXPECT_EQ(p->TargetY, c.TargetYAfter) << "block row " << c.BlockRow;
    EXPECT_DOUBLE_EQ(p->Y, c.YAfter) << "block row " << c.BlockRow;
  }
}

TEST_F(BlockSprite, CollisionCountsMarkedCellsAgainstOccupiedOnes) {
  struct Case {
    int32_t Left, Right;
    bool Collides;
  };
  TPieceMatrix m{};
  m[0][0] = 2;
  m[1][0] = 2;
  TWellCells cells{};
  // The results follow the sign of the sum of the well values under the piece: 3 and -5 give -2
  // and pass, 5 and -3 give 2 and collide. Negative values alone do not stop a piece.
  for (const Case& c : {Case{0, 0, false}, Case{3, 0, true}, Case{0, -1, false}, Case{3, -5, false},
                        Case{5, -3, true}}) {
    cells[4][10] = c.Left;
    cells[5][10] = c.Right;
    EXPECT_EQ(MatrixCollides(cells, m, 4, 10), c.Collides) << c.Left << "," << c.Right;
  }
  TWellCells empty{};
  // The piece is two cells wide. Column -1 is outside on the left, column 9 puts its second cell
  // in column 10, and row 24 is below the last row; each counts as a collision even in an empty
  // well.
  EXPECT_TRUE(MatrixCollides(empty, m, -1, 5));
  EXPECT_TRUE(MatrixCollides(empty, m, 9, 5));
  EXPECT_TRUE(MatrixCollides(empty, m, 3, 24));
  EXPECT_FALSE(MatrixCollides(empty, m, 8, -3));  // above the well is free
}

TEST_F(BlockSprite, SlidingOffALedgeFallsAndTouchesDownAgainWithTheRestOfTheDelay) {
  // A ledge over columns 0 to 4 with its top in row 12. The block comes to rest in row 11 of
  // column 4, next to the open column 5.
  for (int c = 0; c <= 4; ++c) Fill(c, 12);
  TBlockSprite* p = Deal(8);
  p->X = p->TargetX = 80;
  p->Speed = 4.0;
  Hold(false, false, false, false);
  int frames = 0;
  while (Played("blockdownhit") == 0 && frames++ < 1000) p->Advance(1);
  ASSERT_EQ(Played("blockdownhit"), 1);
  EXPECT_EQ(p->TargetY, 220);
  // Contact set the timer to 40, and ten frames of one lag unit leave 30.
  for (int i = 0; i < 10; ++i) p->Advance(1);
  EXPECT_EQ(p->LockTimer, 30);
  // One frame with the key down is enough to start the slide, which then runs to the next column
  // by itself.
  Hold(false, false, false, true);
  p->Advance(1);
  Hold(false, false, false, false);
  int leftAtContact = -1;
  while (!p->IsDead() && frames++ < 2000) {
    // Taken before the frame, because the frame that makes contact already uses up one unit of the
    // delay.
    const int before = p->LockTimer;
    p->Advance(1);
    if (leftAtContact < 0 && Played("blockdownhit") == 2) {
      leftAtContact = before;
      // Counting restarts at 1 to include the contact frame. If contact began a new delay, the
      // piece would outlast leftAtContact frames and the last comparison would fail.
      frames = 1;
    }
  }
  ASSERT_TRUE(p->IsDead());
  EXPECT_EQ(Played("blockdownhit"), 2);
  EXPECT_GT(leftAtContact, 0);
  EXPECT_LT(leftAtContact, 40);
  EXPECT_EQ(frames, leftAtContact);  // the delay went on where it stood
  EXPECT_GT(G.Playfield->Cells[5][23], 0);
}

TEST_F(BlockSprite, LockDelayRunningOutMidSlideWaitsForTheRestOfTheSlide) {
  struct Case {
    PieceState State;
    double X, TargetX;
    int LockTimer, Lag;
    double XAfter;
    int LockAfter;
  };
  // When the delay ends before the slide does, the timer is set to the pixels still to go,
  // rounded. From 85, five units at 0.9 reach 89.5, leaving 10.5, which becomes 10. From 81.2, one
  // unit reaches 80.3, leaving 0.3, which becomes 0.
  for (const Case& c : {Case{PieceState::MovingRight, 85, 100, 5, 5, 89.5, 10},
                        Case{PieceState::MovingLeft, 81.2, 80, 1, 1, 80.3, 0}}) {
    TBlockSprite* p = RestingBlock(4);
    p->State = c.State;
    p->X = c.X;
    p->TargetX = c.TargetX;
    p->LockTimer = c.LockTimer;
    Hold(false, false, false, false);
    p->Advance(c.Lag);
    EXPECT_NEAR(p->X, c.XAfter, 1e-9);
    EXPECT_EQ(p->LockTimer, c.LockAfter);
    EXPECT_FALSE(p->IsDead());
    int frames = 0;
    while (!p->IsDead() && frames < 200) {
      p->Advance(1);
      ++frames;
    }
    EXPECT_TRUE(p->IsDead());
    // The piece must be stamped in the column it was sliding to, 5 for the first case and 4 for
    // the second, not in the one it was leaving.
    EXPECT_GT(G.Playfield->Cells[static_cast<int>(c.TargetX) / 20][23], 0);
    // A delay that rounds to 0 starts a full one once the slide is done.
    if (c.LockAfter == 0) {
      // One frame finishes the slide and sets the timer to 40; forty more run it down.
      EXPECT_EQ(frames, 41);
    }
    G.Playfield->Clear();
  }
}

TEST_F(BlockSprite, RestingPieceLandsAfterFortyLagUnits) {
  TBlockSprite* p = Deal(5);
  p->Speed = 20;
  Hold(false, false, false, false);
  int lag = 0;
  // LockTimer stays 0 during the fall, so the first non-zero value marks the frame of contact. The
  // limit of 500 keeps a piece that fails to rest from hanging the test.
  while (p->LockTimer == 0 && lag < 500) {
    p->Advance(1);
    ++lag;
  }
  EXPECT_EQ(p->LockTimer, 40);
  // The delay is tested on both sides of its end: 39 units leave the piece alive and the 40th
  // lands it. As the square is two cells high, it fills rows 22 and 23.
  for (int i = 0; i < 39; ++i) p->Advance(1);
  EXPECT_FALSE(p->IsDead());
  p->Advance(1);
  EXPECT_TRUE(p->IsDead());
  EXPECT_GT(G.Playfield->Cells[4][22], 0);
  EXPECT_GT(G.Playfield->Cells[5][23], 0);
}

TEST_F(BlockSprite, DownHeldOnceKeepsTheFastFall) {
  TBlockSprite* p = Deal(3);
  Hold(false, true, false, false);
  p->Advance(1);
  EXPECT_DOUBLE_EQ(p->Speed, 2.0);
  Hold(false, false, false, false);
  const double y = p->Y;
  // Three units at speed 2.0 give 6 pixels. At the dealt speed of 0.1 they would give only 0.3, so
  // this shows that letting go of the key does not slow the piece.
  p->Advance(3);
  EXPECT_DOUBLE_EQ(p->Speed, 2.0);
  EXPECT_DOUBLE_EQ(p->Y, y + 6);
}

TEST_F(BlockSprite, BothSidesHeldStayInTheColumn) {
  TBlockSprite* p = Deal(3);
  Hold(false, false, true, true);
  // These 100 lag units move the piece down only 10 pixels at speed 0.1, so it is still falling
  // and nothing but the keys could change its column or state.
  for (int i = 0; i < 50; ++i) p->Advance(2);
  EXPECT_EQ(p->X, 80);
  EXPECT_EQ(p->State, PieceState::Falling);
}

TEST_F(BlockSprite, HeldSideSlidesAtPointNinePixelsPerLagUnitAndRepeats) {
  TBlockSprite* p = Deal(8);
  // Without vertical speed the piece cannot come to rest, and sideways motion is measured alone.
  p->Speed = 0;
  Hold(false, false, false, true);
  p->Advance(10);
  EXPECT_EQ(p->State, PieceState::MovingRight);
  EXPECT_DOUBLE_EQ(p->X, 109);
  EXPECT_EQ(p->TargetX, 120);
  p->Advance(10);
  EXPECT_DOUBLE_EQ(p->X, 118);
  // Three units would carry the piece 2.7 pixels, to 120.7. It stops exactly at the target
  // instead, and the excess is not carried into the next cell.
  p->Advance(3);  // reaches 120 and, still held, starts the next cell in the next frame
  EXPECT_EQ(p->X, 120);
  EXPECT_EQ(p->TargetX, 120);
  EXPECT_EQ(p->State, PieceState::Falling);
  p->Advance(1);
  EXPECT_EQ(p->TargetX, 140);
  Hold(false, false, false, false);
  for (int i = 0; i < 30; ++i) p->Advance(1);  // releasing does not stop the slide under way
  EXPECT_EQ(p->X, 140);
  EXPECT_EQ(p->State, PieceState::Falling);
}

TEST_F(BlockSprite, HeldRotationRepeatsEveryFortyLagUnits) {
  TBlockSprite* p = Deal(2);
  p->Y = p->TargetY = 100;
  p->Speed = 0;
  Hold(true, false, false, false);
  p->Advance(5);
  EXPECT_EQ(p->Rotation, 1);
  // These frames bring the time since the first turn to 35 units, one step short of the repeat.
  // The next five complete the 40.
  for (int i = 0; i < 7; ++i) p->Advance(5);
  EXPECT_EQ(p->Rotation, 1);
  p->Advance(5);
  EXPECT_EQ(p->Rotation, 2);
  // A single frame with the key up ends the wait, so the next press turns at once instead of after
  // another 40 units.
  Hold(false, false, false, false);
  p->Advance(5);
  Hold(true, false, false, false);
  p->Advance(5);
  EXPECT_EQ(p->Rotation, 3);
}

TEST_F(BlockSprite, AtMostOneRowBoundaryPerFrame) {
  TBlockSprite* p = Deal(8);
  p->Speed = 2.0;
  p->Advance(50);  // 100 pixels in one frame
  // Y covers the whole 100 pixels, from -20 to 80, but the target row takes one step, from -20 to
  // 0. The next frame brings the next step, so a long frame cannot make the target skip a row.
  EXPECT_EQ(p->TargetY, 0);
  EXPECT_DOUBLE_EQ(p->Y, 80);
  p->Advance(1);
  EXPECT_EQ(p->TargetY, 20);
}

TEST_F(BlockSprite, ComingToRestAboveTheWellEndsTheGame) {
  // Column 5, where the single block starts, is full to the top, so the piece comes to rest at -20
  // without entering the well.
  Fill(5, 0);
  G.GameState = TGameState::PieceInPlay;
  TBlockSprite* p = Deal(8);
  // Ending the game has to clear this pointer too, since the engine frees dead sprites. The score
  // must stay 0: a piece that stops above the well earns nothing.
  G.CurrentPiece = p;
  Hold(false, true, false, false);
  for (int i = 0; i < 100 && !p->IsDead(); ++i) p->Advance(5);
  EXPECT_TRUE(p->IsDead());
  EXPECT_EQ(G.GameState, TGameState::GameOver);
  EXPECT_EQ(G.CurrentPiece, nullptr);
  EXPECT_EQ(G.Score, 0);
}

TEST_F(BlockSprite, LandingStampsAndCreditsTheColours) {
  struct Case {
    bool ColorRules;
    int Points;
  };
  // Points is read only when the colour rules are off, where the square earns a flat 16. With them
  // on, the expected score is the sum of its four cell values, so colours 1, 2, 3 and 5 would give
  // 11.
  for (const Case& c : {Case{true, 0}, Case{false, 16}}) {
    G.CurrentOptions.ColorRules = c.ColorRules;
    G.Score = 0;
    TBlockSprite* p = Deal(5);
    // The matrix is copied before landing, so the expected score and cells do not depend on what
    // Land leaves in the piece.
    const TPieceMatrix m = p->Shape;
    const int expected = c.ColorRules ? m[0][0] + m[0][1] + m[1][0] + m[1][1] : c.Points;
    p->X = p->TargetX = 0;
    p->Y = p->TargetY = 440;
    p->Land();
    EXPECT_TRUE(p->IsDead());
    EXPECT_EQ(G.Score, expected);
    EXPECT_EQ(G.Playfield->Cells[0][22], m[0][0]);
    EXPECT_EQ(G.Playfield->Cells[1][23], m[1][1]);
    EXPECT_EQ(G.GameState, TGameState::Resolving);
    G.Playfield->Clear();
  }
}

TEST_F(BlockSprite, LandingHandsItsExtentToTheRowRule) {
  // Two rows completed by a piece two cells high earn a save; the same two rows by one three high do not.
  struct Case {
    int Shape, Y;
    int Saves;
  };
  // Y 440 puts the square in rows 22 and 23, and Y 420 puts the three cells of shape 10 in rows 21
  // to 23. Both lower edges meet the floor.
  for (const Case& c : {Case{5, 440, 1}, Case{10, 420, 0}}) {
    G.CurrentOptions.SpecialBlockChance = SpecialBlockChanceOn;
    G.CurrentOptions.MaxSaves = 8;
    G.SaveCount = 0;
    // The save from the first case would otherwise still be counted in the second.
    G.Saves.fill(0);
    G.Playfield->Clear();
    for (int col = 2; col < 10; ++col) Fill(col, 22);
    // The square fills columns 0 and 1 itself. Shape 10 fills only column 0, so column 1 is filled
    // beforehand, and both pieces complete the same two rows. Only the height of the piece
    // differs.
    if (c.Shape == 10) Fill(1, 22);
    TBlockSprite* p = Deal(c.Shape);
    p->X = p->TargetX = 0;
    p->Y = p->TargetY = c.Y;
    p->Land();
    EXPECT_EQ(G.SaveCount, c.Saves) << "shape " << c.Shape;
  }
}

TEST_F(BlockSprite, GhostSinksThroughTheStackIntoACoveredHole) {
  G.CurrentOptions.SpecialBlockChance = SpecialBlockChanceOn;
  G.CurrentOptions.MaxSaves = 8;
  // The filled cells end at row 15, leaving rows 16 to 23 open beneath them. That is the covered
  // hole the ghost looks for when it meets the stack in row 9.
  for (int r = 10; r <= 15; ++r) G.Playfield->Cells[4][r] = 8;
  TBlockSprite* p = Deal(8);
  // The kind is set after dealing, so the test does not depend on the random draw for ghosts.
  p->Kind = BlockKind::Ghost;
  p->X = p->TargetX = 80;
  p->Speed = 4.0;
  Hold(false, false, false, false);
  int frames = 0;
  while (p->State != PieceState::Sinking && frames++ < 500) p->Advance(1);
  ASSERT_EQ(p->State, PieceState::Sinking);
  // The target jumps to the deepest free row, 23, past the filled cells. Sinking has its own speed
  // of 1.0 in place of the 4.0 set above, and the save is earned here, before the piece lands.
  EXPECT_EQ(p->TargetY, 460);
  EXPECT_DOUBLE_EQ(p->Speed, 1.0);
  EXPECT_EQ(G.SaveCount, 1);
  EXPECT_TRUE(G.Underground);
  // The landing sound waits for the end of the sinking, where it is played once.
  EXPECT_EQ(Played("blockdownhit"), 0);
  Hold(true, true, true, false);  // no input while sinking
  while (!p->IsDead() && frames++ < 1000) p->Advance(1);
  ASSERT_TRUE(p->IsDead());
  EXPECT_EQ(p->X, 80);
  EXPECT_EQ(G.Playfield->Cells[4][23], p->Shape[0][0]);
  EXPECT_EQ(Played("blockdownhit"), 1);
}

TEST_F(BlockSprite, GhostWithNoHoleBelowRestsAsAnOrdinaryPiece) {
  G.CurrentOptions.SpecialBlockChance = SpecialBlockChanceOn;
  G.CurrentOptions.MaxSaves = 8;
  // The column is solid from row 12 to the floor, so there is no open cell under the stack to sink
  // into.
  Fill(4, 12);
  TBlockSprite* p = Deal(8);
  p->Kind = BlockKind::Ghost;
  p->X = p->TargetX = 80;
  p->Speed = 4.0;
  Hold(false, false, false, false);
  int frames = 0;
  while (p->Kind == BlockKind::Ghost && frames++ < 500) p->Advance(1);
  EXPECT_EQ(p->Kind, BlockKind::Normal);
  // The frame that turns the ghost into a normal piece does not announce contact. The following
  // frame does, and starts the full delay of 40.
  EXPECT_EQ(Played("blockdownhit"), 0);
  p->Advance(1);
  EXPECT_EQ(Played("blockdownhit"), 1);
  EXPECT_EQ(p->LockTimer, 40);
  for (int i = 0; i < 40; ++i) p->Advance(1);
  EXPECT_TRUE(p->IsDead());
  EXPECT_EQ(G.SaveCount, 0);
  EXPECT_FALSE(G.Underground);
  EXPECT_GT(G.Playfield->Cells[4][11], 0);
}

// ---- dealing --------------------------------------------------------------------------------------

// The draws of a normal piece, replayed on a twin generator in the order the rules give them.
TEST_F(BlockSprite, NormalPieceDrawsInOrderSpecialShapeColoursGhost) {
  TGameOptions& o = G.CurrentOptions;
  o.SpecialBlockChance = SpecialBlockChanceOn;
  o.ShapeCount = 15;
  o.ShapeWeights = BaseShapeWeights;
  for (uint32_t seed : {1u, 7u, 99u, 12345u, 777777u}) {
    G.Random.Seed(seed);
    // The twin starts from the same seed and repeats the draws the piece should take. A draw that
    // is missing, added or out of order puts the two out of step, which the comparison at the end
    // of the loop shows.
    TRandom twin(seed);
    TBlockSprite* p = TBlockSprite::CreatePiece(G.DXSpriteEngine, G, false);
    const double u = twin.RandomReal();
    // Leaving early is harmless, as the next round seeds both generators again.
    if (u < 0.05) continue;  // a special block; the next test covers those
    int total = 0;
    for (int i = 1; i <= 15; ++i) total += o.ShapeWeights[i];
    const int c = 1 + twin.RandomInt(total);
    int shape = 15;
    // Here a is the first ticket of shape i, which owns as many tickets as its weight. With
    // weights 5 and 3, tickets 1 to 5 would give shape 1 and 6 to 8 shape 2. If no earlier shape
    // matches, the last one, 15, stands.
    for (int i = 1, a = 1; i < 15; a += o.ShapeWeights[i], ++i)
      if (a <= c && c < a + o.ShapeWeights[i]) shape = i;
    EXPECT_EQ(p->ShapeIndex, shape);
    for (int i = 0; i < 4; ++i)
      for (int k = 0; k < 4; ++k)
        if (ShapeTable[shape][i][k]) {
          // Only occupied cells draw a colour, column by column from top to bottom. Walking the
          // matrix by rows would pair the draws with the wrong cells.
          EXPECT_EQ(p->Shape[i][k], 1 + twin.RandomInt(5)) << "seed " << seed;
        }
    const bool ghost = twin.RandomReal() <= 0.05;
    EXPECT_EQ(p->Kind, ghost ? BlockKind::Ghost : BlockKind::Normal);
    EXPECT_EQ(G.Random.RandomReal(), twin.RandomReal()) << "both generators in step";
  }
}

TEST_F(BlockSprite, SpecialBlockDrawsKindThenSurpriseOutcome) {
  TGameOptions& o = G.CurrentOptions;
  o.SpecialBlockChance = 1.0;
  // TopRow counts from the top, so 20 is a low stack. Over a high one a drop virus would be
  // replaced, and the bands below would not hold.
  G.TopRow = 20;
  std::map<BlockKind, int> kinds;
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    G.Random.Seed(seed);
    TRandom twin(seed);
    TBlockSprite* p = TBlockSprite::CreatePiece(G.DXSpriteEngine, G, false);
    // This draw decides whether the piece is special. At a chance of 1.0 its value does not
    // matter, but it has to be taken to stay in step.
    twin.RandomReal();
    const double v = twin.RandomReal();
    // The bounds belong to the lower band: exactly 0.85 is a Pusher, not a Digger.
    const BlockKind k = v > 0.85  ? BlockKind::Digger
                        : v > 0.7 ? BlockKind::Pusher
                        : v > 0.6 ? BlockKind::DropVirus
                        : v > 0.5 ? BlockKind::GreyVirus
                        : v > 0.4 ? BlockKind::DiscoVirus
                        : v > 0.2 ? BlockKind::Bomb
                                  : BlockKind::Surprise;
    EXPECT_EQ(p->Kind, k);
    ++kinds[k];
    EXPECT_EQ(p->ShapeIndex, -1);
    EXPECT_EQ(p->Shape[0][0], 8);
    EXPECT_EQ(p->X, 100);
    EXPECT_EQ(p->TargetY, -20);
    if (k == BlockKind::Surprise) {
      // Cutting off the fraction gives outcomes 0 to 10; a draw of 0.75 becomes 8.25 and so 8. The
      // other kinds take no third draw.
      const int outcome = static_cast<int>(twin.RandomReal() * 11);
      EXPECT_EQ(p->SurpriseOutcome, outcome);
    }
    EXPECT_EQ(G.Random.RandomReal(), twin.RandomReal());
  }
  EXPECT_GE(kinds.size(), 6u);
}

TEST_F(BlockSprite, DropVirusGivesWayToASurpriseOverAHighStack) {
  struct Case {
    int Difficulty, TopRow;
    bool Replaced;
  };
  G.CurrentOptions.SpecialBlockChance = 1.0;
  // Seed whose kind draw falls in the drop virus band.
  uint32_t seed = 0;
  // Looks for a fitting seed instead of fixing one, with 0 meaning none found yet. The first draw
  // of each trial is the special block draw and is skipped.
  for (uint32_t s = 1; s < 1000 && !seed; ++s) {
    TRandom r(s);
    r.RandomReal();
    const double v = r.RandomReal();
    if (v > 0.6 && v <= 0.7) seed = s;
  }
  ASSERT_NE(seed, 0u);
  // Each pair straddles the limit for its difficulty: the virus is replaced when TopRow is below
  // 12, 8 or 4 for difficulty 1, 2 or 3.
  for (const Case& c : {Case{1, 11, true}, Case{1, 12, false}, Case{2, 7, true}, Case{2, 8, false},
                        Case{3, 3, true}, Case{3, 4, false}}) {
    G.CurrentOptions.Difficulty = c.Difficulty;
    G.TopRow = c.TopRow;
    G.Random.Seed(seed);
    TBlockSprite* p = TBlockSprite::CreatePiece(G.DXSpriteEngine, G, false);
    EXPECT_EQ(p->Kind, c.Replaced ? BlockKind::Surprise : BlockKind::DropVirus) << c.Difficulty << "/" << c.TopRow;
  }
}

TEST_F(BlockSprite, NewDealOutcomeBecomesPointBonusOverAHighStack) {
  uint32_t seed = 0;
  for (uint32_t s = 1; s < 5000 && !seed; ++s) {
    TRandom r(s);
    if (static_cast<int>(r.RandomReal() * 11) == 8) seed = s;
  }
  ASSERT_NE(seed, 0u);
  // Dealing takes random draws itself, so the generator is seeded only afterwards, just before
  // each DrawSurprise.
  TBlockSprite* p = Deal(8);
  // The limit here is 12 although the difficulty is 2, where the drop virus changes only below 8.
  // At 12 outcome 8 stands; at 11 it becomes 1.
  for (int top : {12, 11}) {
    G.TopRow = top;
    G.Random.Seed(seed);
    EXPECT_EQ(p->DrawSurprise(), top < 12 ? 1 : 8);
  }
}

TEST_F(BlockSprite, ForcedKindsDrawNothingButASurpriseOutcome) {
  G.Random.Seed(5);
  TRandom twin(5);
  TBlockSprite* bomb = TBlockSprite::CreateKind(G.DXSpriteEngine, G, BlockKind::Bomb, false);
  EXPECT_EQ(bomb->Kind, BlockKind::Bomb);
  EXPECT_EQ(bomb->X, 100);
  EXPECT_EQ(G.Random.RandomReal(), twin.RandomReal());
  // The twin is not seeded again. Its one draw above stands for the surprise outcome, so the next
  // values of both agree only if CreateKind took exactly one.
  G.Random.Seed(5);
  TBlockSprite* s = TBlockSprite::CreateKind(G.DXSpriteEngine, G, BlockKind::Surprise, false);
  EXPECT_EQ(s->Kind, BlockKind::Surprise);
  EXPECT_EQ(G.Random.RandomReal(), twin.RandomReal());  // one draw taken: the outcome
  TBlockSprite* n = TBlockSprite::CreateKind(G.DXSpriteEngine, G, BlockKind::Ghost, false);
  // A forced ghost still needs a dealt shape, unlike the special blocks with their index of -1.
  EXPECT_GE(n->ShapeIndex, 1);
}

TEST_F(BlockSprite, WeightedDrawFollowsTheWeights) {
  struct Case {
    bool Vantor;
  };
  for (const Case& c : {Case{false}, Case{true}}) {
    TGameOptions& o = G.CurrentOptions;
    o.ShapeCount = c.Vantor ? 7 : 10;
    o.ShapeWeights = c.Vantor ? VantorShapeWeights : BaseShapeWeights;
    o.AdvancedBlocks = !c.Vantor;
    o.SpecialBlockChance = SpecialBlockChanceOff;
    G.Random.Seed(2024);
    const int n = 30000;
    std::map<int, int> counts;
    for (int i = 0; i < n; ++i) {
      TBlockSprite* p = TBlockSprite::CreatePiece(G.DXSpriteEngine, G, c.Vantor);
      ++counts[p->ShapeIndex];
      ASSERT_EQ(p->Kind, BlockKind::Normal);
      if (c.Vantor) {
        // With the flag set, the colour follows from the shape: shape 1 has 2, shape 6 has 7, and
        // shape 7 wraps round to 1.
        for (const auto& col : p->Shape)
          for (int32_t v : col) ASSERT_TRUE(v == 0 || v == p->ShapeIndex % 7 + 1);
      }
      p->Dead();
      // Pieces marked dead stay in the engine until it clears them. Doing so every 1000 deals
      // keeps the list short over the 30000.
      if (i % 1000 == 0) G.DXSpriteEngine.Dead();
    }
    G.DXSpriteEngine.Dead();
    int total = 0;
    for (int s = 1; s <= o.ShapeCount; ++s) total += o.ShapeWeights[s];
    for (int s = 1; s <= ShapeTotal; ++s) {
      const double p = s <= o.ShapeCount ? static_cast<double>(o.ShapeWeights[s]) / total : 0;
      // Standard deviation of a binomial count. For a share of 0.1, about 3000 of 30000 are
      // expected with a sigma near 52, so a count may be off by about 209. Shapes past ShapeCount
      // have a share of 0.
      const double sigma = std::sqrt(n * p * (1 - p));
      EXPECT_NEAR(counts[s], n * p, 4 * sigma + 1) << (c.Vantor ? "Vantor" : "Easy") << " shape " << s;
    }
  }
}

TEST_F(BlockSprite, SpecialBlocksAndGhostsComeAtTheirRates) {
  TGameOptions& o = G.CurrentOptions;
  o.ShapeCount = 10;
  o.SpecialBlockChance = SpecialBlockChanceOn;
  G.TopRow = 24;
  G.Random.Seed(31);
  const int n = 40000;
  std::map<BlockKind, int> kinds;
  for (int i = 0; i < n; ++i) {
    TBlockSprite* p = TBlockSprite::CreatePiece(G.DXSpriteEngine, G, false);
    ++kinds[p->Kind];
    p->Dead();
    if (i % 1000 == 0) G.DXSpriteEngine.Dead();
  }
  G.DXSpriteEngine.Dead();
  // Products of the draws in order: a piece is special with 0.05 and takes its share of the kind
  // bands; otherwise it is a ghost with 0.05. A drop virus has 0.05 * 0.1 = 0.005, about 200 of
  // 40000. The shares add up to 1.
  const std::map<BlockKind, double> expected = {
      {BlockKind::Normal, 0.95 * 0.95}, {BlockKind::Ghost, 0.95 * 0.05},  {BlockKind::Digger, 0.05 * 0.15},
      {BlockKind::Pusher, 0.05 * 0.15}, {BlockKind::DropVirus, 0.005},    {BlockKind::GreyVirus, 0.005},
      {BlockKind::DiscoVirus, 0.005},   {BlockKind::Bomb, 0.05 * 0.2},    {BlockKind::Surprise, 0.05 * 0.2}};
  for (const auto& [kind, p] : expected) {
    const double sigma = std::sqrt(n * p * (1 - p));
    EXPECT_NEAR(kinds[kind], n * p, 4 * sigma) << "kind " << static_cast<int>(kind);
  }
  o.SpecialBlockChance = SpecialBlockChanceOff;
  // Turning the chance off stops ghosts as well as special blocks.
  for (int i = 0; i < 3000; ++i) {
    TBlockSprite* p = TBlockSprite::CreatePiece(G.DXSpriteEngine, G, false);
    ASSERT_EQ(p->Kind, BlockKind::Normal);
    p->Dead();
  }
  G.DXSpriteEngine.Dead();
}

// ---- drawing ----------------------------------------------------------------------------------------

TEST_F(BlockSprite, DrawsBlocksInTheWellAndHalfSizeInThePreview) {
  struct Case {
    bool Preview, Ghost, Colored;
  };
  TSurface& screen = G.Platform.Display.Surface();
  for (const Case& c : {Case{false, false, true}, Case{false, true, true}, Case{true, false, false},
                        Case{true, true, true}}) {
    G.CurrentOptions.NextPieceColored = c.Colored;
    TBlockSprite* p = Deal(5);
    if (c.Ghost) p->Kind = BlockKind::Ghost;
    p->X = p->TargetX = 40;
    p->Y = p->TargetY = 100;
    if (c.Preview) p->SetPreview(30, 50);
    // The expected picture starts from the same background as the screen and is compared in full,
    // so a stray pixel outside the piece also fails.
    TSurface expected(400, 600, MakeColor(10, 20, 30));
    for (int i = 0; i < 2; ++i)
      for (int k = 0; k < 2; ++k) {
        // With colouring off, the preview shows the same plain image for all cells, whatever
        // colours the piece holds.
        const TPictureItem& img = G.Image(c.Colored ? BlockImageName(p->Shape[i][k]) : "block0");
        if (c.Preview) {
          // Preview cells are 10 pixels wide, and their origin is the point given to SetPreview,
          // not the position of the piece in the well.
          const TRect r{30 + 10 * i, 50 + 10 * k, 40 + 10 * i, 60 + 10 * k};
          // A ghost is half transparent in the preview only if the preview is coloured; in the
          // well it is so regardless.
          if (c.Ghost && c.Colored)
            img.DrawAlpha(expected, r, 0, 128);
          else
            img.StretchDraw(expected, r, 0);
        } else {
          const int x = G.WellRect.Left + 40 + 20 * i, y = G.WellRect.Top + 100 + 20 * k;
          if (c.Ghost)
            img.DrawAlpha(expected, {x, y, x + 20, y + 20}, 0, 128);
          else
            img.Draw(expected, x, y, 0);
        }
      }
    screen.Fill(MakeColor(10, 20, 30));
    p->Render();
    EXPECT_EQ(std::vector<TColor>(screen.Pixels(), screen.Pixels() + 400 * 600),
              std::vector<TColor>(expected.Pixels(), expected.Pixels() + 400 * 600))
        << c.Preview << c.Ghost << c.Colored;
    p->Dead();
  }
}

TEST_F(BlockSprite, PieceAtRestInEffectIsNotDrawn) {
  TBlockSprite* p = Deal(5);
  p->Y = p->TargetY = 100;
  // The position is inside the well, so only the state can keep the piece from being drawn.
  p->State = PieceState::Effect;
  TSurface& screen = G.Platform.Display.Surface();
  screen.Fill(0);
  p->Render();
  for (int i = 0; i < 400 * 600; ++i) ASSERT_EQ(screen.Pixels()[i], 0u);
}

} // namespace
