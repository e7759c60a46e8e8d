// Renders the pixel font into the font images and into lettering masks.
#include "images/font_images.h"

#include <algorithm>
#include <cmath>

#include "images/pixel_font.h"
#include "images/skin_layout.h"

namespace {

double Lit(int cell, int x, int y) { return GlyphPixel(cell, x, y) ? 1.0 : 0.0; }

// The glyph as a continuous field: bilinear between pixel centres, so thresholding it cuts the
// staircase corners into smooth chamfers while stems keep their width.
double GlyphField(int cell, double u, double v) {
  double fx = u - 0.5, fy = v - 0.5;
  int ix = int(std::floor(fx)), iy = int(std::floor(fy));
  double tx = fx - ix, ty = fy - iy;
  double a = Lit(cell, ix, iy), b = Lit(cell, ix + 1, iy);
  double c = Lit(cell, ix, iy + 1), d = Lit(cell, ix + 1, iy + 1);
  return (a * (1 - tx) + b * tx) * (1 - ty) + (c * (1 - tx) + d * tx) * ty;
}

// Antialiased coverage of one output pixel by a glyph placed with its top-left at (ox, oy).
double GlyphCoverage(int cell, double px, double py, double ox, double oy, double sx, double sy,
                     double weight) {
  constexpr int N = 4;
  int inside = 0;
  for (int j = 0; j < N; ++j) {
    for (int i = 0; i < N; ++i) {
      double u = (px + (i + 0.5) / N - ox) / sx, v = (py + (j + 0.5) / N - oy) / sy;
      if (GlyphField(cell, u, v) >= weight) ++inside;
    }
  }
  return inside / double(N * N);
}

// Glyph pixels of uneven whole-pixel sizes, centred in a cell: maps cell pixels to glyph coordinates.
template <int N>
class TPixelGrid {
 public:
  TPixelGrid(const std::array<int, N>& sizes, int cellSize) {
    int total = 0;
    for (int s : sizes) total += s;
    FEdges[0] = (cellSize - total) / 2;
    for (int i = 0; i < N; ++i) FEdges[i + 1] = FEdges[i] + sizes[i];
  }
  // Pixel position of the left (top) edge of glyph pixel i, 0 <= i <= N.
  int Edge(int i) const { return FEdges[i]; }
  // Glyph coordinate of a cell position; linear inside each glyph pixel and beyond the glyph.
  double ToGlyph(double p) const {
    if (p < FEdges[0]) return p - FEdges[0];
    for (int i = 0; i < N; ++i)
      if (p < FEdges[i + 1]) return i + (p - FEdges[i]) / (FEdges[i + 1] - FEdges[i]);
    return N + (p - FEdges[N]);
  }

 private:
  std::array<int, N + 1> FEdges{};
};

// Antialiased coverage of cell pixel (px, py) by a glyph laid out on uneven pixel grids.
double GridCoverage(int cell, int px, int py, const TPixelGrid<GlyphWidth>& columns,
                    const TPixelGrid<GlyphHeight>& rows, double weight) {
  constexpr int N = 4;
  int inside = 0;
  for (int j = 0; j < N; ++j)
    for (int i = 0; i < N; ++i)
      if (GlyphField(cell, columns.ToGlyph(px + (i + 0.5) / N), rows.ToGlyph(py + (j + 0.5) / N)) >= weight)
        ++inside;
  return inside / double(N * N);
}

TColor GradientAt(TColor top, TColor bottom, double t) { return Mix(top, bottom, Clamp01(t)); }

void DrawSmallGlyph(TCanvas& image, int cell, int left, int top, int cellWidth, int cellHeight,
                    const TSmallFontStyle& style) {
  // A cell with room to spare keeps a column free on the left; a narrow one starts the glyph at its
  // edge and gives its last column to the shadow or the right side of the ring.
  const int ox = left + (cellWidth > GlyphWidth + 1 ? 1 : 0), oy = top + (style.Outline ? 1 : 0);
  auto lit = [&](int x, int y) { return GlyphPixel(cell, x - ox, y - oy); };
  for (int y = top; y < top + cellHeight; ++y) {
    for (int x = left; x < left + cellWidth; ++x) {
      if (lit(x, y)) {
        image.At(x, y) = GradientAt(style.Top, style.Bottom, double(y - oy) / (GlyphCapHeight - 1));
        continue;
      }
      bool edge = false;
      if (style.Shadow) edge = lit(x - 1, y - 1) || lit(x - 1, y) || lit(x, y - 1);
      if (style.Outline)
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) edge = edge || lit(x + dx, y + dy);
      if (edge) image.At(x, y) = style.Edge;
    }
  }
}

}  // namespace

TCanvas SmallFontImage(const TSmallFontStyle& style, int cellWidth, int cellHeight) {
  TCanvas image(cellWidth * FontCellsPerRow, cellHeight * FontCellRows);
  for (int cell = 0; cell < GlyphCount; ++cell)
    DrawSmallGlyph(image, cell, (cell % FontCellsPerRow) * cellWidth, (cell / FontCellsPerRow) * cellHeight,
                   cellWidth, cellHeight, style);
  return image;
}

TCanvas BigFontImage(const TBigFontStyle& style, int cellWidth, int cellHeight) {
  TCanvas image(cellWidth * FontCellsPerRow, cellHeight * FontCellRows);
  const TPixelGrid<GlyphWidth> columns(style.ColumnWidths, cellWidth);
  const TPixelGrid<GlyphHeight> rows(style.RowHeights, cellHeight);
  const double capHeight = rows.Edge(GlyphCapHeight) - rows.Edge(0);
  for (int cell = 0; cell < GlyphCount; ++cell) {
    const int left = (cell % FontCellsPerRow) * cellWidth, top = (cell / FontCellsPerRow) * cellHeight;
    TMask fill(cellWidth, cellHeight);
    for (int y = 0; y < cellHeight; ++y)
      for (int x = 0; x < cellWidth; ++x) fill.At(x, y) = GridCoverage(cell, x, y, columns, rows, style.Weight);
    TMask ring = fill.Dilated(style.OutlineWidth);
    for (int y = 0; y < cellHeight; ++y) {
      for (int x = 0; x < cellWidth; ++x) {
        double t = (y + 0.5 - rows.Edge(0)) / capHeight;
        TColor c = Mix(Times(style.Edge, ring.At(x, y)), GradientAt(style.Top, style.Bottom, t), fill.At(x, y));
        image.At(left + x, top + y) = c;
      }
    }
  }
  return image;
}

TMask SmoothTextMask(int width, int height, const std::string& text, double x, double y, double scaleX,
                     double scaleY, double advance, double weight) {
  TMask mask(width, height);
  for (size_t i = 0; i < text.size(); ++i) {
    int cell = GlyphCell(text[i]);
    if (cell < 0) continue;
    double ox = x + i * advance, oy = y;
    int x0 = std::max(0, int(ox) - 1), x1 = std::min(width, int(ox + GlyphWidth * scaleX) + 2);
    int y0 = std::max(0, int(oy) - 1), y1 = std::min(height, int(oy + GlyphHeight * scaleY) + 2);
    // At its own size the glyph is copied pixel for pixel: smoothing would only blur it.
    const bool exact = scaleX == 1 && scaleY == 1 && ox == std::floor(ox) && oy == std::floor(oy);
    for (int py = y0; py < y1; ++py)
      for (int px = x0; px < x1; ++px) {
        double c = exact ? (GlyphPixel(cell, px - int(ox), py - int(oy)) ? 1.0 : 0.0)
                         : GlyphCoverage(cell, px, py, ox, oy, scaleX, scaleY, weight);
        mask.At(px, py) = std::max(mask.At(px, py), c);
      }
  }
  return mask;
}

double SmoothTextWidth(const std::string& text, double scaleX, double advance) {
  if (text.empty()) return 0;
  return (text.size() - 1) * advance + GlyphWidth * scaleX;
}
