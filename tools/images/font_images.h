// Font pictures made from the pixel font: the crisp small fonts drawn pixel for pixel into their
// cells, and a bold big font enlarged from the same glyphs with a gradient and an outline.
#pragma once
#include <array>
#include <string>

#include "images/canvas.h"
#include "images/pixel_font.h"

struct TSmallFontStyle {
  TColor Top, Bottom;       // glyph colour from the top of the capitals to their baseline
  bool Shadow = false;      // a one-pixel shadow below and to the right
  bool Outline = false;     // a one-pixel ring all around
  TColor Edge{};            // colour of the shadow or ring; never pure black, which is transparent
};

// The big font widens each column and row of the pixel font to a whole number of pixels, so its
// two-pixel stems and bars land on pixel edges and stay crisp at a size too small for smooth scaling.
struct TBigFontStyle {
  TColor Top, Bottom;       // fill gradient over the capitals' height
  TColor Edge;              // outline colour, never pure black
  double OutlineWidth = 1.5;
  double Weight = 0.45;     // threshold of the smoothed glyph: lower is bolder
  std::array<int, GlyphWidth> ColumnWidths{2, 1, 2, 1, 2, 1, 2};
  // Capitals 16 pixels high with their three bar rows (top, middle, base) two pixels thick.
  std::array<int, GlyphHeight> RowHeights{2, 2, 1, 2, 2, 2, 1, 2, 2, 1, 1};
};

// A font image of 67 cells, FontCellsPerRow to a row, each cellWidth x cellHeight.
TCanvas SmallFontImage(const TSmallFontStyle& style, int cellWidth, int cellHeight);
TCanvas BigFontImage(const TBigFontStyle& style, int cellWidth, int cellHeight);

// Coverage of `text` set in the smooth font at (x, y) (top-left of the first glyph) with the given
// scale, one glyph every `advance` pixels; for lettering inside artwork (titles, the pause sign).
TMask SmoothTextMask(int width, int height, const std::string& text, double x, double y, double scaleX,
                     double scaleY, double advance, double weight);
// Width in pixels that SmoothTextMask gives a text.
double SmoothTextWidth(const std::string& text, double scaleX, double advance);
