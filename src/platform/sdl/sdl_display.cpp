// The SDL2 game window: modes, the texture upload, the overlay of modal boxes and frame pacing.
#include "platform/sdl/sdl_display.h"

#include <SDL_syswm.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>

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

// How long the OpenGL probe may take before the software path is taken without its answer.
constexpr int ProbeTimeoutMs = 5000;
constexpr unsigned GlRendererName = 0x1F01;  // GL_RENDERER

// The child's side of the probe: a tiny hidden OpenGL window, its renderer's name, nothing else.
std::string GlRendererOfThisMachine() {
  std::string name;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return name;
  if (SDL_Window* window = SDL_CreateWindow("probe", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN)) {
    if (SDL_GLContext context = SDL_GL_CreateContext(window)) {
      using TGetString = const unsigned char* (*)(unsigned);
      if (auto getString = reinterpret_cast<TGetString>(SDL_GL_GetProcAddress("glGetString")))
        if (const unsigned char* text = getString(GlRendererName)) name = reinterpret_cast<const char*>(text);
      SDL_GL_DeleteContext(context);
    }
    SDL_DestroyWindow(window);
  }
  SDL_Quit();
  return name;
}

// Asks a child process, so that OpenGL (software OpenGL weighs tens of megabytes) is never loaded here.
// Empty when there is no OpenGL or the child did not answer in time.
std::string ProbeGlRenderer() {
  int fds[2];
  if (pipe(fds) != 0) return "";
  const pid_t child = fork();
  if (child < 0) {
    close(fds[0]);
    close(fds[1]);
    return "";
  }
  if (child == 0) {
    close(fds[0]);
    const std::string name = GlRendererOfThisMachine();
    const ssize_t written = write(fds[1], name.data(), name.size());
    _exit(written == static_cast<ssize_t>(name.size()) ? 0 : 1);
  }
  close(fds[1]);
  std::string name;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ProbeTimeoutMs);
  bool done = false;
  while (!done) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd readable{fds[0], POLLIN, 0};
    const int ready = poll(&readable, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    char buffer[256];
    const ssize_t got = read(fds[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) done = true;
    else if (name.size() < 4096) name.append(buffer, static_cast<size_t>(got));
  }
  close(fds[0]);
  if (!done) {
    kill(child, SIGKILL);
    name.clear();
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return done && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? name : "";
}

std::string Lowered(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

TPresentation TSdlDisplay::ChoosePresentation() {
  if (const char* forced = std::getenv("GLINTFALL_PRESENT")) {
    const std::string path = Lowered(forced);
    if (path == "gpu") return TPresentation::Gpu;
    if (path == "software") return TPresentation::Software;
  }
  return IsSoftwareGl(ProbeGlRenderer()) ? TPresentation::Software : TPresentation::Gpu;
}

bool TSdlDisplay::IsSoftwareGl(const std::string& rendererName) {
  if (rendererName.empty()) return true;
  const std::string name = Lowered(rendererName);
  for (const char* software : {"llvmpipe", "softpipe", "swrast", "software"})
    if (name.find(software) != std::string::npos) return true;
  return false;
}

TSdlDisplay::TSdlDisplay(TPresentation presentation) : Path(presentation) {
  // Unless told otherwise before the window surface exists, SDL backs it with an OpenGL texture.
  if (Path == TPresentation::Software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  Window = SDL_CreateWindow("Game", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, AreaWidth, AreaHeight,
                            SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS);
  if (!Window) {
    LastError = SDL_GetError();
    return;
  }
  if (!CreateRenderer()) {
    LastError = SDL_GetError();
    return;
  }
  SetIcon();
  ApplyLogicalSize();
  // The borderless window has no title bar to move it by, so the picture itself is the handle.
  SDL_SetWindowHitTest(Window, HitTest, this);
}

bool TSdlDisplay::Draggable() const { return !FullScreen && !Overlay && DragAllowed; }

SDL_HitTestResult TSdlDisplay::HitTest(SDL_Window* /*window*/, const SDL_Point* point, void* display) {
  // An open box needs its clicks, full screen has no place to go, and the game's own buttons are pressed.
  const auto* d = static_cast<const TSdlDisplay*>(display);
  if (!d->Draggable()) return SDL_HITTEST_NORMAL;
  int x = 0, y = 0;
  if (point && d->ButtonTest && d->PicturePoint(point->x, point->y, x, y) && d->ButtonTest(x, y))
    return SDL_HITTEST_NORMAL;
  return SDL_HITTEST_DRAGGABLE;
}

bool TSdlDisplay::PicturePoint(int windowX, int windowY, int& x, int& y) const {
  if (Area.w <= 0 || Area.h <= 0) return false;
  if (windowX < Area.x || windowY < Area.y || windowX >= Area.x + Area.w || windowY >= Area.y + Area.h) return false;
  x = static_cast<int>(static_cast<int64_t>(windowX - Area.x) * AreaWidth / Area.w);
  y = static_cast<int>(static_cast<int64_t>(windowY - Area.y) * AreaHeight / Area.h);
  return true;
}

bool TSdlDisplay::CreateRenderer() {
  if (Path == TPresentation::Software) {
    // Draws into the window surface: the boxes are drawn with it, the frame is copied in by hand.
    Renderer = SDL_CreateRenderer(Window, -1, SDL_RENDERER_SOFTWARE);
    if (Renderer) return true;
    // A video driver without a window surface of its own (Wayland) needs the GPU path.
    Path = TPresentation::Gpu;
  }
  Renderer = SDL_CreateRenderer(Window, -1, 0);
  if (!Renderer) Renderer = SDL_CreateRenderer(Window, -1, SDL_RENDERER_SOFTWARE);
  return Renderer != nullptr;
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
  return static_cast<int>(WholeZoom({usableWidth, usableHeight, AreaWidth, AreaHeight}));
}

bool TSdlDisplay::WholeFullScreenFactor(int desktopWidth, int desktopHeight) {
  // Sharp pixels once the 800 × 600 screen fits twice; below that it fills the height smoothly,
  // since a factor of 1 would leave most of a common desktop black.
  return desktopWidth >= 2 * FullScreenWidth && desktopHeight >= 2 * AreaHeight;
}

TZoomRoom TSdlDisplay::UsableRoom() const {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(DisplayIndexOf(Window), &usable) != 0) return {AreaWidth, AreaHeight, AreaWidth, AreaHeight};
  return {usable.w, usable.h, AreaWidth, AreaHeight};
}

void TSdlDisplay::ApplyWindowZoom() {
  if (!ZoomChoiceRead && !ZoomFile.empty()) ZoomChoice = ReadZoomChoice(ZoomFile);
  ZoomChoiceRead = true;
  CurrentZoom = FittedZoom(ZoomChoice, UsableRoom());
  SDL_SetWindowSize(Window, static_cast<int>(std::lround(AreaWidth * CurrentZoom)),
                    static_cast<int>(std::lround(AreaHeight * CurrentZoom)));
  SDL_SetWindowPosition(Window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

bool TSdlDisplay::SharpPixels() const { return FullScreen ? WholeScaleInFullScreen() : IsWholeZoom(CurrentZoom); }

void TSdlDisplay::SetZoom(double zoom) {
  ZoomChoice = zoom;
  ZoomChoiceRead = true;
  if (!Ready || FullScreen) return;
  ApplyWindowZoom();
  ApplyLogicalSize();
  if (Texture) SDL_SetTextureScaleMode(Texture, SharpPixels() ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  Target = nullptr;
  Stale = true;
  SettledUs = NowUs() + SettleTimeUs;
}

bool TSdlDisplay::StepZoom(int step) {
  if (!Ready || FullScreen) return false;
  const double zoom = SteppedZoom(CurrentZoom, step, UsableRoom());
  if (zoom == CurrentZoom) return false;
  SetZoom(zoom);
  std::string error;
  // The window changes all the same; only the next start would not remember it.
  if (!ZoomFile.empty() && !WriteZoomChoice(ZoomFile, zoom, error)) SDL_Log("%s", error.c_str());
  return true;
}

bool TSdlDisplay::WholeScaleInFullScreen() const {
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(DisplayIndexOf(Window), &mode) != 0) return true;
  return WholeFullScreenFactor(mode.w, mode.h);
}

void TSdlDisplay::ApplyLogicalSize() {
  // The software path scales by hand; its renderer only draws boxes, in window pixels.
  if (Path == TPresentation::Software) return;
  SDL_RenderSetLogicalSize(Renderer, FullScreen ? FullScreenWidth : AreaWidth, AreaHeight);
  SDL_RenderSetIntegerScale(Renderer, SharpPixels() ? SDL_TRUE : SDL_FALSE);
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
    ApplyWindowZoom();
  }
  ApplyLogicalSize();
  if (Path == TPresentation::Gpu) {
    if (!Texture)
      Texture = SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, AreaWidth, AreaHeight);
    if (!Texture) {
      LastError = SDL_GetError();
      return false;
    }
    SDL_SetTextureScaleMode(Texture, SharpPixels() ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  }
  Target = nullptr;  // the layout follows the mode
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
  Screen.EndFrame();
  // The idle screens repeat the same picture for seconds: presenting it again would only burn CPU
  // (most of a frame's cost is the renderer's), so an unchanged frame just waits out its refresh.
  // The software path sends only the tiles that changed anyway, and nothing when none did.
  if (Path == TPresentation::Gpu && !Overlay && !Stale && NowUs() >= SettledUs && Shown.size() == ScreenBytes() &&
      (!Screen.HasChanges() ||
       (Screen.TakeChanges(), std::memcmp(Shown.data(), std::as_const(Screen).Pixels(), Shown.size()) == 0))) {
    LastFlipChanged = false;
    WaitForRefresh();
    return;
  }
  LastFlipChanged = true;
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
  if (Path == TPresentation::Software)
    PresentOnSurface(upload);
  else
    PresentWithRenderer(upload);
}

void TSdlDisplay::PresentWithRenderer(bool upload) {
  if (upload && Texture) {
    const TColor* pixels = std::as_const(Screen).Pixels();
    SDL_UpdateTexture(Texture, nullptr, pixels, AreaWidth * 4);
    const auto* bytes = reinterpret_cast<const uint8_t*>(pixels);
    Shown.assign(bytes, bytes + ScreenBytes());
    Screen.TakeChanges();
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

void TSdlDisplay::LayOutSurface(int width, int height) {
  TargetWidth = width;
  TargetHeight = height;
  // The renderer path's layout: the logical screen scaled to fit and centred, by a whole factor where
  // that path uses one. A window at a half step is smoothed as there; full screen's smooth scaling is
  // nearest neighbour here.
  const int logicalWidth = FullScreen ? FullScreenWidth : AreaWidth;
  double k = std::min(static_cast<double>(width) / logicalWidth, static_cast<double>(height) / AreaHeight);
  if (SharpPixels())
    k = std::max(1.0, std::floor(k));
  else if (!FullScreen)
    k = std::max(1.0, std::floor(k * 2) / 2);
  Smooth = !FullScreen && k != std::floor(k);
  const int viewportX = (width - static_cast<int>(std::floor(logicalWidth * k))) / 2;
  const int viewportY = (height - static_cast<int>(std::floor(AreaHeight * k))) / 2;
  const double left = FullScreen ? (FullScreenWidth - AreaWidth) / 2 : 0;
  const int x0 = static_cast<int>(viewportX + left * k), x1 = static_cast<int>(viewportX + (left + AreaWidth) * k);
  const int y0 = viewportY, y1 = static_cast<int>(viewportY + AreaHeight * k);
  Area = SDL_Rect{x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0)};
  // Window column x of the area shows frame column x * 400 / w; frame column c starts at window column
  // ceil(c * w / 400), so a changed part of the frame maps to exactly the window pixels that show it.
  SourceColumn.resize(Area.w);
  for (int x = 0; x < Area.w; ++x) SourceColumn[x] = static_cast<int>(static_cast<int64_t>(x) * AreaWidth / Area.w);
  SourceRow.resize(Area.h);
  for (int y = 0; y < Area.h; ++y) SourceRow[y] = static_cast<int>(static_cast<int64_t>(y) * AreaHeight / Area.h);
  // Smoothing samples the frame at each window pixel's centre, between the two nearest frame pixels.
  auto taps = [](int size, int sourceSize) {
    std::vector<TTap> out(static_cast<size_t>(size));
    for (int i = 0; i < size; ++i) {
      const double at = std::clamp((i + 0.5) * sourceSize / size - 0.5, 0.0, sourceSize - 1.0);
      const int first = static_cast<int>(at);
      out[static_cast<size_t>(i)] = {first, std::min(first + 1, sourceSize - 1),
                                     static_cast<int>(std::lround((at - first) * 256))};
    }
    return out;
  };
  ColumnTaps = Smooth ? taps(Area.w, AreaWidth) : std::vector<TTap>{};
  RowTaps = Smooth ? taps(Area.h, AreaHeight) : std::vector<TTap>{};
}

namespace {

int FirstShowing(int source, int size, int sourceSize) {
  return static_cast<int>((static_cast<int64_t>(source) * size + sourceSize - 1) / sourceSize);
}

// Four frame pixels mixed: across by wx and down by wy, each out of 256.
TColor Mix4(TColor a, TColor b, TColor c, TColor d, int wx, int wy) {
  TColor out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int top = static_cast<int>((a >> shift) & 255) * (256 - wx) + static_cast<int>((b >> shift) & 255) * wx;
    const int bottom = static_cast<int>((c >> shift) & 255) * (256 - wx) + static_cast<int>((d >> shift) & 255) * wx;
    out |= static_cast<TColor>((top * (256 - wy) + bottom * wy + 32768) >> 16) << shift;
  }
  return out;
}

}  // namespace

void TSdlDisplay::ScaleRect(SDL_Surface* surface, int x0, int y0, int x1, int y1) {
  // A smoothed window pixel mixes a frame pixel with its neighbour: those beside the rectangle too.
  if (Smooth) {
    x0 = std::max(0, x0 - 1), y0 = std::max(0, y0 - 1);
    x1 = std::min(AreaWidth, x1 + 1), y1 = std::min(AreaHeight, y1 + 1);
  }
  // Window pixels showing frame columns [x0, x1) and rows [y0, y1), clipped to the window.
  const int left = std::max(0, Area.x + FirstShowing(x0, Area.w, AreaWidth));
  const int right = std::min(surface->w, Area.x + FirstShowing(x1, Area.w, AreaWidth));
  const int top = std::max(0, Area.y + FirstShowing(y0, Area.h, AreaHeight));
  const int bottom = std::min(surface->h, Area.y + FirstShowing(y1, Area.h, AreaHeight));
  if (left >= right || top >= bottom) return;
  const auto* frame = reinterpret_cast<const TColor*>(Shown.data());
  const SDL_PixelFormat* format = surface->format;
  const int bytes = format->BytesPerPixel;
  const bool plain = format->format == SDL_PIXELFORMAT_RGB888 || format->format == SDL_PIXELFORMAT_ARGB8888;
  const uint32_t opaque = format->format == SDL_PIXELFORMAT_ARGB8888 ? 0xFF000000u : 0;
  auto* pixels = static_cast<uint8_t*>(surface->pixels);
  const size_t span = static_cast<size_t>(right - left) * bytes;
  int lastSource = -1;
  uint8_t* lastRow = nullptr;
  auto put = [&](uint8_t* out, TColor c) {
    if (plain) {
      const uint32_t value = c | opaque;
      std::memcpy(out, &value, sizeof value);
      return;
    }
    const Uint32 value = SDL_MapRGB(format, static_cast<Uint8>(ColorR(c)), static_cast<Uint8>(ColorG(c)),
                                    static_cast<Uint8>(ColorB(c)));
    std::memcpy(out, &value, static_cast<size_t>(bytes));  // the low bytes, on little-endian machines
  };
  if (Smooth) {
    for (int y = top; y < bottom; ++y) {
      uint8_t* out = pixels + static_cast<size_t>(y) * surface->pitch + static_cast<size_t>(left) * bytes;
      const TTap& r = RowTaps[static_cast<size_t>(y - Area.y)];
      const TColor* upper = frame + static_cast<size_t>(r.First) * AreaWidth;
      const TColor* lower = frame + static_cast<size_t>(r.Second) * AreaWidth;
      for (int x = left; x < right; ++x, out += bytes) {
        const TTap& c = ColumnTaps[static_cast<size_t>(x - Area.x)];
        put(out, Mix4(upper[c.First], upper[c.Second], lower[c.First], lower[c.Second], c.Weight, r.Weight));
      }
    }
    Changed.push_back(SDL_Rect{left, top, right - left, bottom - top});
    return;
  }
  for (int y = top; y < bottom; ++y) {
    uint8_t* row = pixels + static_cast<size_t>(y) * surface->pitch + static_cast<size_t>(left) * bytes;
    const int source = SourceRow[y - Area.y];
    if (source == lastSource) {
      // A whole factor repeats each frame row: copy the row just made.
      std::memcpy(row, lastRow, span);
      continue;
    }
    const TColor* in = frame + static_cast<size_t>(source) * AreaWidth;
    if (plain) {
      auto* out = reinterpret_cast<uint32_t*>(row);
      for (int x = left; x < right; ++x) *out++ = in[SourceColumn[x - Area.x]] | opaque;
    } else {
      uint8_t* out = row;
      for (int x = left; x < right; ++x, out += bytes) {
        const TColor c = in[SourceColumn[x - Area.x]];
        const Uint32 value = SDL_MapRGB(format, static_cast<Uint8>(ColorR(c)), static_cast<Uint8>(ColorG(c)),
                                        static_cast<Uint8>(ColorB(c)));
        std::memcpy(out, &value, static_cast<size_t>(bytes));  // the low bytes, on little-endian machines
      }
    }
    lastSource = source;
    lastRow = row;
  }
  Changed.push_back(SDL_Rect{left, top, right - left, bottom - top});
}

void TSdlDisplay::PresentOnSurface(bool upload) {
  SDL_Surface* surface = SDL_GetWindowSurface(Window);
  if (!surface) {
    WaitForRefresh();
    return;
  }
  const bool relayout = surface != Target || surface->w != TargetWidth || surface->h != TargetHeight;
  if (relayout) LayOutSurface(surface->w, surface->h);
  Target = surface;
  const size_t size = ScreenBytes();
  const auto* now = reinterpret_cast<const uint8_t*>(std::as_const(Screen).Pixels());
  // Everything again after a switch, an exposure or while the window manager may still be resizing;
  // every frame with a box over it, as the box needs the picture under it.
  const bool whole = relayout || Stale || Overlay || Shown.size() != size || NowUs() < SettledUs;
  Stale = false;
  Changed.clear();
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  if (whole) {
    if (upload || Shown.size() != size) {
      Shown.assign(now, now + size);
      Screen.TakeChanges();
    }
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    ScaleRect(surface, 0, 0, AreaWidth, AreaHeight);
  } else if (upload) {
    // Only the tiles the frame drew afresh can differ from what is shown; of those, the ones that
    // really do are scaled and sent, a run of neighbours in a tile row at a time.
    const std::vector<uint8_t> tiles = Screen.TakeChanges();
    constexpr int Tile = TSurface::TileSize;
    constexpr size_t Row = AreaWidth * sizeof(TColor);
    const int columns = Screen.TileColumns(), rows = Screen.TileRows();
    uint8_t* shown = Shown.data();
    for (int ty = 0; ty < rows; ++ty) {
      const int y0 = ty * Tile, y1 = std::min(AreaHeight, y0 + Tile);
      int runStart = -1;
      for (int tx = 0; tx <= columns; ++tx) {
        bool changed = false;
        if (tx < columns && tiles[static_cast<size_t>(ty) * columns + tx]) {
          const size_t at = static_cast<size_t>(tx) * Tile * sizeof(TColor);
          const size_t bytes = static_cast<size_t>(std::min(Tile, AreaWidth - tx * Tile)) * sizeof(TColor);
          for (int y = y0; y < y1; ++y) {
            const size_t offset = static_cast<size_t>(y) * Row + at;
            if (std::memcmp(shown + offset, now + offset, bytes) == 0) continue;
            changed = true;
            std::memcpy(shown + offset, now + offset, bytes);
          }
        }
        if (changed) {
          if (runStart < 0) runStart = tx;
        } else if (runStart >= 0) {
          ScaleRect(surface, runStart * Tile, y0, std::min(AreaWidth, tx * Tile), y1);
          runStart = -1;
        }
      }
    }
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (whole && Overlay) {
    Overlay();
    SDL_RenderFlush(Renderer);
  }
  LastFlipChanged = whole || !Changed.empty();
  const uint64_t start = NowUs();
  if (whole)
    SDL_UpdateWindowSurface(Window);
  else if (!Changed.empty())
    SDL_UpdateWindowSurfaceRects(Window, Changed.data(), static_cast<int>(Changed.size()));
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
