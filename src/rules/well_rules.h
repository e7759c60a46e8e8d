// The well's rules as plain arithmetic on its cells, kept once: the game's board check scores and
// floods with these, and the computer's landing model looks ahead with the very same.
#pragma once
#include <array>
#include <cstdint>

#include "playfield/game_contents.h"

// Points of n rows cleared in one pass, before the level factor.
int RowPoints(int rows);

// The bonus for a colour group in the round's target shape; only difficulties 1..3 have target shapes.
struct TShapeBonus {
  const char* Name;
  int Value;
};
TShapeBonus ShapeBonus(int difficulty);

// The bonus for a group that takes the last cells of its colour out of the well.
inline constexpr int PureHandBonus = 5000;

// What the k-th colour group (1, 2, ...) of one pass, n cells large, is worth with colorCount colours in
// play: the k-th group scores k times its own worth.
int GroupPoints(int cells, int k, int colorCount, double levelFactor);

// Whether any cell of value v is left in the well.
bool ColorLeft(const TWellCells& cells, int32_t v);

// The cells of a flood and those it has met.
using TCellList = std::array<TCellPos, TGameContents::Columns * TGameContents::Rows>;
using TCellMarks = std::array<std::array<bool, TGameContents::Rows>, TGameContents::Columns>;

// The cells of (col, row)'s value connected to it through their sides, never diagonally, written to out
// in the order the flood meets them (each cell, then all it reaches to its left, right, top and bottom);
// seen marks them, and a cell already seen stops the flood. An empty or marked cell (below 1) floods
// only itself. Returns how many were written.
int FloodGroup(const TWellCells& cells, int col, int row, TCellMarks& seen, TCellList& out);
