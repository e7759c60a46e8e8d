// The well's grid: its cached picture and the operations that mark, remove, push, infect, explode and
// stamp cells. Operations only set Dirty; the picture is repainted at most once per frame.
#include "playfield/game_contents.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/game.h"
#include "platform/numbers.h"
#include "platform/random.h"
#include "playfield/cluster_sprites.h"

TGameContents::TGameContents(TSpriteEngine& engine, TGame& game, const TRect& rect)
    : TSprite(engine), ImageList(&game.ImageList), Game(game) {
  SetWell(rect);
  Clear();
  KeyColor = Magenta;
}

TRandom& TGameContents::Random() { return Game.Random; }

void TGameContents::SetWell(const TRect& rect) {
  // The cached surface keeps its size until the next CreateSurface.
  WellRect = rect;
  X = rect.Left;
  Y = rect.Top;
  Width = rect.Width();
  Height = rect.Height();
}

void TGameContents::CreateSurface() {
  Cache = TSurface(WellRect.Width(), WellRect.Height(), KeyColor);
  CacheKey = KeyColor;
  Redraw();
}

void TGameContents::FreeSurface() { Cache = TSurface(); }

const TPictureItem* TGameContents::Picture(const char* name) const {
  return ImageList ? ImageList->Find(name) : nullptr;
}

const TPictureItem* TGameContents::BlockPicture(int32_t value) const {
  static const char* const names[] = {"block0", "block1", "block2", "block3",
                                      "block4", "block5", "block6", "block7"};
  // Grey and marked blocks share "block0".
  return Picture(value >= 1 && value <= 7 ? names[value] : names[0]);
}

void TGameContents::Paint() {
  // The key is taken again here so that a skin's new KeyColor shows at the next repaint.
  Cache.Fill(KeyColor);
  CacheKey = KeyColor;
  for (int c = 0; c < Columns; ++c)
    for (int r = 0; r < Rows; ++r) {
      const int32_t v = Cells[c][r];
      if (v == 0) continue;
      if (const TPictureItem* p = BlockPicture(v)) p->Draw(Cache, CellSize * c, CellSize * r, 0);
    }
  Unpainted = false;
}

void TGameContents::Redraw() {
  Dirty = true;
  Settle();
  Paint();
}

void TGameContents::Settle() {
  if (!Dirty) return;
  Total = 0;
  for (const auto& column : Cells)
    for (int32_t v : column) Total += v;
  Dirty = false;
  Unpainted = true;
}

void TGameContents::Render() {
  Settle();
  // Every change of the grid sets Dirty, so the grid is still the one counted and the picture matches.
  if (Unpainted) Paint();
  if (Cache.Empty() || !Engine.SurfacePtr()) return;
  const TRect part{0, 0, std::min(WellRect.Width(), Cache.Width()),
                   std::min(WellRect.Height(), Cache.Height())};
  Surface().DrawKeyed(RoundEven(X), RoundEven(Y), Cache, part, CacheKey);
}

void TGameContents::Prefill(int percent) {
  // A hand-edited percentage outside 0..100 would ask for rows outside the well.
  const int empty = std::clamp(RoundEven((100.0 - percent) * Rows / 100.0), 0, Rows);
  for (int c = 0; c < Columns; ++c) {
    for (int r = Rows - 1; r >= empty; --r)
      // Always out of all seven colours, whatever the number in play.
      Cells[c][r] = Random().RandomReal() <= 0.5 ? 1 + Random().RandomInt(7) : 0;
    for (int r = empty - 1; r >= 0; --r) Cells[c][r] = 0;
  }
  Dirty = true;
}

void TGameContents::RaiseRow(int colorCount, double density) {
  for (auto& column : Cells) std::copy(column.begin() + 1, column.end(), column.begin());
  for (auto& column : Cells)
    column[Rows - 1] = Random().RandomReal() > density ? 0 : 1 + Random().RandomInt(colorCount);
  Dirty = true;
}

void TGameContents::MarkRow(int row) {
  if (row < 0 || row >= Rows) return;
  for (auto& column : Cells) column[row] = -column[row];
  Dirty = true;
}

void TGameContents::MarkCells(const std::vector<TCellPos>& cells) {
  for (const auto& [c, r] : cells)
    if (Inside(c, r)) Cells[c][r] = -Cells[c][r];
  Dirty = true;
}

void TGameContents::MarkAll() {
  for (auto& column : Cells)
    for (int32_t& v : column)
      if (v > 0) v = -v;
  Dirty = true;
}

void TGameContents::RemoveRow(int row) {
  if (row < 0 || row >= Rows) return;
  // Only the columns that lose a block drop; an empty cell keeps its column standing.
  for (int c = 0; c < Columns; ++c)
    if (Cells[c][row] != 0) RemoveCell(c, row);
}

void TGameContents::ShowBug() {
  // A box's loop may keep ticking; the tick that called us must not run again inside it.
  Game.Platform.Dialogs.ShowHaltingMessage("BUG1");
}

void TGameContents::DropAbove(int col, int row) {
  auto& column = Cells[col];
  for (int k = row; k >= 1; --k) column[k] = column[k - 1];
  column[0] = 0;
}

namespace {
template <typename T>
T* Dress(T* sprite, const TPictureItem* image) {
  sprite->Image = image;
  sprite->Width = image ? image->Width() : 0;
  sprite->Height = image ? image->Height() : 0;
  return sprite;
}
} // namespace

void TGameContents::RemoveCell(int col, int row) {
  Dirty = true;
  if (!Inside(col, row)) {
    ShowBug();
    return;
  }
  Cells[col][row] = 0;
  const TPictureItem* image = Picture("blockcluster");
  const int x = CenterX(col), y = CenterY(row);
  for (int i = 0; i < 4; ++i)
    Dress(Engine.Add<TBlockClusterSprite>(TBlockClusterSprite::DrawOrder, Random(), x, y), image);
  DropAbove(col, row);
}

void TGameContents::ShatterCell(int col, int row, int fromCol, int fromRow) {
  Dirty = true;
  if (!Inside(col, row)) return;
  Cells[col][row] = 0;
  const TPictureItem* image = Picture("blockcluster");
  const int x = CenterX(col), y = CenterY(row), x0 = CenterX(fromCol), y0 = CenterY(fromRow);
  for (int i = 0; i < 4; ++i)
    Dress(Engine.Add<TBlockClusterSprite>(TBlockClusterSprite::DrawOrder, Random(), x, y, x0, y0), image);
}

void TGameContents::DropCell(int col, int row) {
  if (!Inside(col, row)) return;
  const int x = CellSize * col + WellRect.Left, y = CellSize * row + WellRect.Top;
  Dress(Engine.Add<TFallingBlockSprite>(TFallingBlockSprite::DrawOrder, Random(), x, y),
        BlockPicture(Cells[col][row]));
  Cells[col][row] = 0;
  Dirty = true;
}

int TGameContents::RemoveMarked() {
  // Top row first: a removal moves cells above it down into rows already scanned, never into rows to come,
  // so stacked marked cells all go.
  int count = 0;
  for (int r = 0; r < Rows; ++r)
    for (int c = Columns - 1; c >= 0; --c)
      if (Cells[c][r] < 0) {
        RemoveCell(c, r);
        ++count;
      }
  return count;
}

int TGameContents::PushColumn(int col, int row) {
  if (col < 0 || col >= Columns) return 0;
  auto& column = Cells[col];
  for (int k = std::max(row, 0); k < Rows; ++k) {
    if (column[k] != 0) continue;
    int moved = 0;
    for (int j = k; j >= 1; --j) {
      column[j] = column[j - 1];
      if (column[j] != 0) ++moved;
    }
    column[0] = 0;
    Dirty = true;
    // A hole with nothing above it pushes nothing: look further down.
    if (moved > 0) return 1;
  }
  return 0;
}

int TGameContents::Infect(int kind, int colorCount, int col, int row, double strength) {
  int count = 0;
  for (int i = 0; i < Columns; ++i)
    for (int j = 0; j < Rows; ++j) {
      if (Cells[i][j] <= 0) continue;
      const double distance = std::sqrt(double(i - col) * (i - col) + double(j - row) * (j - row));
      const double falloff = (10 - distance) / 10;
      if (!(Random().RandomReal() > 1 - strength * falloff)) continue;
      ++count;
      if (kind == 2)
        DropCell(i, j);
      else if (kind == 3)
        Cells[i][j] = Grey;
      else if (kind == 4)
        // May be one colour above those in play.
        Cells[i][j] = std::min(1 + Random().RandomInt(colorCount + 1), 7);
      Dirty = true;
    }
  return count;
}

int TGameContents::Explode(int col, int row, int32_t& radius) {
  const int rho = radius;
  int count = 0;
  for (int dx = -rho; dx <= rho; ++dx)
    for (int dy = -rho; dy <= rho; ++dy) {
      if (dx * dx + dy * dy > rho * rho) continue;
      if (!Inside(col + dx, row + dy) || Cells[col + dx][row + dy] == 0) continue;
      ++count;
      ShatterCell(col + dx, row + dy, col, row);
    }
  // Every bomb after this one is back to the normal size.
  radius = 3;
  return count;
}

void TGameContents::Stamp(int col, int row, const TPieceMatrix& m) {
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 4; ++k)
      if (Inside(col + i, row + k) && m[i][k] != 0) Cells[col + i][row + k] = m[i][k];
  Dirty = true;
}
