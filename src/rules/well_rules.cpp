// The well's rules on its cells alone: row points, shape bonuses, the colour left, a group's flood.
#include "rules/well_rules.h"

#include <algorithm>

#include "platform/numbers.h"

int RowPoints(int rows) {
  switch (rows) {
    case 1: return 100;
    case 2: return 300;
    case 3: return 750;
    default: return 2000;
  }
}

TShapeBonus ShapeBonus(int difficulty) {
  switch (difficulty) {
    case 1: return {"EASY SHAPE BONUS", 3000};
    case 2: return {"MEDIUM SHAPE BONUS", 4000};
    default: return {"HARD SHAPE BONUS", 5000};
  }
}

int GroupPoints(int cells, int k, int colorCount, double levelFactor) {
  return RoundEven(static_cast<double>(cells * k * 75 * colorCount) * levelFactor);
}

bool ColorLeft(const TWellCells& cells, int32_t v) {
  for (const auto& column : cells)
    if (std::find(column.begin(), column.end(), v) != column.end()) return true;
  return false;
}

namespace {

void Flood(const TWellCells& cells, int col, int row, int32_t v, TCellMarks& seen, TCellList& out, int& n) {
  seen[col][row] = true;
  out[static_cast<size_t>(n++)] = {col, row};
  const auto next = [&](int c, int r) {
    if (TGameContents::Inside(c, r) && !seen[c][r] && cells[c][r] == v) Flood(cells, c, r, v, seen, out, n);
  };
  next(col - 1, row);
  next(col + 1, row);
  next(col, row - 1);
  next(col, row + 1);
}

} // namespace

int FloodGroup(const TWellCells& cells, int col, int row, TCellMarks& seen, TCellList& out) {
  if (!TGameContents::Inside(col, row) || seen[col][row]) return 0;
  const int32_t v = cells[col][row];
  int n = 0;
  if (v < 1) {
    // An empty or marked cell belongs to no group: it floods nothing beyond itself.
    seen[col][row] = true;
    out[static_cast<size_t>(n++)] = {col, row};
    return n;
  }
  Flood(cells, col, row, v, seen, out, n);
  return n;
}
