// A bitmap font made in memory for the text tests, and a reader that turns drawn cells back into text.
// Cell n is filled with the colour (n + 1, 0x40, 0x80) except its last column, which is transparent
// black, so a drawn glyph names its own cell and shows whether keying worked.
#pragma once
#include <string>

#include "platform/image_list.h"
#include "platform/surface.h"

// The characters that own cells 0..66, in cell order.
inline const std::string GlyphOrder = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghijklmnopqrstuvwxyz,.:%-";

constexpr TColor FontGreen = 0x40, FontBlue = 0x80;

inline TColor CellColor(int cell) { return MakeColor(cell + 1, FontGreen, FontBlue); }

// A font of cells × cellW × cellH laid out perRow to a row; extraW/extraH add partial cells at the edges.
inline void FillSyntheticFont(TPictureItem& font, int cellW, int cellH, int cells, int perRow, int extraW = 0,
                              int extraH = 0) {
  const int rows = (cells + perRow - 1) / perRow;
  font.Picture = TSurface(perRow * cellW + extraW, rows * cellH + extraH);
  font.PatternWidth = cellW;
  font.PatternHeight = cellH;
  font.Transparent = true;
  font.TransparentColor = 0;
  for (int n = 0; n < cells; ++n) {
    const int left = (n % perRow) * cellW, top = (n / perRow) * cellH;
    font.Picture.FillRect({left, top, left + cellW - 1, top + cellH}, CellColor(n));
  }
  // Ink in the partial cells too, so drawing one of them would show.
  font.Picture.FillRect({perRow * cellW, 0, perRow * cellW + extraW, rows * cellH + extraH}, 0xFFFFFF);
  font.Picture.FillRect({0, rows * cellH, perRow * cellW + extraW, rows * cellH + extraH}, 0xFFFFFF);
}

// The full 67-cell font with the given cell size, 20 cells to a row.
inline TPictureItem SyntheticFont(int cellW, int cellH) {
  TPictureItem font;
  font.Name = "synthetic";
  FillSyntheticFont(font, cellW, cellH, 67, 20);
  return font;
}

// Reads `length` cells of text whose top-left is (x, y): a cell whose top-left pixel is the background
// reads as a space, one showing another colour as the character owning that cell, and anything else as
// '?'.
inline std::string ReadText(const TSurface& s, int x, int y, int cellW, int length, TColor background) {
  std::string out;
  for (int i = 0; i < length; ++i) {
    const TColor c = s.GetPixel(x + i * cellW, y);
    const int cell = ColorR(c) - 1;
    if (c == background)
      out += ' ';
    else if (ColorG(c) == FontGreen && ColorB(c) == FontBlue && cell >= 0 && cell < 67)
      out += GlyphOrder[static_cast<size_t>(cell)];
    else
      out += '?';
  }
  return out;
}

// The text as ReadText sees it: characters without a glyph are blank cells.
inline std::string AsDrawn(const std::string& text) {
  std::string out;
  for (char c : text) out += GlyphOrder.find(c) == std::string::npos ? ' ' : c;
  return out;
}
