// Pixel operations of TSurface; BMP loading (bit-field bitmaps read here, the rest by SDL's reader) and
// text through SDL_ttf.
#include "platform/surface.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

#include "platform/files.h"

namespace {

// Never handed out twice, so a draw remembered by source and number matches only the same pixels.
uint64_t NewVersion() {
  static std::atomic<uint64_t> counter{0};
  return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}

// The surface whose frame is being recorded, if any.
TSurface* Recorder = nullptr;

}  // namespace

enum class TDrawKind : uint8_t { Fill, Copy, Keyed, Stretch, Add, Alpha };

// One draw as the caller asked for it, and the pixels it may write.
struct TDrawOp {
  TDrawKind Kind = TDrawKind::Fill;
  bool UseKey = false;
  int Amount = 0;                  // strength or opacity
  TColor Color = 0;                // the fill colour or the key
  TRect Dst;                       // plain copies use Left and Top only
  const TSurface* Src = nullptr;
  uint64_t SrcVersion = 0;
  TRect SrcRect;
  TRect Bounds;
  bool operator==(const TDrawOp&) const = default;
};

struct TSurface::TFrameLog {
  std::vector<TDrawOp> Previous, Current;
  bool PreviousValid = false;  // whether the pixels are exactly what Previous draws
  bool InFrame = false;
  bool Tainted = false;        // the frame wrote pixels in a way no list describes
  int Columns = 0, Rows = 0;
  std::vector<uint8_t> Changed;
};

TSurface::TSurface() : Version(NewVersion()) {}

TSurface::TSurface(int width, int height, TColor fill)
    : W(std::max(width, 0)), H(std::max(height, 0)), Data(static_cast<size_t>(W) * static_cast<size_t>(H), fill),
      Version(NewVersion()) {}

TSurface::TSurface(const TSurface& other) : W(other.W), H(other.H), Data(other.Pixels(), other.Pixels() + other.Data.size()), Version(NewVersion()) {}

TSurface::TSurface(TSurface&& other) noexcept : Version(NewVersion()) {
  if (other.Pending) other.Commit();
  other.BeforeRawWrite();
  W = other.W;
  H = other.H;
  Data = std::move(other.Data);
  other.Data.clear();
  other.W = other.H = 0;
  other.AfterRawWrite({0, 0, 0, 0});
}

TSurface& TSurface::operator=(const TSurface& other) {
  if (this == &other) return *this;
  other.Settle();
  BeforeRawWrite();
  W = other.W;
  H = other.H;
  Data = other.Data;
  AfterRawWrite({0, 0, W, H});
  return *this;
}

TSurface& TSurface::operator=(TSurface&& other) noexcept {
  if (this == &other) return *this;
  other.Settle();
  other.BeforeRawWrite();
  BeforeRawWrite();
  W = other.W;
  H = other.H;
  Data = std::move(other.Data);
  other.Data.clear();
  other.W = other.H = 0;
  other.AfterRawWrite({0, 0, 0, 0});
  AfterRawWrite({0, 0, W, H});
  return *this;
}

TSurface::~TSurface() {
  // A recorded draw that still needs these pixels is drawn while they exist.
  if (Pinned && Recorder && Recorder != this) Recorder->Commit();
  if (Recorder == this) {
    Unpin();
    Recorder = nullptr;
  }
}

namespace {

std::string SdlBitmapError();

bool FromSDLSurface(SDL_Surface* s, TSurface& out, std::string& error) {
  if (!s) {
    error = SdlBitmapError();
    return false;
  }
  if (s->w <= 0 || s->h <= 0) {
    SDL_FreeSurface(s);
    error = "the bitmap has no pixels";
    return false;
  }
  SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB888, 0);
  SDL_FreeSurface(s);
  if (!conv) {
    error = SDL_GetError();
    return false;
  }
  TSurface result(conv->w, conv->h);
  TColor* pixels = result.Pixels();
  SDL_LockSurface(conv);
  for (int y = 0; y < conv->h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(conv->pixels) + y * conv->pitch);
    for (int x = 0; x < conv->w; ++x) pixels[static_cast<size_t>(y) * conv->w + x] = row[x] & 0x00FFFFFFu;
  }
  SDL_UnlockSurface(conv);
  SDL_FreeSurface(conv);
  out = std::move(result);
  return true;
}

// Clips a copy of a w×h block from (sx, sy) in a surface of size sw×sh to (dx, dy) in one of dw×dh.
bool ClipCopy(int& dx, int& dy, int& sx, int& sy, int& w, int& h, int sw, int sh, int dw, int dh) {
  if (sx < 0) { w += sx; dx -= sx; sx = 0; }
  if (sy < 0) { h += sy; dy -= sy; sy = 0; }
  if (dx < 0) { w += dx; sx -= dx; dx = 0; }
  if (dy < 0) { h += dy; sy -= dy; dy = 0; }
  w = std::min({w, sw - sx, dw - dx});
  h = std::min({h, sh - sy, dh - dy});
  return w > 0 && h > 0;
}

inline TColor AddSat(TColor d, TColor s, int strength) {
  int r = ColorR(d) + ColorR(s) * strength / 255;
  int g = ColorG(d) + ColorG(s) * strength / 255;
  int b = ColorB(d) + ColorB(s) * strength / 255;
  return MakeColor(std::min(r, 255), std::min(g, 255), std::min(b, 255));
}

inline TColor Blend(TColor d, TColor s, int a) {
  int r = (ColorR(s) * a + ColorR(d) * (255 - a)) / 255;
  int g = (ColorG(s) * a + ColorG(d) * (255 - a)) / 255;
  int b = (ColorB(s) * a + ColorB(d) * (255 - a)) / 255;
  return MakeColor(r, g, b);
}

// Runs op(dst, src) for every destination pixel of dst within clip that maps to a source pixel of
// srcRect. The pixel a destination pixel takes does not depend on the clip.
template <typename Op>
void ScaledPass(TColor* dp, int pitch, const TRect& dst, const TRect& clip, const TSurface& src, const TRect& srcRect,
                Op op) {
  const int dw = dst.Width(), dh = dst.Height();
  const int sw = srcRect.Width(), sh = srcRect.Height();
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
  const int x0 = std::max(dst.Left, clip.Left), x1 = std::min(dst.Right, clip.Right);
  const int y0 = std::max(dst.Top, clip.Top), y1 = std::min(dst.Bottom, clip.Bottom);
  const TColor* sp = src.Pixels();
  const int spitch = src.Width();
  for (int y = y0; y < y1; ++y) {
    int sy = srcRect.Top + static_cast<int>((static_cast<int64_t>(y - dst.Top) * sh) / dh);
    if (sy < 0 || sy >= src.Height()) continue;
    for (int x = x0; x < x1; ++x) {
      int sx = srcRect.Left + static_cast<int>((static_cast<int64_t>(x - dst.Left) * sw) / dw);
      if (sx < 0 || sx >= src.Width()) continue;
      op(dp[y * pitch + x], sp[sy * spitch + sx]);
    }
  }
}

// No skin picture comes near this; a damaged header that claims more would have SDL allocate gigabytes
// before it finds the file too short.
constexpr int64_t MaxBitmapPixels = 4096 * 4096;

uint32_t LittleEndian(const uint8_t* p, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

// The most bytes a file of a picture w x h pixels needs: 32 bits a pixel with each row padded, twice over
// for the worst a run-length coding can make of it, and room for the largest header (124 bytes), colour
// masks and a 256-colour palette beside the 14 bytes of the file header. The largest picture the header
// check lets through (4096 x 4096) is thus at most 128 MiB, and the background a skin draws (400 x 600)
// under 2 MiB.
constexpr int64_t BitmapHeadersBytes = 14 + 124 + 16 + 256 * 4;
int64_t MostBitmapBytes(int64_t width, int64_t height) {
  return BitmapHeadersBytes + 2 * (4 * width + 4) * height;
}

// Refuses a bitmap whose header claims more pixels than any picture of the game can have, or a file
// larger than the picture its header claims can fill (what lies beyond is never shown, and a file of
// gigabytes would be read whole for nothing), or a file that is no bitmap at all. Leaves the stream
// where it was.
bool SizeIsSane(SDL_RWops* rw, std::string& error) {
  uint8_t h[26] = {};
  const Sint64 start = SDL_RWtell(rw);
  const size_t got = SDL_RWread(rw, h, 1, sizeof h);
  const Sint64 size = SDL_RWsize(rw);
  SDL_RWseek(rw, start, RW_SEEK_SET);
  if (got == 0) return true;  // empty: said so by the reader
  if (got < 2 || h[0] != 'B' || h[1] != 'M') {
    error = "it is not a BMP picture";
    return false;
  }
  // Even the smallest header (OS/2's) fills these bytes. A shorter file was once left to SDL, which
  // then believed its 16-bit sizes and asked for gigabytes.
  if (got < sizeof h) {
    error = "the file ends inside its bitmap header";
    return false;
  }
  int64_t width = 0, height = 0;
  if (LittleEndian(h + 14, 4) == 12) {  // the old OS/2 header: 16-bit sizes
    width = LittleEndian(h + 18, 2);
    height = LittleEndian(h + 20, 2);
  } else {
    width = static_cast<int32_t>(LittleEndian(h + 18, 4));
    height = static_cast<int32_t>(LittleEndian(h + 22, 4));
  }
  if (std::abs(width) * std::abs(height) > MaxBitmapPixels) {
    error = "the bitmap claims " + std::to_string(width) + " x " + std::to_string(height) + " pixels, more than " +
            "any picture of the game can have";
    return false;
  }
  const int64_t most = MostBitmapBytes(std::abs(width), std::abs(height));
  if (size > most) {
    error = "the file is " + std::to_string(size) + " bytes, more than its " + std::to_string(std::abs(width)) +
            " x " + std::to_string(std::abs(height)) + " picture can fill (" + std::to_string(most) + ")";
    return false;
  }
  return true;
}

constexpr uint32_t BiBitfields = 3, BiAlphaBitfields = 6;

// One colour channel of a bit-field pixel: where its bits are and their largest value.
struct TChannel {
  uint32_t Mask = 0;
  int Shift = 0;
  uint64_t Max = 0;

  // The channel's value scaled to 0-255, rounded to the nearest; a missing channel is 0.
  uint32_t Of(uint32_t pixel) const {
    if (Max == 0) return 0;
    return static_cast<uint32_t>((static_cast<uint64_t>((pixel & Mask) >> Shift) * 255 + Max / 2) / Max);
  }
};

// The channel of a mask, or false when its bits are not one run (such a mask has no values to scale).
bool ChannelOf(uint32_t mask, TChannel& channel) {
  channel = {};
  if (mask == 0) return true;
  int shift = 0;
  while (!((mask >> shift) & 1u)) ++shift;
  const uint64_t run = mask >> shift;
  if ((run & (run + 1)) != 0) return false;
  channel = {mask, shift, run};
  return true;
}

std::string Hex(uint32_t v) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", v);
  return text;
}

// A 16- or 32-bit bitmap whose pixels are laid out by colour masks (BI_BITFIELDS, BI_ALPHABITFIELDS),
// read here with any masks that are each one run of bits: SDL takes only the masks of its own pixel
// formats and refuses the rest ("Unknown pixel format"). Returns false with handled unset for every
// other bitmap, which is SDL's to read.
bool LoadBitfieldBMP(const std::vector<uint8_t>& file, TSurface& out, std::string& error, bool& handled) {
  handled = false;
  if (file.size() < 34 || file[0] != 'B' || file[1] != 'M') return false;
  const uint32_t headerSize = LittleEndian(&file[14], 4);
  const uint32_t compression = LittleEndian(&file[30], 4);
  const int bits = static_cast<int>(LittleEndian(&file[28], 2));
  // A 64-byte OS/2 header gives compression 3 another meaning (Huffman coding).
  const bool knownHeader = headerSize == 40 || headerSize == 52 || headerSize == 56 || headerSize == 108 ||
                           headerSize == 124;
  if (!knownHeader || (compression != BiBitfields && compression != BiAlphaBitfields) || (bits != 16 && bits != 32))
    return false;
  handled = true;
  // The masks follow a 40-byte header and are part of the longer ones, at the same place either way.
  const size_t masksEnd = 14 + 40 + (compression == BiAlphaBitfields || headerSize >= 56 ? 16 : 12);
  if (file.size() < std::max<size_t>(masksEnd, 14 + headerSize)) {
    error = "the file ends inside its bitmap header, before the colour masks";
    return false;
  }
  const int32_t width = static_cast<int32_t>(LittleEndian(&file[18], 4));
  const int32_t height = static_cast<int32_t>(LittleEndian(&file[22], 4));
  if (width <= 0 || height == 0 || height == INT32_MIN) {
    error = "the bitmap's size (" + std::to_string(width) + " x " + std::to_string(height) + ") holds no pixels";
    return false;
  }
  const uint32_t masks[3] = {LittleEndian(&file[54], 4), LittleEndian(&file[58], 4), LittleEndian(&file[62], 4)};
  static const char* const names[3] = {"red", "green", "blue"};
  TChannel channels[3];
  const bool none = masks[0] == 0 && masks[1] == 0 && masks[2] == 0;
  for (int c = 0; c < 3; ++c) {
    // Without any mask a writer meant the plain layout of its bit count, as SDL reads it.
    const uint32_t plain16[3] = {0x7C00, 0x03E0, 0x001F}, plain32[3] = {0xFF0000, 0x00FF00, 0x0000FF};
    const uint32_t mask = none ? (bits == 16 ? plain16[c] : plain32[c]) : masks[c];
    if (bits == 16 && mask > 0xFFFF) {
      error = "its " + std::string(names[c]) + " colour mask " + Hex(mask) + " reaches past the 16 bits of a pixel";
      return false;
    }
    if (!ChannelOf(mask, channels[c])) {
      error = "its " + std::string(names[c]) + " colour mask " + Hex(mask) + " is not one run of bits, so its " +
              "colours cannot be read";
      return false;
    }
  }
  const uint64_t stride = (static_cast<uint64_t>(width) * static_cast<uint64_t>(bits) + 31) / 32 * 4;
  const uint64_t rows = static_cast<uint64_t>(height < 0 ? -static_cast<int64_t>(height) : height);
  const uint64_t offset = LittleEndian(&file[10], 4);
  if (offset < masksEnd || offset > file.size() || stride * rows > file.size() - offset) {
    error = "the file ends before the last of its " + std::to_string(width) + " x " + std::to_string(rows) +
            " pixels";
    return false;
  }
  TSurface result(width, static_cast<int>(rows));
  TColor* pixels = result.Pixels();
  const size_t bytes = static_cast<size_t>(bits / 8);
  for (uint64_t row = 0; row < rows; ++row) {
    // Bottom row first unless the height is negative.
    const uint64_t y = height > 0 ? rows - 1 - row : row;
    const uint8_t* p = &file[static_cast<size_t>(offset + row * stride)];
    for (int32_t x = 0; x < width; ++x, p += bytes) {
      const uint32_t v = LittleEndian(p, static_cast<int>(bytes));
      pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
          MakeColor(static_cast<int>(channels[0].Of(v)), static_cast<int>(channels[1].Of(v)),
                    static_cast<int>(channels[2].Of(v)));
    }
  }
  out = std::move(result);
  return true;
}

// SDL's reasons for refusing a bitmap, in the words a player reads in the error box.
std::string SdlBitmapError() {
  const std::string sdl = SDL_GetError();
  static const struct {
    const char* Sdl;
    const char* Player;
  } words[] = {
      {"File is not a Windows BMP file", "it is not a BMP picture"},
      {"Unknown pixel format", "its pixel format cannot be read"},
      {"Compressed BMP files not supported", "its kind of compression cannot be read"},
      {"Error reading from datastream", "the file ends before its picture does"},
      {"Error seeking in datastream", "the file ends before its picture does"},
  };
  for (const auto& w : words)
    if (sdl.find(w.Sdl) != std::string::npos) return w.Player;
  return "it cannot be read as a BMP picture (" + sdl + ")";
}

bool LoadBMP(SDL_RWops* rw, TSurface& out, std::string& error) {
  if (!rw) {
    error = SDL_GetError();
    return false;
  }
  if (!SizeIsSane(rw, error)) {
    SDL_RWclose(rw);
    return false;
  }
  // The whole file is at hand for the bit-field reader; a sane size keeps it to a few megabytes.
  std::vector<uint8_t> file;
  const Sint64 size = SDL_RWsize(rw);
  if (size > 0) {
    file.resize(static_cast<size_t>(size));
    file.resize(SDL_RWread(rw, file.data(), 1, file.size()));
  }
  SDL_RWclose(rw);
  if (file.empty()) {
    error = "the file is empty";
    return false;
  }
  bool handled = false;
  const bool loaded = LoadBitfieldBMP(file, out, error, handled);
  if (handled) return loaded;
  return FromSDLSurface(SDL_LoadBMP_RW(SDL_RWFromConstMem(file.data(), static_cast<int>(file.size())), 1), out,
                        error);
}

} // namespace

bool TSurface::LoadBMPFile(const std::string& path, std::string& error) {
  return LoadBMP(SDL_RWFromFile(ResolvePath(path).c_str(), "rb"), *this, error);
}

bool TSurface::LoadBMPMemory(const void* data, size_t size, std::string& error) {
  return LoadBMP(SDL_RWFromConstMem(data, static_cast<int>(size)), *this, error);
}

void TSurface::Fill(TColor c) { FillRect({0, 0, W, H}, c); }

void TSurface::FillRect(const TRect& r, TColor c) {
  TDrawOp op;
  op.Kind = TDrawKind::Fill;
  op.Color = c;
  op.Dst = r;
  Run(op);
}

void TSurface::Draw(int x, int y, const TSurface& src, const TRect& srcRect) {
  TDrawOp op;
  op.Kind = TDrawKind::Copy;
  op.Dst = {x, y, x, y};
  op.Src = &src;
  op.SrcRect = srcRect;
  Run(op);
}

void TSurface::DrawKeyed(int x, int y, const TSurface& src, const TRect& srcRect, TColor key) {
  TDrawOp op;
  op.Kind = TDrawKind::Keyed;
  op.Color = key;
  op.Dst = {x, y, x, y};
  op.Src = &src;
  op.SrcRect = srcRect;
  Run(op);
}

namespace {

TDrawOp Scaled(TDrawKind kind, const TRect& dst, const TSurface& src, const TRect& srcRect, int amount, bool useKey,
               TColor key) {
  TDrawOp op;
  op.Kind = kind;
  op.Amount = amount;
  op.UseKey = useKey;
  op.Color = useKey ? key : 0;
  op.Dst = dst;
  op.Src = &src;
  op.SrcRect = srcRect;
  return op;
}

TRect Intersect(const TRect& a, const TRect& b) {
  TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right), std::min(a.Bottom, b.Bottom)};
  if (r.Right <= r.Left || r.Bottom <= r.Top) return {0, 0, 0, 0};
  return r;
}

bool IsEmpty(const TRect& r) { return r.Right <= r.Left || r.Bottom <= r.Top; }

// A stretch onto a rectangle of the source's own size is a plain (or keyed) copy.
bool SameSize(const TDrawOp& op) {
  return op.Dst.Width() == op.SrcRect.Width() && op.Dst.Height() == op.SrcRect.Height();
}

// The kind of work a draw comes down to: a copy, a keyed copy, a scaled pass, or nothing.
enum class TWork { Nothing, Fill, Copy, Keyed, Scaled, ScaledAdd, ScaledBlend };

TWork WorkOf(const TDrawOp& op) {
  switch (op.Kind) {
    case TDrawKind::Fill: return TWork::Fill;
    case TDrawKind::Copy: return TWork::Copy;
    case TDrawKind::Keyed: return TWork::Keyed;
    case TDrawKind::Add:
    case TDrawKind::Alpha:
      if (op.Amount <= 0) return TWork::Nothing;
      if (op.Amount < 255) return op.Kind == TDrawKind::Add ? TWork::ScaledAdd : TWork::ScaledBlend;
      [[fallthrough]];
    case TDrawKind::Stretch:
      if (SameSize(op)) return op.UseKey ? TWork::Keyed : TWork::Copy;
      return TWork::Scaled;
  }
  return TWork::Nothing;
}

// The destination rectangle of a copy of op's source rectangle, clipped to both surfaces.
TRect CopyBounds(const TDrawOp& op, int w, int h) {
  int dx = op.Dst.Left, dy = op.Dst.Top, sx = op.SrcRect.Left, sy = op.SrcRect.Top;
  int cw = op.SrcRect.Width(), ch = op.SrcRect.Height();
  if (!ClipCopy(dx, dy, sx, sy, cw, ch, op.Src->Width(), op.Src->Height(), w, h)) return {0, 0, 0, 0};
  return {dx, dy, dx + cw, dy + ch};
}

TRect BoundsOf(const TDrawOp& op, int w, int h) {
  const TRect whole{0, 0, w, h};
  switch (WorkOf(op)) {
    case TWork::Nothing: return {0, 0, 0, 0};
    case TWork::Fill: return Intersect(op.Dst, whole);
    case TWork::Copy:
    case TWork::Keyed: return CopyBounds(op, w, h);
    case TWork::Scaled:
    case TWork::ScaledAdd:
    case TWork::ScaledBlend:
      if (op.SrcRect.Width() <= 0 || op.SrcRect.Height() <= 0) return {0, 0, 0, 0};
      return Intersect(op.Dst, whole);
  }
  return {0, 0, 0, 0};
}

} // namespace

void TSurface::StretchDraw(const TRect& dst, const TSurface& src, const TRect& srcRect, bool useKey, TColor key) {
  Run(Scaled(TDrawKind::Stretch, dst, src, srcRect, 0, useKey, key));
}

void TSurface::DrawAdd(const TRect& dst, const TSurface& src, const TRect& srcRect, int strength, bool useKey,
                       TColor key) {
  Run(Scaled(TDrawKind::Add, dst, src, srcRect, strength, useKey, key));
}

void TSurface::DrawAlpha(const TRect& dst, const TSurface& src, const TRect& srcRect, int opacity, bool useKey,
                         TColor key) {
  Run(Scaled(TDrawKind::Alpha, dst, src, srcRect, opacity, useKey, key));
}

void TSurface::CopyBlock(int x, int y, const TSurface& src, const TRect& srcRect, bool keyed, TColor key,
                         const TRect& clip) {
  int sx = srcRect.Left, sy = srcRect.Top, w = srcRect.Width(), h = srcRect.Height();
  if (!ClipCopy(x, y, sx, sy, w, h, src.W, src.H, W, H)) return;
  // Then to the clip, keeping each destination pixel's source pixel.
  const int x0 = std::max(x, clip.Left), x1 = std::min(x + w, clip.Right);
  const int y0 = std::max(y, clip.Top), y1 = std::min(y + h, clip.Bottom);
  if (x1 <= x0 || y1 <= y0) return;
  sx += x0 - x;
  sy += y0 - y;
  const int cw = x1 - x0;
  for (int row = 0; row < y1 - y0; ++row) {
    const TColor* s = src.Data.data() + static_cast<size_t>(sy + row) * src.W + sx;
    TColor* d = Data.data() + static_cast<size_t>(y0 + row) * W + x0;
    if (!keyed) {
      std::copy_n(s, cw, d);
      continue;
    }
    for (int i = 0; i < cw; ++i)
      if (s[i] != key) d[i] = s[i];
  }
}

void TSurface::Execute(const TDrawOp& op, const TRect& clip) {
  TColor* dp = Data.data();
  const bool useKey = op.UseKey;
  const TColor key = op.Color;
  const int amount = op.Amount;
  switch (WorkOf(op)) {
    case TWork::Nothing: return;
    case TWork::Fill: {
      const TRect r = Intersect(op.Dst, clip);
      for (int y = r.Top; y < r.Bottom; ++y)
        std::fill(dp + static_cast<size_t>(y) * W + r.Left, dp + static_cast<size_t>(y) * W + r.Right, op.Color);
      return;
    }
    case TWork::Copy:
    case TWork::Keyed:
      CopyBlock(op.Dst.Left, op.Dst.Top, *op.Src, op.SrcRect, WorkOf(op) == TWork::Keyed, op.Color, clip);
      return;
    case TWork::ScaledAdd:
      ScaledPass(dp, W, op.Dst, clip, *op.Src, op.SrcRect, [&](TColor& d, TColor s) {
        if (!useKey || s != key) d = AddSat(d, s, amount);
      });
      return;
    case TWork::ScaledBlend:
      ScaledPass(dp, W, op.Dst, clip, *op.Src, op.SrcRect, [&](TColor& d, TColor s) {
        if (!useKey || s != key) d = Blend(d, s, amount);
      });
      return;
    case TWork::Scaled:
      ScaledPass(dp, W, op.Dst, clip, *op.Src, op.SrcRect, [&](TColor& d, TColor s) {
        if (!useKey || s != key) d = s;
      });
      return;
  }
}

void TSurface::Run(TDrawOp op) {
  op.Bounds = BoundsOf(op, W, H);
  if (IsEmpty(op.Bounds)) return;
  if (op.Src) {
    op.Src->Settle();
    op.SrcVersion = op.Src->Version;
  }
  if (Pending && op.Src != this) {
    // Kept for the end of the frame; the source must keep these pixels until then.
    if (op.Src) op.Src->Pinned = true;
    Log->Current.push_back(op);
    return;
  }
  if (Pending) Commit();
  if (Pinned && Recorder && Recorder != this) Recorder->Commit();
  Execute(op, op.Bounds);
  Version = NewVersion();
  if (!Log) return;
  MarkChanged(op.Bounds);
  if (!Log->InFrame)
    Log->PreviousValid = false;
  else if (op.Src == this)
    Log->Tainted = true;  // drawn from its own half-finished pixels: no list replays that
  else
    Log->Current.push_back(op);
}

void TSurface::Settle() const {
  if (!Pending) return;
  // Drawing what was recorded changes no pixel the caller could have seen yet.
  const_cast<TSurface*>(this)->Commit();
}

TColor* TSurface::Pixels() {
  BeforeRawWrite();
  AfterRawWrite({0, 0, W, H});
  return Data.data();
}

void TSurface::SetPixel(int x, int y, TColor c) {
  if (x < 0 || y < 0 || x >= W || y >= H) return;
  BeforeRawWrite();
  Data[static_cast<size_t>(y) * W + x] = c;
  AfterRawWrite({x, y, x + 1, y + 1});
}

void TSurface::BeforeRawWrite() {
  if (Pending) Commit();
  if (Pinned && Recorder && Recorder != this) Recorder->Commit();
}

void TSurface::AfterRawWrite(const TRect& bounds) {
  Version = NewVersion();
  if (!Log) return;
  if (Log->Columns != TileColumns() || Log->Rows != TileRows()) {
    Log.reset();
    EnsureLog();
    return;
  }
  MarkChanged(bounds);
  if (Log->InFrame)
    Log->Tainted = true;
  else
    Log->PreviousValid = false;
}

void TSurface::EnsureLog() {
  if (Log) return;
  Log = std::make_unique<TFrameLog>();
  Log->Columns = TileColumns();
  Log->Rows = TileRows();
  Log->Changed.assign(static_cast<size_t>(Log->Columns) * Log->Rows, 1);
}

void TSurface::MarkChanged(const TRect& bounds) {
  const TRect r = Intersect(bounds, {0, 0, W, H});
  if (IsEmpty(r)) return;
  for (int ty = r.Top / TileSize; ty <= (r.Bottom - 1) / TileSize; ++ty)
    std::fill_n(Log->Changed.begin() + static_cast<long>(ty) * Log->Columns + r.Left / TileSize,
                (r.Right - 1) / TileSize - r.Left / TileSize + 1, uint8_t{1});
}

namespace {

void MarkTiles(std::vector<uint8_t>& tiles, int columns, const TRect& r) {
  for (int ty = r.Top / TSurface::TileSize; ty <= (r.Bottom - 1) / TSurface::TileSize; ++ty)
    std::fill_n(tiles.begin() + static_cast<long>(ty) * columns + r.Left / TSurface::TileSize,
                (r.Right - 1) / TSurface::TileSize - r.Left / TSurface::TileSize + 1, uint8_t{1});
}

// How far ahead a draw is looked for in the other frame's list before it counts as new or gone.
constexpr size_t MatchWindow = 32;

// Marks the tiles of every draw of one frame that has no equal in the other, matching in order: a
// pixel outside them is drawn by equal draws in the same order in both frames, so it is as it was.
void MarkDifferences(const std::vector<TDrawOp>& before, const std::vector<TDrawOp>& now, std::vector<uint8_t>& tiles,
                     int columns) {
  size_t i = 0, j = 0;
  while (i < before.size() && j < now.size()) {
    if (before[i] == now[j]) {
      ++i;
      ++j;
      continue;
    }
    size_t gone = 1, added = 1;
    while (gone <= MatchWindow && i + gone < before.size() && !(before[i + gone] == now[j])) ++gone;
    while (added <= MatchWindow && j + added < now.size() && !(now[j + added] == before[i])) ++added;
    const bool goneFound = gone <= MatchWindow && i + gone < before.size();
    const bool addedFound = added <= MatchWindow && j + added < now.size();
    if (goneFound && (!addedFound || gone <= added)) {
      for (size_t k = 0; k < gone; ++k) MarkTiles(tiles, columns, before[i + k].Bounds);
      i += gone;
    } else if (addedFound) {
      for (size_t k = 0; k < added; ++k) MarkTiles(tiles, columns, now[j + k].Bounds);
      j += added;
    } else {
      MarkTiles(tiles, columns, before[i++].Bounds);
      MarkTiles(tiles, columns, now[j++].Bounds);
    }
  }
  for (; i < before.size(); ++i) MarkTiles(tiles, columns, before[i].Bounds);
  for (; j < now.size(); ++j) MarkTiles(tiles, columns, now[j].Bounds);
}

} // namespace

void TSurface::Commit() {
  if (!Pending) return;
  Pending = false;
  if (Recorder == this) Recorder = nullptr;
  TFrameLog& log = *Log;
  const int columns = log.Columns;
  std::vector<uint8_t> dirty(log.Changed.size(), 0);
  if (!log.PreviousValid)
    std::fill(dirty.begin(), dirty.end(), uint8_t{1});
  else
    MarkDifferences(log.Previous, log.Current, dirty, columns);
  // Each run of dirty tiles in a tile row is drawn again from scratch, every draw clipped to it.
  for (int ty = 0; ty < log.Rows; ++ty) {
    for (int tx = 0; tx < columns;) {
      if (!dirty[static_cast<size_t>(ty) * columns + tx]) {
        ++tx;
        continue;
      }
      const int start = tx;
      while (tx < columns && dirty[static_cast<size_t>(ty) * columns + tx]) ++tx;
      const TRect run = Intersect({start * TileSize, ty * TileSize, tx * TileSize, (ty + 1) * TileSize}, {0, 0, W, H});
      for (const TDrawOp& op : log.Current) {
        const TRect clip = Intersect(op.Bounds, run);
        if (!IsEmpty(clip)) Execute(op, clip);
      }
    }
  }
  for (size_t t = 0; t < dirty.size(); ++t) log.Changed[t] |= dirty[t];
  Unpin();
  Version = NewVersion();
}

void TSurface::Unpin() {
  if (!Log) return;
  for (const TDrawOp& op : Log->Current)
    if (op.Src) op.Src->Pinned = false;
}

void TSurface::BeginFrame() {
  EnsureLog();
  if (Log->InFrame) EndFrame();
  if (Recorder && Recorder != this) Recorder->Commit();
  if (Log->Columns != TileColumns() || Log->Rows != TileRows()) {
    Log.reset();
    EnsureLog();
  }
  Log->Current.clear();
  Log->InFrame = true;
  Log->Tainted = false;
  Pending = true;
  Recorder = this;
}

void TSurface::EndFrame() {
  if (!Log || !Log->InFrame) return;
  Commit();
  Log->InFrame = false;
  Log->Previous.swap(Log->Current);
  Log->Current.clear();
  Log->PreviousValid = !Log->Tainted;
}

std::vector<uint8_t> TSurface::TakeChanges() {
  Settle();
  EnsureLog();
  std::vector<uint8_t> changes(Log->Changed.size(), 0);
  changes.swap(Log->Changed);
  return changes;
}

bool TSurface::HasChanges() const {
  Settle();
  if (!Log) return true;
  return std::find(Log->Changed.begin(), Log->Changed.end(), uint8_t{1}) != Log->Changed.end();
}

namespace {

struct TtfCloser {
  void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};

// Fonts opened once per size for the life of the program.
TTF_Font* OpenFont(int pointSize) {
  static std::map<int, std::unique_ptr<TTF_Font, TtfCloser>> fonts;
  auto it = fonts.find(pointSize);
  if (it != fonts.end()) return it->second.get();
  if (!TTF_WasInit() && TTF_Init() != 0) return nullptr;
  // The original canvas measured points at 96 dpi: a pixel height of size × 96 / 72.
  TTF_Font* f = TTF_OpenFont(GLINTFALL_FONT_FILE, pointSize * 96 / 72);
  fonts[pointSize].reset(f);
  return f;
}

} // namespace

bool TSurface::TextExtent(const std::string& text, int pointSize, int& width, int& height) {
  width = height = 0;
  TTF_Font* f = OpenFont(pointSize);
  if (!f) return false;
  return TTF_SizeUTF8(f, text.c_str(), &width, &height) == 0;
}

void TSurface::TextOut(int x, int y, const std::string& text, int pointSize, TColor color) {
  TTF_Font* f = OpenFont(pointSize);
  if (!f || text.empty()) return;
  SDL_Color fg{static_cast<Uint8>(ColorR(color)), static_cast<Uint8>(ColorG(color)), static_cast<Uint8>(ColorB(color)),
               255};
  SDL_Surface* s = TTF_RenderUTF8_Blended(f, text.c_str(), fg);
  if (!s) return;
  SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  if (!conv) return;
  BeforeRawWrite();
  SDL_LockSurface(conv);
  for (int row = 0; row < conv->h; ++row) {
    const auto* p = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(conv->pixels) + row * conv->pitch);
    for (int col = 0; col < conv->w; ++col) {
      int a = static_cast<int>(p[col] >> 24);
      int dx = x + col, dy = y + row;
      if (a == 0 || dx < 0 || dy < 0 || dx >= W || dy >= H) continue;
      TColor& d = Data[dy * W + dx];
      d = Blend(d, p[col] & 0x00FFFFFFu, a);
    }
  }
  AfterRawWrite({x, y, x + conv->w, y + conv->h});
  SDL_UnlockSurface(conv);
  SDL_FreeSurface(conv);
}
