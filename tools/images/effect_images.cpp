// The effect pictures built into the program: smoke puffs and explosion flashes (added onto the
// screen, so drawn on black), the caterpillar's and bouncing balls' segments and the sniper spot.
#include <cmath>
#include <numbers>
#include <vector>

#include "images/images.h"

namespace {

// A few overlapping soft blobs of one colour with a paler heart, fading to black well before the edges:
// scaled up tenfold it still reads as a puff rather than a disc.
TCanvas Smoke(TColor color, unsigned seed) {
  const int size = 20;
  TCanvas image(size, size);
  struct TBlob {
    double X, Y, Sigma;
  };
  TBlob blobs[4];
  for (int i = 0; i < 4; ++i) {
    const double a = 2 * std::numbers::pi * (i + ValueNoise(i * 1.7, 0.3, seed)) / 4;
    const double d = i == 0 ? 0 : 2.2 + 1.5 * ValueNoise(i * 3.1, 1.9, seed);
    blobs[i] = {10 + d * std::cos(a), 10 + d * std::sin(a), i == 0 ? 4.2 : 3.0 + 0.8 * ValueNoise(i, 5.5, seed)};
  }
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const double px = x + 0.5, py = y + 0.5;
      double density = 0;
      for (const TBlob& b : blobs) {
        const double dx = px - b.X, dy = py - b.Y;
        density += std::exp(-(dx * dx + dy * dy) / (2 * b.Sigma * b.Sigma));
      }
      const double lumps = FractalNoise(x / 3.5, y / 3.5, seed, 3);
      const double r = std::hypot(px - 10, py - 10);
      const double f = (1 - std::exp(-1.1 * density)) * (0.55 + 0.6 * lumps) * SmoothStep(10, 5.0, r);
      const TColor body = Times(color, Clamp01(f));
      image.At(x, y) = Plus(body, Times(Rgb(255, 255, 255), 0.35 * std::pow(Clamp01(f), 3)));
    }
  }
  image.ClampAll();
  return image;
}

// A pale flash ring with short rays, fading to black at the edges.
TCanvas FlashRing() {
  const int size = 60;
  TCanvas image(size, size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      double dx = x + 0.5 - size / 2.0, dy = y + 0.5 - size / 2.0, r = std::hypot(dx, dy);
      double a = std::atan2(dy, dx);
      double ring = std::exp(-std::pow((r - 19) / 4.2, 2));
      double core = 0.45 * std::exp(-std::pow(r / 13, 2));
      double rays = 0.35 * std::pow(std::fabs(std::cos(a * 6)), 12) * std::exp(-std::pow((r - 22) / 7, 2));
      double f = (ring + core + rays) * SmoothStep(30, 25, r);
      TColor c = Mix(Rgb(255, 190, 90), Rgb(255, 255, 235), Clamp01(ring));
      image.At(x, y) = Times(c, Clamp01(f));
    }
  }
  return image;
}

// A billowing grey-white cloud: a big round body with smaller puffs bulging out of it, lit from above so
// the tops are white and the undersides grey, with a faint warm glow left in its middle by the flash.
TCanvas Cloud() {
  const int size = 70;
  const double c = size / 2.0;
  TCanvas image(size, size);
  struct TPuff {
    double X, Y, R;
  };
  std::vector<TPuff> puffs = {{c, c, 19}};
  for (int i = 0; i < 9; ++i) {
    const double a = 2 * std::numbers::pi * (i + 0.35 * ValueNoise(i * 2.3, 0.7, 41)) / 9;
    const double d = 12 + 6 * ValueNoise(i * 1.3, 4.1, 43);
    puffs.push_back({c + d * std::cos(a), c + d * std::sin(a), 8 + 4.5 * ValueNoise(i * 0.9, 2.2, 47)});
  }
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const double px = x + 0.5, py = y + 0.5;
      // Each puff is a ball; the one standing highest over this pixel shades it, so the puffs show
      // as bulges with creases between them.
      double body = 0, lit = 0, height = -1;
      for (const TPuff& p : puffs) {
        const double dx = px - p.X, dy = py - p.Y, d = std::hypot(dx, dy);
        body = std::max(body, SmoothStep(p.R + 2.5, p.R - 4, d));
        const double h = p.R * p.R - d * d;
        if (h <= height) continue;
        height = h;
        const double nz = std::sqrt(std::max(h, 0.0)) / p.R;
        // Light from above and a little to the left.
        lit = Clamp01(-0.35 * dx / p.R - 0.6 * dy / p.R + 0.72 * nz);
      }
      const double n = FractalNoise(x / 6.0, y / 6.0, 77, 4);
      const double edge = SmoothStep(35, 31, std::hypot(px - c, py - c));
      const double shade = Clamp01(0.1 + 0.95 * lit + 0.45 * (n - 0.5));
      TColor color = Mix(Rgb(95, 95, 108), Rgb(250, 250, 255), shade);
      const double warm = std::exp(-std::pow(std::hypot(px - c, py - c) / 11, 2));
      color = Mix(color, Rgb(255, 214, 160), 0.35 * warm);
      image.At(x, y) = Times(color, Clamp01(body * edge * (0.7 + 0.45 * n)));
    }
  }
  image.ClampAll();
  return image;
}

// A small shiny sphere on black.
TCanvas Ball(TColor color) {
  const int size = 7;
  TCanvas image(size, size);
  constexpr int N = 4;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      TColor sum{};
      for (int j = 0; j < N; ++j) {
        for (int i = 0; i < N; ++i) {
          double sx = (x + (i + 0.5) / N - 3.5) / 3.5, sy = (y + (j + 0.5) / N - 3.5) / 3.5;
          double rr = sx * sx + sy * sy;
          if (rr >= 1) continue;
          double nz = std::sqrt(1 - rr);
          double diffuse = Clamp01(-0.45 * sx - 0.6 * sy + 0.66 * nz);
          double specular = std::pow(Clamp01(-0.3 * sx - 0.45 * sy + 0.84 * nz), 24);
          TColor c = Plus(Times(color, 0.25 + 0.85 * diffuse), Times(Rgb(255, 255, 255), 0.9 * specular));
          sum = Plus(sum, c);
        }
      }
      image.At(x, y) = Times(sum, 1.0 / (N * N));
    }
  }
  image.ClampAll();
  return image;
}

TCanvas SniperSpot() {
  const int size = 20;
  TCanvas image(size, size);
  TSdf sight = Ring(10, 10, 6.5, 0.8);
  sight = Union(sight, Capsule(10, 0.8, 10, 5.5, 0.6));
  sight = Union(sight, Capsule(10, 14.5, 10, 19.2, 0.6));
  sight = Union(sight, Capsule(0.8, 10, 5.5, 10, 0.6));
  sight = Union(sight, Capsule(14.5, 10, 19.2, 10, 0.6));
  TMask mask(size, size);
  mask.FillShape(sight);
  TMask glow = mask;
  glow.Blur(2);
  glow.AddOnto(image, 0, 0, Solid(Rgb(255, 40, 30)), 0.6);
  mask.AddOnto(image, 0, 0, Solid(Rgb(255, 90, 70)), 1.0);
  image.FillShape(Circle(10, 10, 1.2), Solid(Rgb(255, 230, 200)));
  image.ClampAll();
  return image;
}

}  // namespace

std::vector<TNamedImage> EffectImages() {
  return {
      {"smoke1", Smoke(Rgb(110, 235, 90), 3)},
      {"smoke2", Smoke(Rgb(180, 182, 190), 5)},
      {"smoke3", Smoke(Rgb(180, 110, 255), 9)},
      {"boom1", FlashRing()},
      {"boom2", Cloud()},
      {"ball1", Ball(Rgb(150, 255, 80))},
      {"ball2", Ball(Rgb(90, 230, 110))},
      {"ball3", Ball(Rgb(60, 205, 150))},
      {"ball4", Ball(Rgb(50, 175, 200))},
      {"sniperspot", SniperSpot()},
  };
}
