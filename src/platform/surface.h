// TSurface: a 32-bit picture in memory (0x00RRGGBB per pixel) and the drawing operations the game
// needs: fills, opaque and colour-keyed copies, stretched copies, additive and alpha blends, and a
// TrueType text canvas for the one line of real text the idle screen carries.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

using TColor = uint32_t;  // 0x00RRGGBB

constexpr TColor MakeColor(int r, int g, int b) {
  return (static_cast<TColor>(r & 255) << 16) | (static_cast<TColor>(g & 255) << 8) | static_cast<TColor>(b & 255);
}
constexpr int ColorR(TColor c) { return static_cast<int>((c >> 16) & 255); }
constexpr int ColorG(TColor c) { return static_cast<int>((c >> 8) & 255); }
constexpr int ColorB(TColor c) { return static_cast<int>(c & 255); }

// Left, Top, Right, Bottom; Right and Bottom exclusive.
struct TRect {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  int32_t Width() const { return Right - Left; }
  int32_t Height() const { return Bottom - Top; }
  bool operator==(const TRect&) const = default;
};

class TSurface {
public:
  TSurface() = default;
  TSurface(int width, int height, TColor fill = 0);

  int Width() const { return W; }
  int Height() const { return H; }
  bool Empty() const { return W <= 0 || H <= 0; }
  TColor* Pixels() { return Data.data(); }
  const TColor* Pixels() const { return Data.data(); }
  TColor GetPixel(int x, int y) const { return (x >= 0 && y >= 0 && x < W && y < H) ? Data[y * W + x] : 0; }
  void SetPixel(int x, int y, TColor c) {
    if (x >= 0 && y >= 0 && x < W && y < H) Data[y * W + x] = c;
  }

  // Loads a BMP (any depth SDL understands) from a file or from bytes in memory; false and error set
  // when it cannot be read. The surface is unchanged on failure.
  bool LoadBMPFile(const std::string& path, std::string& error);
  bool LoadBMPMemory(const void* data, size_t size, std::string& error);

  void Fill(TColor c);
  void FillRect(const TRect& r, TColor c);

  // Copies src's rectangle to (x, y), clipped to both surfaces.
  void Draw(int x, int y, const TSurface& src, const TRect& srcRect);
  void Draw(int x, int y, const TSurface& src) { Draw(x, y, src, {0, 0, src.W, src.H}); }
  // The same, leaving out the pixels equal to key.
  void DrawKeyed(int x, int y, const TSurface& src, const TRect& srcRect, TColor key);
  // Scales src's rectangle into dst (nearest neighbour); keyed when useKey.
  void StretchDraw(const TRect& dst, const TSurface& src, const TRect& srcRect, bool useKey, TColor key);
  // Adds src's rectangle, scaled into dst, with strength 1..254 out of 255, saturating per channel.
  // Strength 255 or more copies (keyed when useKey); 0 or less draws nothing.
  void DrawAdd(const TRect& dst, const TSurface& src, const TRect& srcRect, int strength, bool useKey, TColor key);
  // Blends src's rectangle, scaled into dst, with opacity 0..255 (255 = opaque copy); keyed when useKey.
  void DrawAlpha(const TRect& dst, const TSurface& src, const TRect& srcRect, int opacity, bool useKey, TColor key);

  // TrueType text through SDL_ttf with the bold sans face standing in for "Arial".
  // pointSize is in points at 96 dpi as the original canvas measured them; the text is drawn with a
  // transparent background.
  static bool TextExtent(const std::string& text, int pointSize, int& width, int& height);
  void TextOut(int x, int y, const std::string& text, int pointSize, TColor color);

private:
  int W = 0, H = 0;
  std::vector<TColor> Data;
};
