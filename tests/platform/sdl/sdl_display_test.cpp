// The SDL display on the dummy video driver, on both presentation paths: the surface reaches the window
// pixel for pixel, full screen puts it between black bands, switches come back whole, and VSync pacing
// sleeps. The software path scales by nearest neighbour and sends only the parts that changed.
#include "platform/sdl/sdl_display.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

class SdlDisplay : public ::testing::TestWithParam<TPresentation> {
protected:
  static void SetUpTestSuite() { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError(); }
  static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
  void SetUp() override {
    ASSERT_TRUE(Display.Ok()) << Display.Error();
    Display.SetVSync(false);
  }
  void Settle() {
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void Read() { ASSERT_TRUE(Display.ReadWindowPixels(Pixels, W, H)) << SDL_GetError(); }
  TColor At(int x, int y) const { return Pixels[static_cast<size_t>(y) * W + x] & 0xFFFFFF; }

  TSdlDisplay Display{GetParam()};
  std::vector<uint32_t> Pixels;
  int W = 0, H = 0;
};

TColor Pattern(int x, int y) { return MakeColor(x * 255 / 399, y * 255 / 599, (x ^ y) & 255); }

void DrawPattern(TSurface& s) {
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x) s.SetPixel(x, y, Pattern(x, y));
}

TEST_P(SdlDisplay, NothingCanBeDrawnBeforeInitialisationOrAfterFinalisation) {
  EXPECT_FALSE(Display.CanDraw());
  ASSERT_TRUE(Display.Initialize(false));
  EXPECT_TRUE(Display.CanDraw());
  Display.Finalize();
  EXPECT_FALSE(Display.CanDraw());
  Display.Flip();  // a tick racing a rebuild presents nothing and must not fail
}

TEST_P(SdlDisplay, WindowShowsTheSurfacePixelForPixel) {
  ASSERT_TRUE(Display.Initialize(false));
  Settle();
  int ww = 0, wh = 0;
  SDL_GetWindowSize(Display.Window, &ww, &wh);
  EXPECT_EQ(ww, 400);
  EXPECT_EQ(wh, 600);
  EXPECT_FALSE(SDL_GetWindowFlags(Display.Window) & SDL_WINDOW_HIDDEN);
  DrawPattern(Display.Surface());
  Display.Flip();
  Read();
  ASSERT_EQ(W, 400);
  ASSERT_EQ(H, 600);
  int wrong = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) wrong += At(x, y) != Pattern(x, y);
  EXPECT_EQ(wrong, 0);
}

TEST_P(SdlDisplay, FullScreenPutsTheAreaAtX200BetweenBlackBands) {
  ASSERT_TRUE(Display.Initialize(true));
  Settle();
  EXPECT_TRUE(Display.IsFullScreen());
  const TColor fill = MakeColor(48, 128, 192);
  Display.Surface().Fill(fill);
  Display.Flip();
  Read();
  SDL_DisplayMode desktop;
  ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
  ASSERT_EQ(W, desktop.w) << "full screen takes the desktop as it is";
  ASSERT_EQ(H, desktop.h);

  // The 800 × 600 logical screen, scaled to fit and centred; the area is its middle 400 columns.
  double k = std::min(W / 800.0, H / 600.0);
  if (TSdlDisplay::WholeFullScreenFactor(W, H)) k = std::floor(k);
  const double left = (W - 800 * k) / 2 + 200 * k;
  const SDL_Rect area = Display.AreaInWindow();
  EXPECT_NEAR(area.x, left, 1.0);
  EXPECT_NEAR(area.w, 400 * k, 1.0);
  EXPECT_NEAR(area.h, 600 * k, 1.0);

  int wrongInside = 0, litBands = 0;
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) {
      const bool inside = x >= area.x + 2 && x < area.x + area.w - 2 && y >= area.y + 2 && y < area.y + area.h - 2;
      const bool band = x < area.x - 1 || x > area.x + area.w;
      if (inside) wrongInside += At(x, y) != fill;
      if (band) litBands += At(x, y) != 0;
    }
  }
  EXPECT_EQ(wrongInside, 0);
  EXPECT_EQ(litBands, 0);
}

TEST_P(SdlDisplay, SwitchingBackToTheWindowRestoresItWhole) {
  ASSERT_TRUE(Display.Initialize(true));
  Settle();
  Display.Finalize();
  ASSERT_TRUE(Display.Initialize(false));
  Settle();
  EXPECT_FALSE(Display.IsFullScreen());
  DrawPattern(Display.Surface());
  Display.Flip();
  Read();
  ASSERT_EQ(W, 400);
  ASSERT_EQ(H, 600);
  EXPECT_EQ(At(0, 0), Pattern(0, 0));
  EXPECT_EQ(At(399, 599), Pattern(399, 599));
  EXPECT_EQ(At(200, 300), Pattern(200, 300));
}

TEST_P(SdlDisplay, CaptionIsTheWindowTitle) {
  Display.SetCaption("Glintfall [Pause]");
  EXPECT_STREQ(SDL_GetWindowTitle(Display.Window), "Glintfall [Pause]");
}

TEST(SdlDisplayScale, WindowGrowsByWholeFactorsOnlyWhenTheDesktopHoldsThem) {
  const int cases[][3] = {{1024, 768, 1}, {1920, 1040, 1}, {2560, 1400, 2}, {3840, 2110, 3}, {799, 5000, 1}, {300, 200, 1}};
  for (const auto& c : cases) EXPECT_EQ(TSdlDisplay::WholeWindowFactor(c[0], c[1]), c[2]) << c[0] << "x" << c[1];
  EXPECT_FALSE(TSdlDisplay::WholeFullScreenFactor(1920, 1080));
  EXPECT_TRUE(TSdlDisplay::WholeFullScreenFactor(2560, 1440));
}

// The dummy driver's screen is 1024 x 768: no zoom above 1 fits it.
TEST_P(SdlDisplay, AZoomTheScreenCannotHoldIsBroughtDownAndStepsStopAtTheEnds) {
  Display.SetZoom(2);
  ASSERT_TRUE(Display.Initialize(false));
  Settle();
  int ww = 0, wh = 0;
  SDL_GetWindowSize(Display.Window, &ww, &wh);
  EXPECT_EQ(ww, 400);
  EXPECT_EQ(wh, 600);
  EXPECT_EQ(Display.Zoom(), 1);
  EXPECT_FALSE(Display.StepZoom(+1));
  EXPECT_FALSE(Display.StepZoom(-1));
  EXPECT_EQ(Display.Zoom(), 1);
}

bool OnX11() { return std::string(SDL_GetCurrentVideoDriver()) == "x11"; }

// Under an X server of 1920 x 1080 (ctest's platform_x11_zoom): [Window] Zoom=1.5 opens a 600 x 900
// window whose pixels are smoothed, - steps to a sharp 400 x 600 and + back, each step kept in the file.
TEST_P(SdlDisplay, OnX11HalfStepsOpenSmoothedWindowsAndTheChoiceIsKept) {
  if (!OnX11()) GTEST_SKIP() << "needs the x11 video driver on a 1920 x 1080 screen (ctest runs it under Xvfb)";
  SDL_Rect usable;
  ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
  ASSERT_EQ(LargestZoom({usable.w, usable.h, 400, 600}), 1.5) << usable.w << " x " << usable.h;
  char folder[] = "/tmp/glintfall-zoom-XXXXXX";
  ASSERT_NE(::mkdtemp(folder), nullptr);
  const std::string ini = std::string(folder) + "/glintfall.ini";
  std::string error;
  ASSERT_TRUE(WriteZoomChoice(ini, 1.5, error)) << error;
  Display.SetZoomFile(ini);
  ASSERT_TRUE(Display.Initialize(false));
  // Columns of two colours: at a whole factor every window pixel is one of them, smoothed some mix them.
  auto drawStripes = [&] {
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 400; ++x) Display.Surface().SetPixel(x, y, x % 2 ? MakeColor(250, 0, 0) : MakeColor(0, 0, 250));
  };
  auto mixedPixels = [&] {
    int mixed = 0;
    for (int x = 0; x < W; ++x) {
      const TColor c = At(x, H / 2);
      mixed += c != MakeColor(250, 0, 0) && c != MakeColor(0, 0, 250);
    }
    return mixed;
  };
  struct TStep {
    int Step;
    double Zoom;
    int Width, Height;
    bool Smoothed;
  };
  const TStep steps[] = {{0, 1.5, 600, 900, true}, {-1, 1, 400, 600, false}, {-1, 1, 400, 600, false},
                         {+1, 1.5, 600, 900, true}, {+1, 1.5, 600, 900, true}};
  for (const TStep& step : steps) {
    SCOPED_TRACE(step.Step);
    if (step.Step) Display.StepZoom(step.Step);
    EXPECT_EQ(Display.Zoom(), step.Zoom);
    EXPECT_EQ(ReadZoomChoice(ini), step.Zoom);
    // The X server takes a moment to give the window its new size.
    int ww = 0, wh = 0;
    for (int i = 0; i < 100 && (ww != step.Width || wh != step.Height); ++i) {
      SDL_Delay(20);
      Settle();
      SDL_GetWindowSize(Display.Window, &ww, &wh);
    }
    EXPECT_EQ(ww, step.Width);
    EXPECT_EQ(wh, step.Height);
    // OpenGL's back buffer is undefined after a present, so only the software path's window can be read
    // back here.
    if (GetParam() != TPresentation::Software) continue;
    drawStripes();
    Display.Invalidate();
    Display.Flip();
    Read();
    ASSERT_EQ(W, step.Width);
    const int mixed = mixedPixels();
    EXPECT_EQ(mixed > 0, step.Smoothed) << mixed << " mixed pixels in a row of " << W;
    // Smoothed, every third pixel of a 1.5x row falls between two frame columns.
    if (step.Smoothed) EXPECT_GE(mixed, W / 3);
  }
  std::filesystem::remove_all(folder);
}

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

TEST_P(SdlDisplay, VSyncPacesOneFramePerRefreshBySleeping) {
  // The dummy driver never waits for a refresh, so the display must sleep out each period itself.
  ASSERT_TRUE(Display.Initialize(false));
  Display.SetVSync(true);
  SDL_DisplayMode mode;
  ASSERT_EQ(SDL_GetCurrentDisplayMode(0, &mode), 0);
  const double period = 1.0 / (mode.refresh_rate > 0 ? mode.refresh_rate : 60);
  Display.Flip();
  const int frames = 20;
  const auto start = std::chrono::steady_clock::now();
  const double cpu0 = CpuSeconds();
  for (int i = 0; i < frames; ++i) {
    Display.Surface().SetPixel(i, 0, 0xFFFFFF);  // a new picture each time, so each one is presented
    Display.Flip();
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double cpu = CpuSeconds() - cpu0;
  EXPECT_GE(wall, frames * period * 0.9);
  EXPECT_LE(wall, frames * period * 2.0);
  EXPECT_LT(cpu, wall * 0.5) << "the pacing must sleep, not spin";

  Display.SetVSync(false);
  const auto free0 = std::chrono::steady_clock::now();
  for (int i = 0; i < frames; ++i) {
    Display.Surface().SetPixel(i, 1, 0xFFFFFF);
    Display.Flip();
  }
  const double unpaced = std::chrono::duration<double>(std::chrono::steady_clock::now() - free0).count();
  EXPECT_LT(unpaced, wall * 0.6) << "without VSync frames are not held back";
}

TEST_P(SdlDisplay, AnUnchangedFrameIsNotPresentedAgainButStillPaced) {
  ASSERT_TRUE(Display.Initialize(false));
  Display.Surface().Fill(MakeColor(10, 20, 30));
  Display.Flip();
  // Right after a mode switch every frame is presented, as the window manager may still be resizing.
  SDL_Delay(2100);
  // Paint the window behind the display's back: only a real present would restore it.
  SDL_SetRenderDrawColor(Display.Renderer, 255, 0, 0, 255);
  SDL_RenderClear(Display.Renderer);
  SDL_RenderPresent(Display.Renderer);
  Display.SetVSync(true);
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 6; ++i) Display.Flip();
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GE(wall, 5 * (1.0 / 60) * 0.9) << "one tick per refresh even when nothing changes";
  Read();
  EXPECT_EQ(At(200, 300), MakeColor(255, 0, 0)) << "the same picture was presented again";
  Display.Invalidate();  // as after an exposure
  Display.Flip();
  Read();
  EXPECT_EQ(At(200, 300), MakeColor(10, 20, 30));
}

TEST_P(SdlDisplay, KeepsThePathItWasGiven) {
  // The dummy driver has a window surface of its own, so the software path needs no fallback.
  EXPECT_EQ(Display.Presentation(), GetParam());
}

// Paints the whole window behind the display's back: only what the display presents again replaces it.
void PaintWindow(TSdlDisplay& display, TColor color) {
  SDL_SetRenderDrawColor(display.Renderer, static_cast<Uint8>(ColorR(color)), static_cast<Uint8>(ColorG(color)),
                         static_cast<Uint8>(ColorB(color)), 255);
  SDL_RenderClear(display.Renderer);
  SDL_RenderPresent(display.Renderer);
}

using SdlSoftwareDisplay = SdlDisplay;

TEST_P(SdlSoftwareDisplay, FullScreenShowsTheFrameScaledByNearestNeighbourBetweenBlackBands) {
  ASSERT_TRUE(Display.Initialize(true));
  Settle();
  DrawPattern(Display.Surface());
  Display.Flip();
  Read();
  const SDL_Rect area = Display.AreaInWindow();
  ASSERT_GT(area.w, 0);
  ASSERT_GT(area.h, 0);
  int wrong = 0, litBands = 0;
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) {
      const int ax = x - area.x, ay = y - area.y;
      if (ax >= 0 && ay >= 0 && ax < area.w && ay < area.h)
        wrong += At(x, y) != Pattern(ax * 400 / area.w, ay * 600 / area.h);
      else
        litBands += At(x, y) != 0;
    }
  }
  EXPECT_EQ(wrong, 0) << "area " << area.x << "," << area.y << " " << area.w << "x" << area.h << " in " << W << "x" << H;
  EXPECT_EQ(litBands, 0);
}

TEST_P(SdlSoftwareDisplay, OnlyTheChangedPartsAreSentAndTheyShowTheNewFrame) {
  // Full screen: the scale is not whole on the dummy desktop, so the parts must meet exactly.
  ASSERT_TRUE(Display.Initialize(true));
  Settle();
  DrawPattern(Display.Surface());
  Display.Flip();
  SDL_Delay(2100);  // past the settling time, when every frame is sent whole
  const TColor behind = MakeColor(255, 0, 0);
  PaintWindow(Display, behind);
  // Changes at the frame's corners, at the far corner of a part whose neighbours stay, and across part
  // boundaries; the display's parts are the surface's tiles.
  struct TChange {
    int X, Y, W, H;
  };
  const TChange changes[] = {{0, 0, 1, 1}, {399, 599, 1, 1}, {49, 39, 1, 1}, {145, 235, 12, 9}, {200, 300, 1, 1}};
  const TColor marked = MakeColor(1, 2, 3);
  for (const TChange& c : changes)
    for (int y = c.Y; y < c.Y + c.H; ++y)
      for (int x = c.X; x < c.X + c.W; ++x) Display.Surface().SetPixel(x, y, marked);
  Display.Flip();
  Read();
  const SDL_Rect area = Display.AreaInWindow();
  int wrongInChanged = 0, shownUnchanged = 0, sentUnchanged = 0;
  for (int y = area.y; y < area.y + area.h; ++y) {
    for (int x = area.x; x < area.x + area.w; ++x) {
      const int sx = (x - area.x) * 400 / area.w, sy = (y - area.y) * 600 / area.h;
      const TColor expected = Display.Surface().GetPixel(sx, sy);
      bool changed = false;
      for (const TChange& c : changes) changed |= sx >= c.X && sx < c.X + c.W && sy >= c.Y && sy < c.Y + c.H;
      if (changed)
        wrongInChanged += At(x, y) != expected;
      else if (At(x, y) != behind)
        (At(x, y) == expected ? shownUnchanged : sentUnchanged)++;
    }
  }
  EXPECT_EQ(wrongInChanged, 0);
  EXPECT_EQ(sentUnchanged, 0) << "what was sent must be the frame";
  // The parts around the changes go too, but not the whole picture.
  EXPECT_GT(shownUnchanged, 0);
  EXPECT_LT(shownUnchanged, area.w * area.h / 10);
  // And the bands were left alone.
  EXPECT_EQ(At(0, H / 2), behind);
}

TEST_P(SdlSoftwareDisplay, RecordedFramesSendNothingWhenAlikeAndOnlyWhatMovedOtherwise) {
  ASSERT_TRUE(Display.Initialize(false));
  Settle();
  TSurface backdrop(400, 600);
  DrawPattern(backdrop);
  const TSurface block(20, 20, MakeColor(250, 250, 0));
  const auto frame = [&](int x) {
    TSurface& s = Display.Surface();
    s.BeginFrame();
    s.Draw(0, 0, backdrop);
    s.Draw(x, 100, block);
    Display.Flip();
  };
  frame(100);
  SDL_Delay(2100);  // past the settling time, when every frame is sent whole
  frame(100);
  const TColor behind = MakeColor(255, 0, 0);
  PaintWindow(Display, behind);
  frame(100);
  Read();
  const SDL_Rect area = Display.AreaInWindow();
  int sent = 0;
  for (int y = area.y; y < area.y + area.h; ++y)
    for (int x = area.x; x < area.x + area.w; ++x) sent += At(x, y) != behind;
  EXPECT_EQ(sent, 0) << "a frame like the last one sends nothing";

  frame(140);
  Read();
  int wrongInMoved = 0, sentElsewhere = 0;
  for (int y = area.y; y < area.y + area.h; ++y) {
    for (int x = area.x; x < area.x + area.w; ++x) {
      const int sx = (x - area.x) * 400 / area.w, sy = (y - area.y) * 600 / area.h;
      const bool moved = sy >= 100 && sy < 120 && sx >= 100 && sx < 160;
      const TColor expected = sx >= 140 && sx < 160 && sy >= 100 && sy < 120 ? MakeColor(250, 250, 0) : Pattern(sx, sy);
      if (moved)
        wrongInMoved += At(x, y) != expected;
      else if (At(x, y) != behind)
        sentElsewhere += At(x, y) != expected ? 1000 : 1;  // a wrong pixel weighs more than a resent one
    }
  }
  EXPECT_EQ(wrongInMoved, 0) << "where the block left and where it went show the new frame";
  // Only the tiles around the block's old and new places go (16 x 16 here), never anything wrong.
  EXPECT_LT(sentElsewhere, 4 * 16 * 16 * area.w / 400 * area.h / 600 + 1);
}

TEST_P(SdlSoftwareDisplay, TheBoxIsDrawnOverEveryFrameWhileSet) {
  ASSERT_TRUE(Display.Initialize(false));
  Settle();
  Display.Surface().Fill(MakeColor(0, 0, 255));
  const SDL_Rect box{100, 200, 50, 40};
  Display.SetOverlay([&] {
    SDL_SetRenderDrawColor(Display.Renderer, 0, 255, 0, 255);
    SDL_RenderFillRect(Display.Renderer, &box);
  });
  for (int frame = 0; frame < 2; ++frame) {
    Display.Surface().SetPixel(frame, 0, MakeColor(255, 255, 255));
    Display.Flip();
    Read();
    EXPECT_EQ(At(120, 220), MakeColor(0, 255, 0)) << frame;
    EXPECT_EQ(At(10, 10), MakeColor(0, 0, 255)) << frame;
    EXPECT_EQ(At(frame, 0), MakeColor(255, 255, 255)) << frame;
  }
  Display.SetOverlay(nullptr);
  Display.Flip();
  Read();
  EXPECT_EQ(At(120, 220), MakeColor(0, 0, 255)) << "a closed box leaves the frame whole";
}

std::string PathName(const ::testing::TestParamInfo<TPresentation>& path) {
  return path.param == TPresentation::Gpu ? "Gpu" : "Software";
}

TEST_P(SdlDisplay, APressMovesTheWindowOnlyInTheWindowModeWithNoBoxOpen) {
  const SDL_Point corners[] = {{0, 0}, {399, 599}, {200, 300}};
  auto hit = [&](const SDL_Point& p) { return TSdlDisplay::HitTest(Display.Window, &p, &Display); };
  ASSERT_TRUE(Display.Initialize(false));
  for (const SDL_Point& p : corners) EXPECT_EQ(hit(p), SDL_HITTEST_DRAGGABLE) << p.x << "," << p.y;
  Display.SetOverlay([] {});
  for (const SDL_Point& p : corners) EXPECT_EQ(hit(p), SDL_HITTEST_NORMAL) << "box open " << p.x << "," << p.y;
  Display.SetOverlay(nullptr);
  EXPECT_EQ(hit(corners[2]), SDL_HITTEST_DRAGGABLE) << "box closed";
  Display.Finalize();
  ASSERT_TRUE(Display.Initialize(true));
  ASSERT_TRUE(Display.IsFullScreen());
  for (const SDL_Point& p : corners) EXPECT_EQ(hit(p), SDL_HITTEST_NORMAL) << "full screen " << p.x << "," << p.y;
  Display.Finalize();
  ASSERT_TRUE(Display.Initialize(false));
  EXPECT_EQ(hit(corners[0]), SDL_HITTEST_DRAGGABLE) << "back in the window";
}

INSTANTIATE_TEST_SUITE_P(Paths, SdlDisplay, ::testing::Values(TPresentation::Gpu, TPresentation::Software), PathName);
INSTANTIATE_TEST_SUITE_P(Paths, SdlSoftwareDisplay, ::testing::Values(TPresentation::Software), PathName);

TEST(SdlDisplayPath, SoftwareRasterisersAndNoOpenGlAtAllTakeTheSoftwarePath) {
  const struct {
    const char* Name;
    bool Software;
  } cases[] = {{"llvmpipe (LLVM 15.0.6, 256 bits)", true},
               {"softpipe", true},
               {"Software Rasterizer", true},
               {"Mesa DRI swrast", true},
               {"", true},
               {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
               {"NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
               {"AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0)", false}};
  for (const auto& c : cases) EXPECT_EQ(TSdlDisplay::IsSoftwareGl(c.Name), c.Software) << c.Name;
}

TEST(SdlDisplayPath, TheEnvironmentForcesEitherPath) {
  const char* before = std::getenv("GLINTFALL_PRESENT");
  const std::string saved = before ? before : "";
  setenv("GLINTFALL_PRESENT", "software", 1);
  EXPECT_EQ(TSdlDisplay::ChoosePresentation(), TPresentation::Software);
  setenv("GLINTFALL_PRESENT", "GPU", 1);
  EXPECT_EQ(TSdlDisplay::ChoosePresentation(), TPresentation::Gpu);
  if (before)
    setenv("GLINTFALL_PRESENT", saved.c_str(), 1);
  else
    unsetenv("GLINTFALL_PRESENT");
}

}  // namespace
