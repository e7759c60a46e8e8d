// The landing model: the stamp, the colour groups, the full rows, the removal that lets each column
// down over what went, the chain of passes, and the colour round's step when the next piece comes.
#include "bot/landing_model.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "app/game_view.h"
#include "platform/numbers.h"
#include "rules/target_shape.h"
#include "rules/well_rules.h"

namespace {

constexpr int Columns = TGameContents::Columns;
constexpr int Rows = TGameContents::Rows;
constexpr int MaxColors = 7;
constexpr int FullProgress = 25;

// One pass's colour groups, bottom row first and right to left, as the board check scans; marked
// cells turn negative so that their rows do not count as full.
int MarkGroups(TWellCells& cells, TModelRules& rules, int pass, TLandingResult& result) {
  TCellMarks seen{};
  TCellList group;
  int groups = 0;
  for (int r = Rows - 1; r >= 0; --r)
    for (int c = Columns - 1; c >= 0; --c) {
      const int32_t v = cells[c][r];
      if (v < 1 || v > MaxColors || seen[c][r]) continue;
      const int n = FloodGroup(cells, c, r, seen, group);
      if (n < rules.GroupSize) continue;
      for (int i = 0; i < n; ++i) cells[group[i].first][group[i].second] = -v;
      // Only a group of exactly the blast size can have the target shape.
      if (n == rules.GroupSize &&
          MatchTargetShape(std::vector<TCellPos>(group.begin(), group.begin() + n), rules.TargetShape,
                           rules.Difficulty))
        result.BonusPoints += ShapeBonus(rules.Difficulty).Value;
      if (!ColorLeft(cells, v)) result.BonusPoints += PureHandBonus;
      ++groups;
      result.Points += GroupPoints(n, groups, rules.ColorCount, rules.LevelFactor) * pass;
      result.GroupCells += n;
      if (rules.ColorCleared[v] == 0) {
        rules.ColorCleared[v] = v;
        ++rules.ColorProgress;
        ++result.NewColors;
      }
    }
  result.Groups += groups;
  return groups;
}

int MarkRows(TWellCells& cells, const TModelRules& rules, int pass, TLandingResult& result) {
  int n = 0;
  for (int r = Rows - 1; r >= 0; --r) {
    int filled = 0;
    for (int c = 0; c < Columns; ++c)
      if (cells[c][r] > 0) ++filled;
    if (filled < Columns) continue;
    for (int c = 0; c < Columns; ++c) cells[c][r] = -cells[c][r];
    ++n;
  }
  if (n > 0) result.Points += RoundEven(RowPoints(n) * rules.LevelFactor) * pass;
  result.Rows += n;
  return n;
}

// Every marked cell goes and its column comes down over it; the empty cells between blocks stay.
void RemoveMarked(TWellCells& cells) {
  for (auto& column : cells) {
    int to = Rows - 1;
    for (int r = Rows - 1; r >= 0; --r)
      if (column[r] >= 0) column[to--] = column[r];
    for (; to >= 0; --to) column[to] = 0;
  }
}

// The step the next piece brings once every colour in play was blasted: one colour more, or after
// the full round the next difficulty with an emptied well.
void StepColorRound(TWellCells& cells, TModelRules& rules, TLandingResult& result) {
  int marked = 0;
  for (int c = 1; c <= MaxColors; ++c)
    if (rules.ColorCleared[c] > 0) ++marked;
  if (marked != rules.ColorCount) return;
  result.RoundDone = true;
  if (rules.ColorProgress < FullProgress) {
    if (rules.ColorCount < MaxColors) {
      ++rules.ColorCount;
      rules.ColorCleared.fill(0);
    }
    return;
  }
  rules.Difficulty = std::min(rules.Difficulty + 1, 3);
  rules.ColorCount = 3;
  rules.GroupSize = DifficultyTable[rules.Difficulty].GroupSize;
  rules.TargetShape = 0;  // drawn anew: nobody knows it yet
  rules.ColorCleared.fill(0);
  rules.ColorProgress = 0;
  for (auto& column : cells) column.fill(0);
  result.WellCleared = true;
}

void Stamp(TWellCells& cells, const TPieceMatrix& m, int col, int row) {
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 4; ++k)
      if (m[i][k] != 0 && TGameContents::Inside(col + i, row + k)) cells[col + i][row + k] = m[i][k];
}

void Explode(TWellCells& cells, int col, int row, int radius) {
  for (int dx = -radius; dx <= radius; ++dx)
    for (int dy = -radius; dy <= radius; ++dy)
      if (dx * dx + dy * dy <= radius * radius && TGameContents::Inside(col + dx, row + dy))
        cells[col + dx][row + dy] = 0;
}

} // namespace

TModelRules RulesOf(const TGameView& g) {
  TModelRules r;
  const TGameOptions& o = g.Options();
  r.ColorRules = o.ColorRules;
  r.GroupSize = o.GroupSize;
  r.ColorCount = o.ColorCount;
  r.Difficulty = o.Difficulty;
  r.TargetShape = o.TargetShape;
  r.LevelFactor = g.LevelFactor();
  r.ColorCleared = g.ColorsCleared();
  r.ColorProgress = g.ColorProgress();
  r.BombRadius = g.BombRadius();
  return r;
}

int LandingRow(const TWellCells& cells, const TPieceMatrix& m, int col, int fromRow) {
  int r = fromRow;
  if (MatrixCollides(cells, m, col, r)) return r - 1;
  while (!MatrixCollides(cells, m, col, r + 1)) ++r;
  return r;
}

TModelKind ModelKindOf(BlockKind kind) {
  switch (kind) {
    case BlockKind::Normal: return TModelKind::Plain;
    case BlockKind::Ghost: return TModelKind::Ghost;
    case BlockKind::Bomb: return TModelKind::Bomb;
    case BlockKind::Digger: return TModelKind::Digger;
    case BlockKind::Surprise: return TModelKind::Surprise;
    default: return TModelKind::Vanishing;
  }
}

int RestingRow(const TWellCells& cells, const TPieceMatrix& m, int col, int fromRow, TModelKind kind) {
  const int row = LandingRow(cells, m, col, fromRow);
  if (kind != TModelKind::Ghost || row < fromRow) return row;
  for (int k = Rows - 1; k > row; --k)
    if (!MatrixCollides(cells, m, col, k)) return k;
  return row;
}

TLandingResult SettleWell(TWellCells& cells, TModelRules& rules) {
  TLandingResult result;
  for (int pass = 1;; ++pass) {
    // Groups first: their marked cells keep their rows from counting as full.
    const int groups = rules.ColorRules ? MarkGroups(cells, rules, pass, result) : 0;
    const int rows = MarkRows(cells, rules, pass, result);
    if (groups + rows == 0) break;
    result.Passes = pass;
    RemoveMarked(cells);
  }
  StepColorRound(cells, rules, result);
  return result;
}

TLandingResult LandPiece(TWellCells& cells, const TPieceMatrix& m, int col, int row, TModelKind kind,
                         TModelRules& rules) {
  if (row < 0) {
    TLandingResult over;
    over.Topped = true;
    return over;
  }
  int points = 0;
  switch (kind) {
    case TModelKind::Plain:
    case TModelKind::Ghost:
      for (const auto& column : m)
        for (int32_t v : column)
          if (v > 0) points += rules.ColorRules ? v : 4;
      Stamp(cells, m, col, row);
      break;
    case TModelKind::Surprise: Stamp(cells, m, col, row); break;
    case TModelKind::Bomb:
      Explode(cells, col, row, rules.BombRadius);
      rules.BombRadius = 3;
      break;
    case TModelKind::Digger:
      for (int r = row; r < Rows; ++r)
        if (TGameContents::Inside(col, r)) cells[col][r] = 0;
      break;
    case TModelKind::Vanishing: break;
  }
  TLandingResult result = SettleWell(cells, rules);
  result.Points += points;
  return result;
}

bool ClearTopRow(TWellCells& cells) {
  for (int r = 0; r < Rows; ++r) {
    bool any = false;
    for (int c = 0; c < Columns; ++c)
      if (cells[c][r] != 0) {
        cells[c][r] = 0;
        any = true;
      }
    if (any) return true;
  }
  return false;
}
