// TControlsDialogView: the controls and sound dialog drawn with Dear ImGui over the paused game. It
// draws the model (TControlsDialogModel) and hands it clicks, captured keys and controller buttons.
#pragma once
#include <SDL.h>

#include <functional>

#include "platform/controls_dialog.h"

class TImGuiLayer;
class TSdlDisplay;

class TControlsDialogView {
public:
  TControlsDialogView(TControlsDialogModel& form, TImGuiLayer& layer, TSdlDisplay& display);

  // Shows the dialog until OK, Cancel or Escape closes it, or quit() says the program ends (Cancel);
  // true on OK. step() is one pass of the modal loop, frameDone() runs after every frame drawn, and
  // takeButton() gives the controller button pressed since it was last asked, or -1.
  bool Run(const std::function<void()>& step, const std::function<bool()>& quit,
           const std::function<void()>& frameDone, const std::function<int()>& takeButton);
  void DrawOverlay();

  // The dialog and a command's slot, in window pixels, as the last frame placed them (tests).
  SDL_Rect DialogInWindow() const { return Dialog; }
  SDL_Rect SlotInWindow(int command, int slot) const;
  // The line under the table: the hint, or the last refusal or note.
  SDL_Rect NoteInWindow() const { return Note; }

private:
  void DrawTable(float s);
  void DrawVolumes(float s);
  void DrawButtons(float s);
  void HandleCapture();

  TControlsDialogModel& Form;
  TImGuiLayer& Layer;
  TSdlDisplay& Display;
  std::function<int()> TakeButton;
  SDL_Rect Dialog{};
  SDL_Rect Note{};
  SDL_Rect Slots[CommandCount][TControlsDialogModel::SlotCount]{};
};
