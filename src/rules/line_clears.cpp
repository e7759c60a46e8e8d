// The row rule: full rows are marked and scored by how many went at once, the stack's height is tracked,
// and the row bonuses (bottom row under a tall stack, a stack brought back down, five rows or more) are won.
#include "app/game.h"
#include "config/game_options.h"
#include "platform/numbers.h"
#include "playfield/game_contents.h"
#include "rules/well_rules.h"

namespace {

int FilledCells(const TGameContents& well, int row) {
  int count = 0;
  for (int c = 0; c < TGameContents::Columns; ++c)
    if (well.Cells[c][row] > 0) ++count;
  return count;
}

// Points for n rows at once, and what four or more rows bring besides.
void RewardRows(TGame& g, int n, int highest) {
  if (n == 0) return;
  g.AddScore(RoundEven(RowPoints(n) * g.LevelFactor), 5, highest, true);
  if (n == 3) AddShapeWeight(1, g.CurrentOptions);
  if (n < 4) return;
  g.AddSave();
  if (g.CurrentOptions.ShapeCount < ShapeTotal) ++g.CurrentOptions.ShapeCount;
  AddShapeWeight(2, g.CurrentOptions);
  if (n >= 5) g.AddBonus("STRONGER THAN VANTOR", n * 1000);
}

} // namespace

int TGame::CheckLines() {
  int n = 0, highest = 0;
  if (Playfield)
    // Bottom up, so the ground-zero test still sees the stack's height from before this scan.
    for (int r = TGameContents::Rows - 1; r >= 0; --r) {
      const int count = FilledCells(*Playfield, r);
      if (count == TGameContents::Columns) {
        Playfield->MarkRow(r);
        if (r == TGameContents::Rows - 1 && TopRow <= 12) AddBonus("Ground zero bonus", 2000);
        BlastDelay = 30;
        ++n;
        highest = r;
      }
      if (count > 0) TopRow = r;
    }
  if (TopRow < PeakRow) PeakRow = TopRow;
  // A stack that once stood at least 18 + d rows high and is now at most 7 - d rows high.
  const int d = CurrentOptions.Difficulty;
  if (PeakRow < 7 - d && TopRow >= 17 + d) {
    AddBonus("Cleanup bonus", 5000);
    PeakRow = TopRow;
  }
  RewardRows(*this, n, highest);
  if (n > 0) {
    if (n == PieceExtent && n >= 2) AddSave();
    TotalLines += n;
    SpeedLines += n;
    if (SpeedLines > 10) {
      SpeedLines -= 10;
      SpeedUp();
    }
    PlaySound("markline");
  }
  PieceExtent = 0;
  return n;
}
