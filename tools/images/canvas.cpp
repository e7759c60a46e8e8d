// Drawing primitives of the image generator: colours, distance-function shapes, blending, blur,
// noise and BMP encoding.
#include "images/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// Supplies the pixel work behind the artwork. Shapes are closures returning a signed distance,
// which can be combined freely before FillShape or AddShape turns the distance at a pixel's centre
// into coverage and passes it to Blend or Add. Masks hold coverage alone, so it can be blurred or
// dilated before being painted onto a canvas. Colours stay unclamped doubles while drawing, so
// additive light may pass 1 until ClampAll or EncodeBmp limits it.
TColor Rgb(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0}; }

TColor Mix(TColor a, TColor b, double t) {
  return {a.R + (b.R - a.R) * t, a.G + (b.G - a.G) * t, a.B + (b.B - a.B) * t};
}

TColor Lighten(TColor c, double t) { return Mix(c, {1, 1, 1}, t); }
TColor Darken(TColor c, double t) { return Mix(c, {0, 0, 0}, t); }
TColor Times(TColor c, double k) { return {c.R * k, c.G * k, c.B * k}; }
TColor Plus(TColor a, TColor b) { return {a.R + b.R, a.G + b.G, a.B + b.B}; }
double Luminance(TColor c) { return 0.2126 * c.R + 0.7152 * c.G + 0.0722 * c.B; }
double Clamp01(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// Eases from 0 at e0 to 1 at e1 with zero slope at both ends. The two edges must differ, as their
// difference is the divisor.
double SmoothStep(double e0, double e1, double v) {
  double t = Clamp01((v - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}

TSdf Circle(double cx, double cy, double r) {
  return [=](double x, double y) { return std::hypot(x - cx, y - cy) - r; };
}

TSdf Ring(double cx, double cy, double r, double halfWidth) {
  return [=](double x, double y) { return std::fabs(std::hypot(x - cx, y - cy) - r) - halfWidth; };
}

TSdf Box(double x0, double y0, double x1, double y1, double radius) {
  double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, hx = (x1 - x0) / 2, hy = (y1 - y0) / 2;
  return [=](double x, double y) {
    // Symmetry folds the point into one quadrant around the centre. For Box(0, 0, 10, 10), the
    // point (13, 14) gives qx = 3, qy = 4 and distance 5, while the centre gives -5 through the
    // min/max term. Shrinking the half size by the radius and subtracting it at the end rounds the
    // corners.
    double qx = std::fabs(x - cx) - hx + radius, qy = std::fabs(y - cy) - hy + radius;
    double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
    return outside + std::min(std::max(qx, qy), 0.0) - radius;
  };
}

TSdf Capsule(double ax, double ay, double bx, double by, double r) {
  return [=](double x, double y) {
    double px = x - ax, py = y - ay, ex = bx - ax, ey = by - ay;
    double len2 = ex * ex + ey * ey;
    double t = len2 > 0 ? std::clamp((px * ex + py * ey) / len2, 0.0, 1.0) : 0.0;
    return std::hypot(px - ex * t, py - ey * t) - r;
  };
}

// Takes the smallest squared distance to any edge and flips the sign at each edge crossed by a ray
// from the point, so either winding works. The last point joins the first by itself. At least one
// point is needed, and neighbouring points must differ because the squared edge length is a
// divisor.
TSdf Polygon(std::vector<std::pair<double, double>> v) {
  return [v](double x, double y) {
    size_t n = v.size();
    double d = (x - v[0].first) * (x - v[0].first) + (y - v[0].second) * (y - v[0].second);
    double s = 1;
    for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
      double ex = v[j].first - v[i].first, ey = v[j].second - v[i].second;
      double wx = x - v[i].first, wy = y - v[i].second;
      double t = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0, 1.0);
      double bx = wx - ex * t, by = wy - ey * t;
      d = std::min(d, bx * bx + by * by);
      // The comparison is half-open: an end level with y counts as above for both edges that share
      // it, so a ray through a corner is not counted twice.
      bool c1 = y >= v[i].second, c2 = y < v[j].second, c3 = ex * wy > ey * wx;
      if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
  };
}

// The minimum is negative where either shape is. The combinations keep the sign right, but away
// from the edge the value can be smaller in size than the true distance, which matters when Grow
// moves the edge far.
TSdf Union(TSdf a, TSdf b) {
  return [=](double x, double y) { return std::min(a(x, y), b(x, y)); };
}
TSdf Intersect(TSdf a, TSdf b) {
  return [=](double x, double y) { return std::max(a(x, y), b(x, y)); };
}
TSdf Subtract(TSdf a, TSdf b) {
  return [=](double x, double y) { return std::max(a(x, y), -b(x, y)); };
}
TSdf Grow(TSdf a, double by) {
  return [=](double x, double y) { return a(x, y) - by; };
}

TPaint Solid(TColor c) {
  return [=](double, double) { return c; };
}

TPaint VerticalGradient(double y0, TColor top, double y1, TColor bottom) {
  return [=](double, double y) { return Mix(top, bottom, Clamp01((y - y0) / (y1 - y0))); };
}

TCanvas::TCanvas(int width, int height, TColor fill)
    : FWidth(width), FHeight(height), FPixels(size_t(width) * height, fill) {}

void TCanvas::Fill(TColor c) { std::fill(FPixels.begin(), FPixels.end(), c); }

void TCanvas::Blend(int x, int y, TColor c, double alpha) {
  if (!Inside(x, y) || alpha <= 0) return;
  TColor& p = At(x, y);
  // Alpha is capped because Mix would extrapolate past c for t above 1.
  p = Mix(p, c, std::min(alpha, 1.0));
}

void TCanvas::Add(int x, int y, TColor c, double weight) {
  if (!Inside(x, y) || weight <= 0) return;
  TColor& p = At(x, y);
  p = Plus(p, Times(c, weight));
}

void TCanvas::FillShape(const TSdf& shape, const TPaint& paint, double alpha, int x0, int y0, int x1,
                        int y1) {
  for (int y = std::max(y0, 0); y < std::min(y1, FHeight); ++y) {
    for (int x = std::max(x0, 0); x < std::min(x1, FWidth); ++x) {
      double px = x + 0.5, py = y + 0.5;
      // The edge is spread over one pixel: distance -0.5 gives full coverage, 0 gives half and 0.5
      // gives none.
      double coverage = Clamp01(0.5 - shape(px, py));
      if (coverage > 0) Blend(x, y, paint(px, py), coverage * alpha);
    }
  }
}

void TCanvas::FillShape(const TSdf& shape, const TPaint& paint, double alpha) {
  FillShape(shape, paint, alpha, 0, 0, FWidth, FHeight);
}

void TCanvas::AddShape(const TSdf& shape, const TPaint& paint, double weight, int x0, int y0, int x1,
                       int y1) {
  for (int y = std::max(y0, 0); y < std::min(y1, FHeight); ++y) {
    for (int x = std::max(x0, 0); x < std::min(x1, FWidth); ++x) {
      double px = x + 0.5, py = y + 0.5;
      double coverage = Clamp01(0.5 - shape(px, py));
      if (coverage > 0) Add(x, y, paint(px, py), coverage * weight);
    }
  }
}

void TCanvas::Draw(const TCanvas& src, int x, int y) {
  for (int sy = 0; sy < src.Height(); ++sy)
    for (int sx = 0; sx < src.Width(); ++sx)
      if (Inside(x + sx, y + sy)) At(x + sx, y + sy) = src.At(sx, sy);
}

void TCanvas::DrawAdditive(const TCanvas& src, int x, int y, double weight) {
  for (int sy = 0; sy < src.Height(); ++sy)
    for (int sx = 0; sx < src.Width(); ++sx) Add(x + sx, y + sy, src.At(sx, sy), weight);
}

void TCanvas::ClampAll() {
  for (TColor& p : FPixels) p = {Clamp01(p.R), Clamp01(p.G), Clamp01(p.B)};
}

void TCanvas::LiftPureBlack() {
  // Channel rounds anything below half a step to 0, so this catches exactly the pixels that would
  // be written as 0, 0, 0. One brighter channel is enough to leave a pixel alone.
  const double lowest = 0.5 / 255;
  for (TColor& p : FPixels)
    if (p.R < lowest && p.G < lowest && p.B < lowest) p = Rgb(2, 2, 3);
}

// The paint is asked in canvas coordinates, not mask coordinates, so a gradient has to be given in
// positions on the canvas even when the mask is placed at an offset.
void TMask::PaintOnto(TCanvas& canvas, int x, int y, const TPaint& paint, double alpha) const {
  for (int my = 0; my < FHeight; ++my)
    for (int mx = 0; mx < FWidth; ++mx)
      if (At(mx, my) > 0) canvas.Blend(x + mx, y + my, paint(x + mx + 0.5, y + my + 0.5), At(mx, my) * alpha);
}

void TMask::AddOnto(TCanvas& canvas, int x, int y, const TPaint& paint, double weight) const {
  for (int my = 0; my < FHeight; ++my)
    for (int mx = 0; mx < FWidth; ++mx)
      if (At(mx, my) > 0) canvas.Add(x + mx, y + my, paint(x + mx + 0.5, y + my + 0.5), At(mx, my) * weight);
}

void TMask::FillShape(const TSdf& shape) {
  // Taking the maximum lets several shapes share a mask without their overlapping soft edges
  // adding up.
  for (int y = 0; y < FHeight; ++y)
    for (int x = 0; x < FWidth; ++x) At(x, y) = std::max(At(x, y), Clamp01(0.5 - shape(x + 0.5, y + 0.5)));
}

namespace {

// One box-filter pass along rows (horizontal) or columns, treating the outside as empty.
void BoxPass(TMask& m, int k, bool horizontal) {
  int w = m.Width(), h = m.Height();
  int outer = horizontal ? h : w, inner = horizontal ? w : h;
  // Results wait here until the whole line is done, since later cells still need the unblurred
  // values of earlier ones.
  std::vector<double> line(inner);
  for (int o = 0; o < outer; ++o) {
    for (int i = 0; i < inner; ++i) {
      double sum = 0;
      for (int d = -k; d <= k; ++d) sum += horizontal ? m.Get(i + d, o) : m.Get(o, i + d);
      // The divisor stays the full window width at the borders too, so coverage fades towards the
      // mask's edge.
      line[i] = sum / (2 * k + 1);
    }
    for (int i = 0; i < inner; ++i) (horizontal ? m.At(i, o) : m.At(o, i)) = line[i];
  }
}

}  // namespace

void TMask::Blur(double radius) {
  // Radius 5 gives k = 3, a window of seven cells. The floor of 1 means that even a tiny radius
  // blurs.
  int k = std::max(1, int(std::lround(radius * 0.6)));
  for (int pass = 0; pass < 3; ++pass) {
    BoxPass(*this, k, true);
    BoxPass(*this, k, false);
  }
}

TMask TMask::Dilated(double radius) const {
  TMask out(FWidth, FHeight);
  int reach = int(std::ceil(radius)) + 1;
  for (int y = 0; y < FHeight; ++y) {
    for (int x = 0; x < FWidth; ++x) {
      double best = 0;
      for (int dy = -reach; dy <= reach; ++dy) {
        for (int dx = -reach; dx <= reach; ++dx) {
          double v = Get(x + dx, y + dy);
          if (v <= 0) continue;
          // Each covered neighbour offers its value, reduced by distance, and the best offer wins.
          // For radius 1.2 a full cell gives 0.7 to its direct neighbour, about 0.29 diagonally
          // and nothing two cells away.
          best = std::max(best, v * Clamp01(radius + 0.5 - std::hypot(dx, dy)));
        }
      }
      out.At(x, y) = best;
    }
  }
  return out;
}

namespace {

double Hash(int x, int y, unsigned seed) {
  // Unsigned arithmetic wraps by definition, so negative lattice coordinates are fine and the same
  // input gives the same value on every run.
  uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return (h & 0xFFFFFF) / double(0xFFFFFF);
}

}  // namespace

double ValueNoise(double x, double y, unsigned seed) {
  // Floor rather than a plain cast keeps the fraction in 0..1 for negative coordinates as well.
  int ix = int(std::floor(x)), iy = int(std::floor(y));
  double fx = x - ix, fy = y - iy;
  double ux = fx * fx * (3 - 2 * fx), uy = fy * fy * (3 - 2 * fy);
  double a = Hash(ix, iy, seed), b = Hash(ix + 1, iy, seed);
  double c = Hash(ix, iy + 1, seed), d = Hash(ix + 1, iy + 1, seed);
  return a + (b - a) * ux + (c - a) * uy + (a - b - c + d) * ux * uy;
}

double FractalNoise(double x, double y, unsigned seed, int octaves) {
  double sum = 0, amplitude = 0.5, total = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += amplitude * ValueNoise(x, y, seed + unsigned(o) * 101u);
    total += amplitude;
    x *= 2.03;
    y *= 2.03;
    amplitude *= 0.5;
  }
  // Dividing by the summed amplitudes, 0.9375 for four octaves, keeps the result in 0..1. At least
  // one octave is required, or this is 0 / 0.
  return sum / total;
}

namespace {

void PutLe(std::vector<unsigned char>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<unsigned char>((value >> (8 * i)) & 0xFF));
}

unsigned char Channel(double v) { return static_cast<unsigned char>(std::lround(Clamp01(v) * 255.0)); }

}  // namespace

std::vector<unsigned char> EncodeBmp(const TCanvas& canvas) {
  // BMP rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and gets 16.
  const uint32_t stride = (uint32_t(canvas.Width()) * 3 + 3) & ~3u;
  const uint32_t imageSize = stride * uint32_t(canvas.Height());
  std::vector<unsigned char> out;
  out.reserve(54 + imageSize);
  out.push_back('B');
  out.push_back('M');
  PutLe(out, 54 + imageSize, 4);
  PutLe(out, 0, 4);                       // reserved
  PutLe(out, 54, 4);                      // offset of the pixel data
  PutLe(out, 40, 4);                      // BITMAPINFOHEADER
  PutLe(out, uint32_t(canvas.Width()), 4);
  PutLe(out, uint32_t(canvas.Height()), 4);  // positive: rows stored bottom-up
  PutLe(out, 1, 2);                       // planes
  PutLe(out, 24, 2);                      // bits per pixel
  PutLe(out, 0, 4);                       // BI_RGB, uncompressed
  PutLe(out, imageSize, 4);
  PutLe(out, 2835, 4);                    // 72 dpi
  PutLe(out, 2835, 4);
  PutLe(out, 0, 4);
  PutLe(out, 0, 4);
  for (int y = canvas.Height() - 1; y >= 0; --y) {
    uint32_t written = 0;
    for (int x = 0; x < canvas.Width(); ++x, written += 3) {
      const TColor& p = canvas.At(x, y);
      // The format stores each pixel as blue, green, red.
      out.push_back(Channel(p.B));
      out.push_back(Channel(p.G));
      out.push_back(Channel(p.R));
    }
    for (; written < stride; ++written) out.push_back(0);
  }
  return out;
}
