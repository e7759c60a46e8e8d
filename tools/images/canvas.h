// A floating-point RGB picture with the few drawing operations the artwork needs: antialiased shapes
// given as signed distance functions, alpha and additive blending, blur, and 24-bit BMP output.
#pragma once
#include <functional>
#include <string>
#include <vector>

struct TColor {
  double R = 0, G = 0, B = 0;  // 0..1 per channel
};

TColor Rgb(int r, int g, int b);
TColor Mix(TColor a, TColor b, double t);  // t = 0 gives a, 1 gives b
TColor Lighten(TColor c, double t);        // towards white
TColor Darken(TColor c, double t);         // towards black
TColor Times(TColor c, double k);
TColor Plus(TColor a, TColor b);
double Luminance(TColor c);
double Clamp01(double v);
double SmoothStep(double e0, double e1, double v);

// Signed distance in pixels from a point to a shape's edge: negative inside.
using TSdf = std::function<double(double x, double y)>;
// The colour a shape is painted with at a point.
using TPaint = std::function<TColor(double x, double y)>;

TSdf Circle(double cx, double cy, double r);
TSdf Ring(double cx, double cy, double r, double halfWidth);
TSdf Box(double x0, double y0, double x1, double y1, double radius = 0);
TSdf Capsule(double ax, double ay, double bx, double by, double r);
TSdf Polygon(std::vector<std::pair<double, double>> points);
TSdf Union(TSdf a, TSdf b);
TSdf Intersect(TSdf a, TSdf b);
TSdf Subtract(TSdf a, TSdf b);
TSdf Grow(TSdf a, double by);
TPaint Solid(TColor c);
TPaint VerticalGradient(double y0, TColor top, double y1, TColor bottom);

class TCanvas {
 public:
  TCanvas() = default;
  TCanvas(int width, int height, TColor fill = {});

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < FWidth && y < FHeight; }
  TColor& At(int x, int y) { return FPixels[size_t(y) * FWidth + x]; }
  const TColor& At(int x, int y) const { return FPixels[size_t(y) * FWidth + x]; }

  void Fill(TColor c);
  void Blend(int x, int y, TColor c, double alpha);  // ordinary "over" compositing
  void Add(int x, int y, TColor c, double weight);   // additive, saturating later at output
  // Paints a shape with antialiased edges (coverage from the distance at each pixel's centre),
  // touching only the pixels of its bounding box.
  void FillShape(const TSdf& shape, const TPaint& paint, double alpha, int x0, int y0, int x1, int y1);
  void FillShape(const TSdf& shape, const TPaint& paint, double alpha = 1.0);
  void AddShape(const TSdf& shape, const TPaint& paint, double weight, int x0, int y0, int x1, int y1);
  // Copies another canvas over this one at (x, y), opaque.
  void Draw(const TCanvas& src, int x, int y);
  void DrawAdditive(const TCanvas& src, int x, int y, double weight);
  void ClampAll();
  // Nudges every pixel that would be written as pure black to a near-black, for pictures drawn
  // where black is the transparent colour but that must stay wholly opaque.
  void LiftPureBlack();

 private:
  int FWidth = 0, FHeight = 0;
  std::vector<TColor> FPixels;
};

// A single-channel coverage mask of the same shape conventions, for glows and outlines.
class TMask {
 public:
  TMask(int width, int height) : FWidth(width), FHeight(height), FValues(size_t(width) * height, 0.0) {}
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  double& At(int x, int y) { return FValues[size_t(y) * FWidth + x]; }
  double At(int x, int y) const { return FValues[size_t(y) * FWidth + x]; }
  double Get(int x, int y) const { return x < 0 || y < 0 || x >= FWidth || y >= FHeight ? 0.0 : At(x, y); }
  void FillShape(const TSdf& shape);
  // Paints the canvas with `paint` wherever the mask covers it, weighted by `alpha`.
  void PaintOnto(TCanvas& canvas, int x, int y, const TPaint& paint, double alpha = 1.0) const;
  void AddOnto(TCanvas& canvas, int x, int y, const TPaint& paint, double weight) const;
  void Blur(double radius);             // three box passes: close to a Gaussian
  TMask Dilated(double radius) const;   // antialiased grow by radius pixels

 private:
  int FWidth, FHeight;
  std::vector<double> FValues;
};

// Deterministic smooth noise on 0..1, for smoke, clouds and the background's texture.
double ValueNoise(double x, double y, unsigned seed);
double FractalNoise(double x, double y, unsigned seed, int octaves);

// Uncompressed 24-bit bottom-up BMP with a BITMAPINFOHEADER. Pure black is written as-is; callers
// decide where black must be avoided (it is the transparent colour of several images).
std::vector<unsigned char> EncodeBmp(const TCanvas& canvas);
