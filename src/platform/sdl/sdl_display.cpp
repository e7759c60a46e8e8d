// The SDL2 game window: modes, the texture upload, the overlay of modal boxes and frame pacing.
#include "platform/sdl/sdl_display.h"

#include <SDL_syswm.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/builtin_data.h"

namespace {

uint64_t NowUs() {
  static const uint64_t frequency = SDL_GetPerformanceFrequency();
  return SDL_GetPerformanceCounter() * 1000000 / frequency;
}

constexpr uint64_t SettleTimeUs = 2000000;

int DisplayIndexOf(SDL_Window* window) {
  const int index = window ? SDL_GetWindowDisplayIndex(window) : 0;
  return index < 0 ? 0 : index;
}

// How long a window manager may take to grant full screen before the window mode takes over.
constexpr uint64_t FullScreenGrantUs = 1500000;

#if defined(SDL_VIDEO_DRIVER_X11)
// The X connection and window behind an SDL window; false on every other video driver.
bool X11Handles(SDL_Window* window, Display*& display, Window& xwindow) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return false;
  display = info.info.x11.display;
  xwindow = info.info.x11.window;
  return display && xwindow;
}

// Whether a window manager that speaks the desktop conventions runs; without one nobody grants full screen.
bool X11HasWindowManager(Display* display) {
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char* data = nullptr;
  const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                        &format, &count, &left, &data);
  const bool found = status == Success && type == XA_WINDOW && format == 32 && count == 1;
  if (data) XFree(data);
  return found;
}
#endif

// Whether the window really has the size SDL reports for it. A desktop-full-screen request that no window
// manager grants leaves the X window as it was, while SDL already reports (and lays out for) the
// full-screen size. Waits a while for a window manager to carry the request out. Elsewhere than on X11
// SDL's word is all there is.
bool WindowHasReportedSize(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  Display* display = nullptr;
  Window xwindow = 0;
  if (!X11Handles(window, display, xwindow)) return true;
  const uint64_t deadline = NowUs() + (X11HasWindowManager(display) ? FullScreenGrantUs : 0);
  for (;;) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    XWindowAttributes attributes;
    // A round trip: the server's answer follows every request SDL has sent so far.
    if (!XGetWindowAttributes(display, xwindow, &attributes)) return true;
    if (attributes.width == w && attributes.height == h) return true;
    if (NowUs() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
#else
  (void)window;
  return true;
#endif
}

}  // namespace

TSdlDisplay::TSdlDisplay() {
  Window = SDL_CreateWindow("Game", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, AreaWidth, AreaHeight,
                            SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS);
  if (!Window) {
    LastError = SDL_GetError();
    return;
  }
  Renderer = SDL_CreateRenderer(Window, -1, 0);
  if (!Renderer) Renderer = SDL_CreateRenderer(Window, -1, SDL_RENDERER_SOFTWARE);
  if (!Renderer) {
    LastError = SDL_GetError();
    return;
  }
  SetIcon();
  ApplyLogicalSize();
}

TSdlDisplay::~TSdlDisplay() {
  if (Texture) SDL_DestroyTexture(Texture);
  if (Renderer) SDL_DestroyRenderer(Renderer);
  if (Window) SDL_DestroyWindow(Window);
}

void TSdlDisplay::SetIcon() {
  const TBuiltinFile* icon = FindBuiltinImage("icon");
  if (!icon) return;
  SDL_Surface* picture = SDL_LoadBMP_RW(SDL_RWFromConstMem(icon->Data, static_cast<int>(icon->Size)), 1);
  if (!picture) return;
  // The picture is opaque; the colour of its corner is the background around the rounded tile.
  if (SDL_LockSurface(picture) == 0) {
    Uint32 corner = 0;
    SDL_memcpy(&corner, picture->pixels, picture->format->BytesPerPixel);
    SDL_UnlockSurface(picture);
    SDL_SetColorKey(picture, SDL_TRUE, corner);
  }
  SDL_SetWindowIcon(Window, picture);
  SDL_FreeSurface(picture);
}

int TSdlDisplay::WholeWindowFactor(int usableWidth, int usableHeight) {
  return std::max(1, std::min(usableWidth / AreaWidth, usableHeight / AreaHeight));
}

bool TSdlDisplay::WholeFullScreenFactor(int desktopWidth, int desktopHeight) {
  // Sharp pixels once the 800 × 600 screen fits twice; below that it fills the height smoothly,
  // since a factor of 1 would leave most of a common desktop black.
  return desktopWidth >= 2 * FullScreenWidth && desktopHeight >= 2 * AreaHeight;
}

int TSdlDisplay::WindowScale() const {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(DisplayIndexOf(Window), &usable) != 0) return 1;
  return WholeWindowFactor(usable.w, usable.h);
}

bool TSdlDisplay::WholeScaleInFullScreen() const {
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(DisplayIndexOf(Window), &mode) != 0) return true;
  return WholeFullScreenFactor(mode.w, mode.h);
}

void TSdlDisplay::ApplyLogicalSize() {
  SDL_RenderSetLogicalSize(Renderer, FullScreen ? FullScreenWidth : AreaWidth, AreaHeight);
  SDL_RenderSetIntegerScale(Renderer, (!FullScreen || WholeScaleInFullScreen()) ? SDL_TRUE : SDL_FALSE);
}

bool TSdlDisplay::Initialize(bool fullScreen) {
  if (!Ok()) return false;
  FullScreen = fullScreen;
  if (FullScreen) {
    // A window manager may keep the frame of a window that was full screen before it was first mapped
    // at the old size, clipping the picture: switch a visible window.
    SDL_ShowWindow(Window);
    SDL_SetWindowFullscreen(Window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    // Without a window manager (or under one that refuses full screen) the picture would be laid out
    // for a screen the window does not cover: the window mode shows it whole instead.
    if (!WindowHasReportedSize(Window)) FullScreen = false;
  }
  if (!FullScreen) {
    SDL_SetWindowFullscreen(Window, 0);
    const int scale = WindowScale();
    SDL_SetWindowSize(Window, AreaWidth * scale, AreaHeight * scale);
    SDL_SetWindowPosition(Window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }
  ApplyLogicalSize();
  if (!Texture)
    Texture = SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, AreaWidth, AreaHeight);
  if (!Texture) {
    LastError = SDL_GetError();
    return false;
  }
  const bool whole = !FullScreen || WholeScaleInFullScreen();
  SDL_SetTextureScaleMode(Texture, whole ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  SDL_ShowWindow(Window);
  SDL_RaiseWindow(Window);
  UpdateCursor();
  Ready = true;
  Stale = true;
  // The window manager may resize the window well after SDL reported the new size, and sends no
  // event then; presenting every frame for a while paints the window once it really has its size.
  SettledUs = NowUs() + SettleTimeUs;
  return true;
}

void TSdlDisplay::Finalize() {
  Ready = false;
  if (Texture) SDL_DestroyTexture(Texture);
  Texture = nullptr;
}

void TSdlDisplay::SetVSync(bool on) {
  VSync = on;
  // Drivers that cannot wait for the refresh refuse; the pacing below covers them.
  if (Renderer) SDL_RenderSetVSync(Renderer, on ? 1 : 0);
}

void TSdlDisplay::SetCaption(const std::string& caption) {
  if (Window) SDL_SetWindowTitle(Window, caption.c_str());
}

void TSdlDisplay::Hide() {
  if (Window) SDL_HideWindow(Window);
}

void TSdlDisplay::SetOverlay(std::function<void()> overlay) {
  Overlay = std::move(overlay);
  Stale = true;
  if (Overlay && Window && (SDL_GetWindowFlags(Window) & SDL_WINDOW_HIDDEN)) SDL_ShowWindow(Window);
  UpdateCursor();
}

void TSdlDisplay::UpdateCursor() {
  // Full screen hides the mouse over the game, as a full-screen game does, but a box needs it.
  SDL_ShowCursor(FullScreen && !Overlay ? SDL_DISABLE : SDL_ENABLE);
}

void TSdlDisplay::Flip() {
  if (!Ready) return;
  // The idle screens repeat the same picture for seconds: presenting it again would only burn CPU
  // (most of a frame's cost is the renderer's), so an unchanged frame just waits out its refresh.
  if (!Overlay && !Stale && NowUs() >= SettledUs && Shown.size() == ScreenBytes() &&
      std::memcmp(Shown.data(), Screen.Pixels(), Shown.size()) == 0) {
    WaitForRefresh();
    return;
  }
  Present(true);
}

size_t TSdlDisplay::ScreenBytes() const { return static_cast<size_t>(AreaWidth) * AreaHeight * sizeof(TColor); }

void TSdlDisplay::Redraw() {
  if (!Ok()) return;
  Present(false);
}

void TSdlDisplay::UpdateArea() {
  const float left = FullScreen ? static_cast<float>((FullScreenWidth - AreaWidth) / 2) : 0.0f;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  SDL_RenderLogicalToWindow(Renderer, left, 0, &x0, &y0);
  SDL_RenderLogicalToWindow(Renderer, left + AreaWidth, AreaHeight, &x1, &y1);
  if (x1 > x0 && y1 > y0) Area = SDL_Rect{x0, y0, x1 - x0, y1 - y0};
}

void TSdlDisplay::Present(bool upload) {
  if (upload && Texture) {
    SDL_UpdateTexture(Texture, nullptr, Screen.Pixels(), AreaWidth * 4);
    const auto* bytes = reinterpret_cast<const uint8_t*>(Screen.Pixels());
    Shown.assign(bytes, bytes + ScreenBytes());
  }
  Stale = false;
  SDL_SetRenderDrawColor(Renderer, 0, 0, 0, 255);
  SDL_RenderClear(Renderer);
  if (Texture) {
    const SDL_Rect dst{FullScreen ? (FullScreenWidth - AreaWidth) / 2 : 0, 0, AreaWidth, AreaHeight};
    SDL_RenderCopy(Renderer, Texture, nullptr, &dst);
  }
  UpdateArea();
  if (Overlay) {
    // The box is drawn in window pixels: with a logical size set, the ImGui renderer would draw
    // scaled and shifted while the mouse reports window pixels.
    SDL_RenderSetLogicalSize(Renderer, 0, 0);
    Overlay();
    ApplyLogicalSize();
  }
  const uint64_t start = NowUs();
  SDL_RenderPresent(Renderer);
  PaceAfterPresent(start, NowUs());
}

uint64_t TSdlDisplay::RefreshPeriodUs() const {
  SDL_DisplayMode mode;
  int hz = 60;
  if (SDL_GetCurrentDisplayMode(DisplayIndexOf(Window), &mode) == 0 && mode.refresh_rate > 0) hz = mode.refresh_rate;
  return 1000000 / static_cast<uint64_t>(hz);
}

void TSdlDisplay::WaitForRefresh() {
  if (!VSync) return;
  const uint64_t period = RefreshPeriodUs();
  const uint64_t now = NowUs();
  const uint64_t target = LastFrameEndUs + period;
  if (now < target && target - now <= period) {
    std::this_thread::sleep_for(std::chrono::microseconds(target - now));
    LastFrameEndUs = target;
  } else {
    LastFrameEndUs = now;
  }
}

void TSdlDisplay::PaceAfterPresent(uint64_t presentStartUs, uint64_t presentEndUs) {
  if (!VSync) return;
  const uint64_t period = RefreshPeriodUs();
  if (presentEndUs - presentStartUs >= period / 2) {
    // The driver waited for the refresh itself.
    LastFrameEndUs = presentEndUs;
    return;
  }
  // It did not: sleep out the rest of the refresh period, keeping an even rhythm unless we fell behind.
  WaitForRefresh();
}

bool TSdlDisplay::ReadWindowPixels(std::vector<uint32_t>& pixels, int& width, int& height) {
  if (!Ok() || SDL_GetRendererOutputSize(Renderer, &width, &height) != 0) return false;
  pixels.assign(static_cast<size_t>(width) * height, 0);
  // Reading goes through the viewport, which the logical size would shrink to the letterbox.
  SDL_RenderSetLogicalSize(Renderer, 0, 0);
  const int result = SDL_RenderReadPixels(Renderer, nullptr, SDL_PIXELFORMAT_RGB888, pixels.data(), width * 4);
  ApplyLogicalSize();
  return result == 0;
}
