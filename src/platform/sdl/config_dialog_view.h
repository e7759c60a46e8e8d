// TConfigDialogView: the configuration dialog drawn with Dear ImGui inside the game window, over the
// paused game. It only draws the model (TConfigDialogModel) and turns clicks and keys into the model's own
// operations; the nested loop that keeps the frame tick running is the other boxes' one.
#pragma once
#include <SDL.h>

#include <functional>
#include <string>

struct ImFont;
struct ImVec2;
class TConfigDialogModel;
class TControl;
class TComboBox;
class TTrackBar;
class TImGuiLayer;
class TSdlDisplay;

class TConfigDialogView {
public:
  // Height of the caption band above the client area and width of the frame around it.
  static constexpr int CaptionHeight = 19;
  static constexpr int FrameWidth = 4;

  TConfigDialogView(TConfigDialogModel& form, TImGuiLayer& layer, TSdlDisplay& display);
  ~TConfigDialogView();
  TConfigDialogView(const TConfigDialogView&) = delete;
  TConfigDialogView& operator=(const TConfigDialogView&) = delete;

  // Shows the dialog until OK, Cancel or Escape closes it, or quit() says the program ends (which
  // counts as Cancel); true on OK. step() is one pass of the modal loop; frameDone() runs after every
  // frame the dialog drew.
  bool Run(const std::function<void()>& step, const std::function<bool()>& quit,
           const std::function<void()>& frameDone);
  // One frame: the game dimmed, the dialog over it. The display calls it on every present.
  void DrawOverlay();

  // The whole dialog and one control, in window pixels, as the last frame placed them.
  SDL_Rect DialogInWindow() const;
  SDL_Rect ControlInWindow(const TControl& control) const;
  // The focused control in the tab order (tests, and the focus ring).
  const TControl* Focused() const;

private:
  void EnsureFonts(float scale);
  void PickFonts(float scale);
  void DrawDimming();
  void Place(float scale);
  ImVec2 At(float x, float y) const;
  float Px(float v) const { return v * Scale; }

  void DrawChrome();
  void DrawControl(TControl& control);
  void DrawGroupBox(const TControl& box);
  void DrawLabel(const TControl& label);
  void DrawButton(TControl& control);
  void DrawCheckBox(TControl& control);
  void DrawComboBox(TControl& control);
  void DrawComboList(TComboBox& combo);
  void DrawTrackBar(TControl& control);
  void DrawFocusRing(const TControl& control, float width);

  void HandleKeys();
  void HandleListKeys(TComboBox& combo);
  void HandleControlKey(TControl& control);
  void MoveFocus(int step);
  void FocusControl(const TControl& control);
  void KeepFocusEnabled();
  void OpenList(TComboBox& combo);
  void CloseList(bool pick);
  void SelectNeighbour(TComboBox& combo, int step);

  TConfigDialogModel& Form;
  TImGuiLayer& Layer;
  TSdlDisplay& Display;
  ImFont* TextFont = nullptr;
  ImFont* BoldFont = nullptr;
  float FontSize = 13.0f;  // the text's height in window pixels
  float Scale = 1.0f;
  float OriginX = 0, OriginY = 0;  // the dialog's top-left corner in window pixels
  int FocusIndex = 0;              // into Form.TabOrder()
  bool FocusText = false;          // the focused list's text field must take the keys next frame
  bool SelectAllText = false;      // ... with its whole text selected, as Tab does
  int TextRequestFrame = 0;        // the frame that last asked for that
  TComboBox* ListOpen = nullptr;   // the list whose drop-down is shown
  int ListHighlight = -1;
  bool ListJustOpened = false;
  int Frames = 0;
};
