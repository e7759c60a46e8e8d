// TGameContents: the well's grid of settled blocks, a plain sprite that paints the grid into a cached
// surface when it changed and blits that surface once per frame; plus every operation that changes it.
#pragma once
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/image_list.h"
#include "platform/sprite_engine.h"
#include "platform/surface.h"

class TGame;
class TRandom;

// A piece's 4 × 4 matrix of cell values, by column then row.
using TPieceMatrix = std::array<std::array<int32_t, 4>, 4>;
// A cell address (column, row).
using TCellPos = std::pair<int, int>;

class TGameContents : public TSprite {
public:
  static constexpr int Columns = 10;
  static constexpr int Rows = 24;
  static constexpr int CellSize = 20;
  static constexpr int Grey = 8;
  static constexpr TColor Magenta = MakeColor(255, 0, 255);

  // Created by the game with engine.Add<TGameContents>(0, game, WellRect).
  TGameContents(TSpriteEngine& engine, TGame& game, const TRect& rect);

  // Cell values: 0 empty, 1..7 a colour, 8 grey, negative a block marked for removal.
  std::array<std::array<int32_t, Rows>, Columns> Cells{};  // a TWellCells
  TRect WellRect;
  TColor KeyColor = Magenta;
  bool Dirty = true;
  int32_t Total = 0;
  // Source of "block0".."block7" and "blockcluster"; the game's skinnable list unless set otherwise.
  TImageList* ImageList = nullptr;

  void SetWell(const TRect& rect);
  void CreateSurface();
  void FreeSurface();
  void Invalidate() { Dirty = true; }
  // Repaints the cached picture and counts Total.
  void Redraw();
  // Counts Total when the grid changed since the last count; the bonus games read that count. The
  // repaint waits for the next Render.
  void Settle() override;
  void Render() override;
  const TSurface& CachedSurface() const { return Cache; }

  void Clear() { Prefill(0); }
  void Prefill(int percent);
  void RaiseRow(int colorCount, double density);

  void MarkRow(int row);
  void MarkCells(const std::vector<TCellPos>& cells);
  void MarkAll();

  void RemoveRow(int row);
  void RemoveCell(int col, int row);
  void ShatterCell(int col, int row, int fromCol, int fromRow);
  void DropCell(int col, int row);
  int RemoveMarked();
  int PushColumn(int col, int row);
  int Infect(int kind, int colorCount, int col, int row, double strength);
  int Explode(int col, int row, int32_t& radius);
  void Stamp(int col, int row, const TPieceMatrix& m);
  int32_t GetTotal() const { return Total; }

  static bool Inside(int col, int row) { return col >= 0 && col < Columns && row >= 0 && row < Rows; }

private:
  TGame& Game;
  TSurface Cache;
  TColor CacheKey = Magenta;  // the cached surface's transparent colour as of its last repaint
  bool Unpainted = false;     // counted by Settle since the last repaint

  void Paint();

  TRandom& Random();
  const TPictureItem* Picture(const char* name) const;
  const TPictureItem* BlockPicture(int32_t value) const;
  void ShowBug();
  void DropAbove(int col, int row);
  // Centre of a cell in surface pixels.
  int CenterX(int col) const { return CellSize * col + WellRect.Left + CellSize / 2; }
  int CenterY(int row) const { return CellSize * row + WellRect.Top + CellSize / 2; }
};

// The well's cells as the collision test and the rules read them (column, then row).
using TWellCells = std::array<std::array<int32_t, TGameContents::Rows>, TGameContents::Columns>;
