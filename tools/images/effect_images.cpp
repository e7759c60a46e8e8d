// The effect pictures built into the program: smoke puffs and explosion flashes (added onto the
// screen, so drawn on black), the caterpillar's and bouncing balls' segments and the sniper spot.
#include <cmath>
#include <numbers>

#include "images/images.h"

namespace {

TCanvas Smoke(TColor color, unsigned seed) {
  const int size = 20;
  TCanvas image(size, size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      double dx = x + 0.5 - size / 2.0, dy = y + 0.5 - size / 2.0, r = std::hypot(dx, dy);
      double lumps = FractalNoise(x / 4.0, y / 4.0, seed, 3);
      double f = std::exp(-(r * r) / 34.0) * (0.55 + 0.75 * lumps) * SmoothStep(10, 6.5, r);
      image.At(x, y) = Plus(Times(color, Clamp01(f)), Times(Rgb(255, 255, 255), 0.25 * std::pow(Clamp01(f), 3)));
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

// A billowing grey-white cloud.
TCanvas Cloud() {
  const int size = 70;
  TCanvas image(size, size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      double dx = x + 0.5 - size / 2.0, dy = y + 0.5 - size / 2.0, r = std::hypot(dx, dy);
      double n = FractalNoise(x / 9.0, y / 9.0, 77, 4);
      double body = SmoothStep(34, 16, r + (n - 0.5) * 14);
      double f = body * (0.45 + 0.7 * n);
      TColor c = Mix(Rgb(120, 118, 124), Rgb(245, 245, 250), Clamp01(n * 1.3 - 0.1));
      image.At(x, y) = Times(c, Clamp01(f));
    }
  }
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
