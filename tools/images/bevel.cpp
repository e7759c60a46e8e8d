// Shading of bevelled tiles from a height profile and one light from the top left.
#include "images/bevel.h"

#include <cmath>
#include <numbers>

namespace {

// Renders a rectangle as a bevelled tile by supersampling. ShadeBevel turns the rectangle into a
// distance function and takes sixteen samples per pixel; TileSample uses a sample's depth below
// the edge to choose dark outline, lit slope or face. The samples are averaged and blended onto
// the canvas by coverage, and BevelTile does the same over a whole new canvas.
struct TVec3 {
  double X, Y, Z;
};

TVec3 Normalized(TVec3 v) {
  double l = std::sqrt(v.X * v.X + v.Y * v.Y + v.Z * v.Z);
  return {v.X / l, v.Y / l, v.Z / l};
}

const TVec3 Light = Normalized({-0.55, -0.8, 0.9});

TColor Shaded(TColor base, double shade) {
  return shade >= 1 ? Lighten(base, (shade - 1) * 1.3) : Darken(base, (1 - shade) * 0.8);
}

// The colour of the tile at one sample point.
TColor TileSample(const TSdf& box, double x, double y, double x0, double y0, double x1, double y1, TColor base,
                  const TBevelStyle& s) {
  const double depth = -box(x, y);
  if (depth < s.Outline) return Darken(base, s.OutlineDarken);
  if (depth < s.Outline + s.Bevel) {
    const double e = 0.01;
    double gx = (box(x + e, y) - box(x - e, y)) / (2 * e), gy = (box(x, y + e) - box(x, y - e)) / (2 * e);
    TVec3 n = Normalized({gx * s.Slope, gy * s.Slope, 1});
    // Dividing by Light.Z makes a surface that faces the viewer come out at exactly 1, which
    // Shaded leaves at the base colour. Slopes towards the light go above 1 and are lightened, the
    // others are darkened.
    double shade = (n.X * Light.X + n.Y * Light.Y + n.Z * Light.Z) / Light.Z;
    return Shaded(base, shade);
  }
  const double inset = s.Outline + s.Bevel;
  // Face coordinates run 0..1 inside the rim: with an inset of 4 on a 20 wide tile, x = 10 gives u
  // = 6 / 12 = 0.5.
  const double u = (x - x0 - inset) / (x1 - x0 - 2 * inset), v = (y - y0 - inset) / (y1 - y0 - 2 * inset);
  TColor c = Mix(Lighten(base, 0.1), Darken(base, s.FaceShade), Clamp01(v));
  // The gloss: a band over the upper face whose lower edge bows down a little in the middle.
  double edge = 0.46 + 0.1 * std::sin(Clamp01(u) * std::numbers::pi);
  double gloss = s.Gloss * (1 - SmoothStep(edge - 0.08, edge, v)) * (0.55 + 0.45 * (1 - Clamp01(v / edge)));
  c = Lighten(c, gloss);
  double du = u - 0.22, dv = v - 0.2;
  c = Lighten(c, s.Glint * std::exp(-(du * du + dv * dv) / 0.012));
  return c;
}

}  // namespace

void ShadeBevel(TCanvas& canvas, double x0, double y0, double x1, double y1, TColor base,
                const TBevelStyle& style) {
  const TSdf box = Box(x0, y0, x1, y1, style.Corner);
  constexpr int N = 4;
  for (int py = int(std::floor(y0)); py < int(std::ceil(y1)); ++py) {
    for (int px = int(std::floor(x0)); px < int(std::ceil(x1)); ++px) {
      if (!canvas.Inside(px, py)) continue;
      TColor sum{};
      int inside = 0;
      for (int j = 0; j < N; ++j) {
        for (int i = 0; i < N; ++i) {
          double x = px + (i + 0.5) / N, y = py + (j + 0.5) / N;
          if (box(x, y) >= 0) continue;
          sum = Plus(sum, TileSample(box, x, y, x0, y0, x1, y1, base, style));
          ++inside;
        }
      }
      // The colour is averaged over the inside samples only, and coverage goes into alpha. With 4
      // of 16 samples inside, the undiluted edge colour is blended at 0.25.
      if (inside > 0) canvas.Blend(px, py, Times(sum, 1.0 / inside), inside / double(N * N));
    }
  }
}

TCanvas BevelTile(int w, int h, TColor base, const TBevelStyle& style, TColor backdrop) {
  TCanvas tile(w, h, backdrop);
  ShadeBevel(tile, 0, 0, w, h, base, style);
  return tile;
}
