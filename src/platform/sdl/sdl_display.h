// TSdlDisplay: the game window on SDL2. A borderless 400 × 600 window centred on the desktop (scaled by
// a whole factor on big desktops, or by the zoom the player chose in half steps), or "full screen" as an 800 × 600 logical screen on the desktop's own
// resolution with the drawing area at x = 200 between black bands. Flip presents the drawing surface
// with the open modal box over it, one frame per refresh, in one of two ways chosen at start-up: with a
// GPU, SDL's renderer scales a streaming texture; without one (software OpenGL would cost more than the
// game itself), the changed parts of the frame are scaled into the window's own surface by hand and
// the box is drawn there by SDL's software renderer.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/interfaces.h"
#include "platform/window_zoom.h"

enum class TPresentation { Gpu, Software };

class TSdlDisplay : public IDisplay {
public:
  static constexpr int AreaWidth = 400;
  static constexpr int AreaHeight = 600;
  static constexpr int FullScreenWidth = 800;

  // Start-up, before SDL is initialised: GLINTFALL_PRESENT=gpu or software when set, else the software
  // path unless a short-lived child process finds OpenGL on real hardware.
  static TPresentation ChoosePresentation();
  // Whether an OpenGL renderer's name is that of a software rasteriser (empty: no OpenGL at all).
  static bool IsSoftwareGl(const std::string& rendererName);

  // Creates the window, hidden until the first initialisation, and its renderer. The software path
  // falls back to the GPU path where the video driver has no window surface of its own.
  explicit TSdlDisplay(TPresentation presentation = TPresentation::Gpu);
  ~TSdlDisplay() override;
  TSdlDisplay(const TSdlDisplay&) = delete;
  TSdlDisplay& operator=(const TSdlDisplay&) = delete;
  // False when SDL could not make the window or the renderer; the program cannot run then.
  bool Ok() const { return Window && Renderer; }
  const std::string& Error() const { return LastError; }

  // Frame tick, step 1: true between Initialize and Finalize.
  bool CanDraw() override { return Ready; }
  // Everything the game draws lands here.
  TSurface& Surface() override { return Screen; }
  // Frame tick, last step: uploads the surface and presents it with the open box over it.
  void Flip() override;
  bool IsFullScreen() const override { return FullScreen; }
  // Display switches and shutdown: releases the streaming texture.
  void Finalize() override;
  // Start-up and display switches: sets the mode, sizes the window and shows it.
  bool Initialize(bool fullScreen) override;
  // Start-up: the VSync option; frames are then paced to the display's refresh.
  void SetVSync(bool on) override;
  // Pause and resume.
  void SetCaption(const std::string& caption) override;
  // Escape and the other ways out.
  void Hide() override;
  void Close() override { Closed = true; }

  // The message loop: the program ends once the game closed the display.
  bool IsClosed() const { return Closed; }
  // Modal boxes whose frame timer is stopped, and window exposure: presents the last frame again.
  void Redraw();
  // Whether the last Flip changed anything on screen.
  bool FrameChanged() const { return LastFlipChanged; }
  // The message loop: the window's contents were lost or resized, so the next frame must be presented
  // even when it equals the last one.
  void Invalidate() { Stale = true; }
  // Modal boxes: drawn over every presented frame, in window pixels, while set. Showing a box also
  // shows the window (a box must never wait unseen) and the mouse cursor.
  void SetOverlay(std::function<void()> overlay);
  // The 400 × 600 drawing area in window pixels as last presented, and its scale factor.
  SDL_Rect AreaInWindow() const { return Area; }
  float Scale() const { return static_cast<float>(Area.w) / AreaWidth; }
  TPresentation Presentation() const { return Path; }
  // Whether a press on the picture moves the window: in the window mode while no box is open, unless
  // the loop wants the clicks itself (a demo ends at one).
  bool Draggable() const;
  // The loop: presses on the picture are its own (false) or move the window (true, the start).
  void SetDraggable(bool on) { DragAllowed = on; }
  // The loop: whether a press at a picture pixel (0..399, 0..599) lands on a button of the game's own,
  // which then gets the click instead of moving the window.
  void SetButtonTest(std::function<bool(int x, int y)> test) { ButtonTest = std::move(test); }
  // The picture pixel under a window pixel; false outside the picture.
  bool PicturePoint(int windowX, int windowY, int& x, int& y) const;
  // SDL's hit test for the window; display is the TSdlDisplay.
  static SDL_HitTestResult SDLCALL HitTest(SDL_Window* window, const SDL_Point* point, void* display);
  // Tests and screenshots: the whole window as last presented, 0x00RRGGBB, row by row.
  bool ReadWindowPixels(std::vector<uint32_t>& pixels, int& width, int& height);

  // The window's zoom (see window_zoom.h). The file holds the player's choice, read when the window
  // mode is first set up and written at every step.
  void SetZoomFile(const std::string& configPath) { ZoomFile = configPath; }
  // + and -: one half step up (step > 0) or down, at once, in the window mode only; false when the zoom
  // stays (full screen, or at 1 or the largest that fits already).
  bool StepZoom(int step);
  // Sets the choice as the file would, brought down to what fits; applied at once in the window mode.
  void SetZoom(double zoom);
  // The window's factor now: 1, 1.5, 2, ...
  double Zoom() const { return CurrentZoom; }

  // The whole factor a window is scaled by on a desktop whose usable part has this size (at least 1).
  static int WholeWindowFactor(int usableWidth, int usableHeight);
  // Whether full screen on a desktop of this size scales by a whole factor (else it fills the height).
  static bool WholeFullScreenFactor(int desktopWidth, int desktopHeight);

  SDL_Window* Window = nullptr;
  SDL_Renderer* Renderer = nullptr;

private:
  bool CreateRenderer();
  void ApplyLogicalSize();
  void UpdateArea();
  void Present(bool upload);
  void PresentWithRenderer(bool upload);
  void PresentOnSurface(bool upload);
  void LayOutSurface(int width, int height);
  void ScaleRect(SDL_Surface* surface, int x0, int y0, int x1, int y1);
  void PaceAfterPresent(uint64_t presentStartUs, uint64_t presentEndUs);
  void WaitForRefresh();
  size_t ScreenBytes() const;
  uint64_t RefreshPeriodUs() const;
  TZoomRoom UsableRoom() const;
  void ApplyWindowZoom();
  bool SharpPixels() const;
  bool WholeScaleInFullScreen() const;
  void SetIcon();
  void UpdateCursor();

  TPresentation Path;
  TSurface Screen{AreaWidth, AreaHeight};
  SDL_Texture* Texture = nullptr;
  std::function<void()> Overlay;
  bool DragAllowed = true;
  SDL_Rect Area{0, 0, AreaWidth, AreaHeight};
  std::function<bool(int, int)> ButtonTest;
  bool Ready = false;
  bool FullScreen = false;
  bool VSync = true;
  bool Closed = false;
  bool Stale = true;
  bool LastFlipChanged = true;
  uint64_t SettledUs = 0;  // until then every frame is presented, changed or not
  std::vector<uint8_t> Shown;  // the surface as last uploaded
  // The software path: the window surface the last frame went to and its size, and for each window
  // column and row of the area the frame's column and row it shows (nearest neighbour).
  SDL_Surface* Target = nullptr;
  int TargetWidth = 0, TargetHeight = 0;
  std::vector<int> SourceColumn, SourceRow;
  // A window at a half step is smoothed: each window pixel mixes two frame columns and two rows, the
  // second weighted by Weight out of 256.
  struct TTap {
    int First, Second, Weight;
  };
  bool Smooth = false;
  std::vector<TTap> ColumnTaps, RowTaps;
  std::vector<SDL_Rect> Changed;
  uint64_t LastFrameEndUs = 0;
  std::string LastError;
  std::string ZoomFile;
  double ZoomChoice = 0;  // 0: none, the largest whole factor
  bool ZoomChoiceRead = false;
  double CurrentZoom = 1;
};
