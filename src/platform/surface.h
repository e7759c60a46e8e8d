// TSurface: a 32-bit picture in memory (0x00RRGGBB per pixel) and the drawing operations the game
// needs: fills, opaque and colour-keyed copies, stretched copies, additive and alpha blends, and a
// TrueType text canvas for the one line of real text the idle screen carries.
//
// A surface that is composed afresh every frame (the game's screen) can record a frame instead of
// drawing it at once: between BeginFrame and EndFrame its draws are kept as a list, and when the frame
// is finished (or read early) only the tiles where this list differs from the last frame's are drawn,
// each clipped to those tiles. The pixels come out exactly as drawing everything would make them; a
// frame much like the last one costs next to nothing, and the tiles that changed are handed on to
// whoever shows the surface.
#pragma once
#include <cstdint>
#include <memory>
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
// The drawing surface the game composes every frame on, in pixels; the display scales it to the window.
inline constexpr int SurfaceWidth = 400;
inline constexpr int SurfaceHeight = 600;

struct TRect {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  int32_t Width() const { return Right - Left; }
  int32_t Height() const { return Bottom - Top; }
  bool operator==(const TRect&) const = default;
};

struct TDrawOp;

class TSurface {
public:
  TSurface();
  TSurface(int width, int height, TColor fill = 0);
  // Copies carry the pixels only, never a recording.
  TSurface(const TSurface& other);
  TSurface(TSurface&& other) noexcept;
  TSurface& operator=(const TSurface& other);
  TSurface& operator=(TSurface&& other) noexcept;
  ~TSurface();

  int Width() const { return W; }
  int Height() const { return H; }
  bool Empty() const { return W <= 0 || H <= 0; }
  // Writing through the pointer is allowed, so the next frame is drawn whole and every tile counts as changed.
  TColor* Pixels();
  const TColor* Pixels() const {
    if (Pending) Settle();
    return Data.data();
  }
  TColor GetPixel(int x, int y) const {
    if (Pending) Settle();
    return (x >= 0 && y >= 0 && x < W && y < H) ? Data[y * W + x] : 0;
  }
  void SetPixel(int x, int y, TColor c);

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

  // Starts recording a frame (ending the one before, if any). Only one surface records at a time: a
  // second one starting finishes the first.
  void BeginFrame();
  // Draws what the frame changed and stops recording; reading the pixels does the drawing as well.
  void EndFrame();
  bool Recording() const { return Pending; }

  // Tiles of TileSize × TileSize pixels (the last column and row may be narrower), row by row.
  static constexpr int TileSize = 16;
  int TileColumns() const { return (W + TileSize - 1) / TileSize; }
  int TileRows() const { return (H + TileSize - 1) / TileSize; }
  // The tiles whose pixels may have changed since the last call (all of them at the first), one flag
  // per tile; a tile may be listed with its pixels as they were. Finishes a recorded frame first.
  std::vector<uint8_t> TakeChanges();
  // Whether TakeChanges would list any tile.
  bool HasChanges() const;

private:
  struct TFrameLog;
  friend struct TFrameLog;

  void Settle() const;
  void Commit();
  void BeforeRawWrite();
  void AfterRawWrite(const TRect& bounds);
  void EnsureLog();
  void MarkChanged(const TRect& bounds);
  void Run(TDrawOp op);
  void Execute(const TDrawOp& op, const TRect& clip);
  void CopyBlock(int x, int y, const TSurface& src, const TRect& srcRect, bool keyed, TColor key, const TRect& clip);
  void Unpin();

  int W = 0, H = 0;
  std::vector<TColor> Data;
  uint64_t Version = 0;     // changes with every write; a new surface gets a number never used before
  bool Pending = false;     // recording draws not yet drawn
  mutable bool Pinned = false;  // a source of a draw the recording surface has not drawn yet
  std::unique_ptr<TFrameLog> Log;
};
