// The computer player's choice (a search over the falling and the next piece on the landing model,
// each well valued by its height, holes, surface, colour groups near the blast size and what the
// landings score) and its steering (turns where the piece stands still, slides, then the fast fall,
// at its pace).
#include "bot/bot_player.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "controls/command_table.h"
#include "platform/numbers.h"

namespace {

// The weights of what a well and a landing are worth, found by playing games on each level.
struct TWeights {
  double Height = 0.51, Holes = 0.8, Bump = 0.18, Covered = 0.05;
  // Above this many rows the stack's height costs its square.
  double DangerAt = 10, Danger = 1.5;
  double Group = 0.6, WalledIn = 0.5, Grey = 0.3;
  double Rows = 0.76, NewColor = 1.5, RoundDone = 3.0, Groups = 0.4;
};
constexpr TWeights Weights;

constexpr int Columns = TGameContents::Columns;
constexpr int Rows = TGameContents::Rows;
constexpr int Cell = TGameContents::CellSize;
constexpr double Lost = -1e9;
// The fall speed the fast fall sets, in rows per lag unit (two pixels of a cell): a piece already
// faster is slowed to it, which leaves more time to steer at the highest speeds.
constexpr double SlowestFastFall = 2.0 / Cell;
// Placements of the falling piece looked at again with the next piece behind them.
constexpr size_t Beam = 8;

// One way the piece can stand: its matrix after some quarter turns, and how far the turns moved it.
struct TOrientation {
  TPieceMatrix Matrix{};
  int Turns = 0;
  int Shift = 0;
};

struct TPiece {
  TPieceMatrix Matrix{};
  int ShapeIndex = -1;
  int Rotation = 0;
  TModelKind Kind = TModelKind::Plain;
};

// The four turns in order (with the bar's kicks), then the distinct ones among them.
std::array<TOrientation, 4> Turns(const TPiece& p) {
  std::array<TOrientation, 4> all;
  all[0] = {p.Matrix, 0, 0};
  const bool single = p.Kind != TModelKind::Plain && p.Kind != TModelKind::Ghost;
  for (int k = 1; k < 4; ++k) {
    const int step = (p.Rotation + k - 1) & 3;
    const int kick = p.ShapeIndex >= 1 && p.ShapeIndex <= ShapeTotal ? KickTable[p.ShapeIndex][step] : 0;
    all[k] = {single ? p.Matrix : TurnedMatrix(all[k - 1].Matrix), k, all[k - 1].Shift + kick};
  }
  return all;
}

std::vector<TOrientation> Distinct(const std::array<TOrientation, 4>& all) {
  std::vector<TOrientation> out;
  for (const TOrientation& o : all)
    if (std::none_of(out.begin(), out.end(), [&o](const TOrientation& d) { return d.Matrix == o.Matrix; }))
      out.push_back(o);
  return out;
}

// The columns and rows a matrix's blocks reach from its top left corner.
struct TExtent {
  int Width = 0, Height = 0;
};

TExtent ExtentOf(const TPieceMatrix& m) {
  TExtent e;
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 4; ++k)
      if (m[i][k] != 0) {
        e.Width = std::max(e.Width, i + 1);
        e.Height = std::max(e.Height, k + 1);
      }
  return e;
}

bool FreeAcross(const TWellCells& cells, const TPieceMatrix& m, int col, int r0, int r1) {
  for (int r = r0; r <= r1; ++r)
    if (MatrixCollides(cells, m, col, r)) return false;
  return true;
}

// How the piece moves while it is steered: the row it starts from, the rows it falls a tick (one
// at most, the rules let it pass no more), and the ticks a turn and a slide by a column take.
struct TTiming {
  int Row0 = 0;
  double RowsPerTick = 0;
  double TurnTicks = 2;
  double SlideTicks = 8;
  // The lowest row the piece may have reached after the given ticks, with a row to spare.
  int RowAfter(double ticks) const { return Row0 + static_cast<int>(std::ceil(ticks * RowsPerTick)) + 1; }
  int RowBefore(double ticks) const { return Row0 + static_cast<int>(std::floor(ticks * RowsPerTick)); }
};

// Whether the piece can turn where it stands and then slide to col, column by column, before the
// stack it passes over comes up to it.
bool PathFree(const TWellCells& cells, const std::array<TOrientation, 4>& turns, int turnsWanted, int col0, int col,
              const TTiming& timing) {
  double t = 0;
  for (int k = 1; k <= turnsWanted; ++k) {
    t += timing.TurnTicks;
    if (!FreeAcross(cells, turns[k].Matrix, col0 + turns[k].Shift, timing.Row0, timing.RowAfter(t))) return false;
  }
  const TPieceMatrix& m = turns[turnsWanted].Matrix;
  const int from = col0 + turns[turnsWanted].Shift;
  const int step = col > from ? 1 : -1;
  for (int c = from; c != col; c += step) {
    const double next = t + timing.SlideTicks;
    if (!FreeAcross(cells, m, c + step, timing.RowBefore(t), timing.RowAfter(next))) return false;
    t = next;
  }
  return true;
}

double Reward(const TLandingResult& r, const TModelRules& before) {
  if (r.Topped) return Lost;
  const TWeights& w = Weights;
  double v = (r.Points + r.BonusPoints) / 1000.0 + w.Rows * r.Rows;
  if (before.ColorRules) v += w.NewColor * r.NewColors + (r.RoundDone ? w.RoundDone : 0.0) + w.Groups * r.Groups;
  return v;
}

struct TOutcome {
  TWellCells Cells;
  TModelRules Rules;
  double Gain = 0;
  double Value = 0;
  int Turns = 0, Column = 0;
  bool Save = false;
};

// The best the next piece can make of a well (its gain and the well it leaves).
double BestNext(const TOutcome& o, const TPiece& next) {
  const std::vector<TOrientation> turns = Distinct(Turns(next));
  double best = Lost;
  for (const TOrientation& t : turns) {
    const TExtent extent = ExtentOf(t.Matrix);
    const int fromRow = -extent.Height;
    for (int col = 0; col + extent.Width <= Columns; ++col) {
      if (MatrixCollides(o.Cells, t.Matrix, col, fromRow)) continue;
      TWellCells cells = o.Cells;
      TModelRules rules = o.Rules;
      const int row = RestingRow(cells, t.Matrix, col, fromRow, next.Kind);
      const TLandingResult r = LandPiece(cells, t.Matrix, col, row, next.Kind, rules);
      const double gain = Reward(r, o.Rules);
      if (gain <= Lost) continue;
      best = std::max(best, gain + ValueOfWell(cells, rules));
    }
  }
  return best;
}

int StackHeight(const TWellCells& cells) {
  for (int r = 0; r < Rows; ++r)
    for (int c = 0; c < Columns; ++c)
      if (cells[c][r] != 0) return Rows - r;
  return 0;
}

TPiece PieceOf(const TPieceView& p, bool colorsShown) {
  TPiece out{p.Shape, p.ShapeIndex, p.Rotation, ModelKindOf(p.Kind)};
  // An uncoloured preview shows the shape only: its colours are nobody's to know.
  if (!colorsShown)
    for (auto& column : out.Matrix)
      for (int32_t& v : column)
        if (v != 0) v = TGameContents::Grey;
  return out;
}

} // namespace

double ValueOfWell(const TWellCells& cells, const TModelRules& rules) {
  int heights[Columns] = {};
  int holes = 0, covered = 0, greys = 0;
  for (int c = 0; c < Columns; ++c) {
    int above = 0;
    for (int r = 0; r < Rows; ++r) {
      const int32_t v = cells[c][r];
      if (v != 0) {
        if (above == 0) heights[c] = Rows - r;
        ++above;
        if (v == TGameContents::Grey) ++greys;
      } else if (above > 0) {
        ++holes;
        covered += above;
      }
    }
  }
  int total = 0, bump = 0, highest = 0;
  for (int c = 0; c < Columns; ++c) {
    total += heights[c];
    highest = std::max(highest, heights[c]);
    if (c > 0) bump += std::abs(heights[c] - heights[c - 1]);
  }
  const TWeights& w = Weights;
  double v = -w.Height * total - w.Holes * holes - w.Bump * bump - w.Covered * covered;
  // A tall stack leaves no room to steer, and the pieces come in above the well.
  if (highest > w.DangerAt) v -= w.Danger * (highest - w.DangerAt) * (highest - w.DangerAt);
  if (!rules.ColorRules) return v;
  // Groups near the blast size are blasts to come; one walled in grows slower.
  std::array<std::array<bool, Rows>, Columns> seen{};
  std::array<TCellPos, Columns * Rows> stack;
  double groups = 0;
  for (int c = 0; c < Columns; ++c)
    for (int r = Rows - heights[c]; r < Rows; ++r) {
      const int32_t color = cells[c][r];
      if (color < 1 || color > 7 || seen[c][r]) continue;
      int n = 0, top = 0, open = 0;
      stack[top++] = {c, r};
      seen[c][r] = true;
      while (top > 0) {
        const auto [x, y] = stack[--top];
        ++n;
        const TCellPos around[4] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
        for (const auto& [nx, ny] : around) {
          if (!TGameContents::Inside(nx, ny)) continue;
          const int32_t next = cells[nx][ny];
          if (next == 0) ++open;
          if (next != color || seen[nx][ny]) continue;
          seen[nx][ny] = true;
          stack[top++] = {nx, ny};
        }
      }
      if (n >= 2) groups += (open > 0 ? 1.0 : w.WalledIn) * n * n / rules.GroupSize;
    }
  return v + w.Group * groups - w.Grey * greys;
}

TBotChoice TBotPlayer::Choose(const TGameView& game) {
  const std::optional<TPieceView> piece = game.Falling();
  if (!piece || !game.Well()) return {};
  const TWellCells& well = *game.Well();
  const TModelRules rules = RulesOf(game);
  const TPiece current = PieceOf(*piece, true);
  const std::array<TOrientation, 4> turns = Turns(current);
  const std::vector<TOrientation> distinct = Distinct(turns);
  const int col0 = piece->Column;
  const int r0 = piece->Row;

  // How far the piece falls while it is steered, as seen on the last piece: a turn takes two ticks
  // (press, release), a column about 22 lag units (the fall tells how long a tick is).
  const double fall = FallPerTick > 0 ? FallPerTick : std::min(piece->FallSpeed, SlowestFastFall) * 4;
  TTiming timing;
  timing.Row0 = r0;
  timing.RowsPerTick = std::min(fall, 1.0);
  timing.TurnTicks = 2 + Pace;
  timing.SlideTicks = std::ceil(std::min(piece->FallSpeed, SlowestFastFall) / (0.9 * std::max(fall, 1e-6 / Cell))) + Pace;

  // A save is kept for a stack standing high, unless the slots are full and the next one earned
  // would be lost.
  const TGameOptions& options = game.Options();
  const bool canSave = options.SpecialBlockChance > 0 && game.Saves() > 0 &&
                       (StackHeight(well) > Weights.DangerAt || game.Saves() >= options.MaxSaves);
  std::vector<TOutcome> outcomes;
  for (int save = 0; save <= (canSave ? 1 : 0); ++save) {
    TWellCells start = well;
    if (save && !ClearTopRow(start)) break;
    for (int strict = 1; strict >= 0; --strict) {
      for (const TOrientation& t : distinct)
        for (int col = 0, width = ExtentOf(t.Matrix).Width; col + width <= Columns; ++col) {
          if (strict && !PathFree(start, turns, t.Turns, col0, col, timing)) continue;
          if (MatrixCollides(start, t.Matrix, col, r0)) continue;
          TOutcome o{start, rules, 0, 0, t.Turns, col, save == 1};
          const int row = RestingRow(o.Cells, t.Matrix, col, r0, current.Kind);
          const TLandingResult r = LandPiece(o.Cells, t.Matrix, col, row, current.Kind, o.Rules);
          o.Gain = Reward(r, rules);
          o.Value = o.Gain <= Lost ? Lost : ValueOfWell(o.Cells, o.Rules);
          outcomes.push_back(o);
        }
      // Only a piece hemmed in everywhere tries the moves it may not have time for.
      if (!outcomes.empty()) break;
    }
  }
  if (outcomes.empty()) return {0, col0, false, Lost};
  // A save spent is one less for later; with the slots full it costs nothing.
  const double saveCost = game.Saves() >= options.MaxSaves ? 0.0 : 4.0;
  for (TOutcome& o : outcomes)
    if (o.Save) o.Gain -= saveCost;
  const size_t keep = std::min(Beam, outcomes.size());
  std::partial_sort(outcomes.begin(), outcomes.begin() + static_cast<long>(keep), outcomes.end(),
                    [](const TOutcome& a, const TOutcome& b) { return a.Gain + a.Value > b.Gain + b.Value; });
  const std::optional<TPieceView> preview = game.Next();
  TBotChoice best{outcomes[0].Turns, outcomes[0].Column, outcomes[0].Save, Lost};
  for (size_t i = 0; i < keep; ++i) {
    const TOutcome& o = outcomes[i];
    if (o.Gain <= Lost) continue;
    double value = o.Gain + o.Value;
    if (preview) value = o.Gain + std::max(BestNext(o, PieceOf(*preview, options.NextPieceColored)), Lost / 2);
    if (value > best.Value) best = {o.Turns, o.Column, o.Save, value};
  }
  return best;
}

void TBotPlayer::Plan(const TGameView& game, const TPieceView& piece) {
  const auto start = std::chrono::steady_clock::now();
  Target = Choose(game);
  ThinkMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  ++Pieces;
  TargetRotation = (piece.Rotation + Target.Turns) % 4;
  SaveTyped = false;
  UpHeld = false;
  Dropped = false;
  TurnsTried = 0;
  Wait = 0;
  SlowedDown = false;
  LastTop = piece.Top;
}

TInputStates TBotPlayer::Steer(const TGameView& game, const TPieceView& piece) {
  TInputStates in;
  const bool steerable =
      piece.State == PieceState::Falling || piece.State == PieceState::MovingLeft || piece.State == PieceState::MovingRight;
  if (!steerable || Dropped) return in;
  if (!SlowedDown && piece.FallSpeed > SlowestFastFall) {
    in.Down = SlowedDown = true;
    return in;
  }
  // A turn snaps a slide under way back to its column, so turns go only where the piece stands still;
  // a slide may start in the same tick, after the turn.
  const bool still = !piece.Sliding;
  if (UpHeld) {
    // Released for a tick, so the next press turns at once.
    UpHeld = false;
    if (piece.Rotation == RotationBefore && ++TurnsTried >= 2) TargetRotation = piece.Rotation;
  } else if (still && piece.Rotation != TargetRotation) {
    in.Up = UpHeld = true;
    RotationBefore = piece.Rotation;
  }
  const bool turnsLeft = piece.Rotation != TargetRotation;
  const TPieceMatrix shape = in.Up ? TurnedMatrix(piece.Shape) : piece.Shape;
  const int kick = in.Up && piece.ShapeIndex >= 1 && piece.ShapeIndex <= ShapeTotal
                       ? KickTable[piece.ShapeIndex][piece.Rotation & 3]
                       : 0;
  const int col = piece.Column + kick;
  const int row = piece.Row;
  const int step = Target.Column > col ? 1 : -1;
  const bool slideWanted = col != Target.Column;
  if (slideWanted && !MatrixCollides(*game.Well(), shape, col + step, row)) {
    if (still || Pace == 0) (step > 0 ? in.Right : in.Left) = true;
  } else if (still && !turnsLeft && !in.Up) {
    // In place, or blocked on the way: down it goes from here.
    in.Down = true;
    Dropped = true;
  }
  if (still && (in.Up || in.Left || in.Right)) Wait = Pace;
  return in;
}

TDriverAnswer TBotPlayer::Decide(const TGameView& game) {
  TDriverAnswer out;
  const std::optional<TPieceView> piece = game.Falling();
  if (game.State() != TGameState::PieceInPlay || game.Paused() || !piece || piece->Gone || !piece->InWell ||
      !game.Well()) {
    if (game.State() != TGameState::PieceInPlay) BetweenPieces = true;
    return out;
  }
  if (piece->Identity != Piece || BetweenPieces) {
    Piece = piece->Identity;
    BetweenPieces = false;
    Plan(game, *piece);
  } else if (!Dropped && piece->Top > LastTop) {
    FallPerTick = piece->Top - LastTop;
  }
  LastTop = piece->Top;
  if (Wait > 0) {
    --Wait;
    return out;
  }
  if (Target.SpendSave && !SaveTyped) {
    SaveTyped = true;
    out.Typed = CommandChar(TCommand::SpendSave);
    Wait = Pace;
    return out;
  }
  out.States = Steer(game, *piece);
  return out;
}
