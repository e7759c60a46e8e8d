// Pixel operations of TSurface; BMP loading through SDL's bitmap reader and text through SDL_ttf.
#include "platform/surface.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>

#include "platform/files.h"

TSurface::TSurface(int width, int height, TColor fill)
    : W(std::max(width, 0)), H(std::max(height, 0)), Data(static_cast<size_t>(W) * static_cast<size_t>(H), fill) {}

namespace {

bool FromSDLSurface(SDL_Surface* s, TSurface& out, std::string& error) {
  if (!s) {
    error = SDL_GetError();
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
  SDL_LockSurface(conv);
  for (int y = 0; y < conv->h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(conv->pixels) + y * conv->pitch);
    for (int x = 0; x < conv->w; ++x) result.SetPixel(x, y, row[x] & 0x00FFFFFFu);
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

// Runs op(dst, src) for every destination pixel of dst that maps to a source pixel of srcRect.
template <typename Op>
void ScaledPass(TSurface& dstSurf, const TRect& dst, const TSurface& src, const TRect& srcRect, Op op) {
  const int dw = dst.Width(), dh = dst.Height();
  const int sw = srcRect.Width(), sh = srcRect.Height();
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
  const int x0 = std::max(dst.Left, 0), x1 = std::min(dst.Right, dstSurf.Width());
  const int y0 = std::max(dst.Top, 0), y1 = std::min(dst.Bottom, dstSurf.Height());
  TColor* dp = dstSurf.Pixels();
  const TColor* sp = src.Pixels();
  const int pitch = dstSurf.Width(), spitch = src.Width();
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

// Refuses a bitmap whose header claims more pixels than any picture of the game can have. Leaves the
// stream where it was; headers it does not know are left for SDL to judge.
bool SizeIsSane(SDL_RWops* rw, std::string& error) {
  uint8_t h[26] = {};
  const Sint64 start = SDL_RWtell(rw);
  const size_t got = SDL_RWread(rw, h, 1, sizeof h);
  SDL_RWseek(rw, start, RW_SEEK_SET);
  if (got < sizeof h || h[0] != 'B' || h[1] != 'M') return true;
  int64_t width = 0, height = 0;
  if (LittleEndian(h + 14, 4) == 12) {  // the old OS/2 header: 16-bit sizes
    width = LittleEndian(h + 18, 2);
    height = LittleEndian(h + 20, 2);
  } else {
    width = static_cast<int32_t>(LittleEndian(h + 18, 4));
    height = static_cast<int32_t>(LittleEndian(h + 22, 4));
  }
  if (std::abs(width) * std::abs(height) <= MaxBitmapPixels) return true;
  error = "the bitmap claims " + std::to_string(width) + " x " + std::to_string(height) + " pixels, more than " +
          "any picture of the game can have";
  return false;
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
  return FromSDLSurface(SDL_LoadBMP_RW(rw, 1), out, error);
}

} // namespace

bool TSurface::LoadBMPFile(const std::string& path, std::string& error) {
  return LoadBMP(SDL_RWFromFile(ResolvePath(path).c_str(), "rb"), *this, error);
}

bool TSurface::LoadBMPMemory(const void* data, size_t size, std::string& error) {
  return LoadBMP(SDL_RWFromConstMem(data, static_cast<int>(size)), *this, error);
}

void TSurface::Fill(TColor c) { std::fill(Data.begin(), Data.end(), c); }

void TSurface::FillRect(const TRect& r, TColor c) {
  const int x0 = std::max(r.Left, 0), x1 = std::min(r.Right, W);
  const int y0 = std::max(r.Top, 0), y1 = std::min(r.Bottom, H);
  for (int y = y0; y < y1; ++y) std::fill(Data.begin() + y * W + x0, Data.begin() + y * W + std::max(x0, x1), c);
}

void TSurface::Draw(int x, int y, const TSurface& src, const TRect& srcRect) {
  int sx = srcRect.Left, sy = srcRect.Top, w = srcRect.Width(), h = srcRect.Height();
  if (!ClipCopy(x, y, sx, sy, w, h, src.W, src.H, W, H)) return;
  for (int row = 0; row < h; ++row)
    std::copy_n(src.Data.begin() + (sy + row) * src.W + sx, w, Data.begin() + (y + row) * W + x);
}

void TSurface::DrawKeyed(int x, int y, const TSurface& src, const TRect& srcRect, TColor key) {
  int sx = srcRect.Left, sy = srcRect.Top, w = srcRect.Width(), h = srcRect.Height();
  if (!ClipCopy(x, y, sx, sy, w, h, src.W, src.H, W, H)) return;
  for (int row = 0; row < h; ++row) {
    const TColor* s = src.Data.data() + (sy + row) * src.W + sx;
    TColor* d = Data.data() + (y + row) * W + x;
    for (int i = 0; i < w; ++i)
      if (s[i] != key) d[i] = s[i];
  }
}

void TSurface::StretchDraw(const TRect& dst, const TSurface& src, const TRect& srcRect, bool useKey, TColor key) {
  if (dst.Width() == srcRect.Width() && dst.Height() == srcRect.Height()) {
    if (useKey)
      DrawKeyed(dst.Left, dst.Top, src, srcRect, key);
    else
      Draw(dst.Left, dst.Top, src, srcRect);
    return;
  }
  ScaledPass(*this, dst, src, srcRect, [&](TColor& d, TColor s) {
    if (!useKey || s != key) d = s;
  });
}

void TSurface::DrawAdd(const TRect& dst, const TSurface& src, const TRect& srcRect, int strength, bool useKey,
                       TColor key) {
  if (strength <= 0) return;
  if (strength >= 255) {
    StretchDraw(dst, src, srcRect, useKey, key);
    return;
  }
  ScaledPass(*this, dst, src, srcRect, [&](TColor& d, TColor s) {
    if (!useKey || s != key) d = AddSat(d, s, strength);
  });
}

void TSurface::DrawAlpha(const TRect& dst, const TSurface& src, const TRect& srcRect, int opacity, bool useKey,
                         TColor key) {
  if (opacity <= 0) return;
  if (opacity >= 255) {
    StretchDraw(dst, src, srcRect, useKey, key);
    return;
  }
  ScaledPass(*this, dst, src, srcRect, [&](TColor& d, TColor s) {
    if (!useKey || s != key) d = Blend(d, s, opacity);
  });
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
  SDL_UnlockSurface(conv);
  SDL_FreeSurface(conv);
}
