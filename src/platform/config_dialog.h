// TConfigDialogModel: what the configuration dialog's view draws and clicks. The model behind it (the
// presets, filling the controls from the options, storing the choices) belongs to the game; a view
// and a recording only see this.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/form_controls.h"

enum class TModalResult : uint8_t { None = 0, Ok = 1, Cancel = 2 };

// What the configuration dialog hands over on OK, one field per control.
struct TConfigChoices {
  bool Colors = true;                     // chkColors: checked is the Normal style
  std::string DifficultyText = "Medium";  // cmbDifficulty's text, typed or picked
  bool SpecialBlocks = false;             // chkSpecialBlocks, counted even while disabled
  int32_t PrefillPosition = 0;            // trkPrefill, 0..8 (tens of percent)
  int32_t StartSpeedPosition = 0;         // trkStartSpeed, 0..10
  std::string SkinText;                   // cmbSkin's text, typed or picked
};

class TConfigDialogModel {
public:
  // The outer size of the dialog, caption and frame included, and its client area inside them.
  static constexpr int OuterWidth = 281, OuterHeight = 427;
  static constexpr int ClientWidth = 273, ClientHeight = 400;

  virtual ~TConfigDialogModel() = default;

  // Every control in drawing order (group boxes before what they enclose).
  virtual std::vector<TControl*> Controls() = 0;
  // The controls that take the keyboard focus, in the dialog's tab order.
  virtual std::vector<TControl*> TabOrder() = 0;
  // What Return (unless another button has the focus) and Escape press.
  virtual TButton& OkButton() = 0;
  virtual TButton& CancelButton() = 0;
  // The choices as the controls hold them now.
  virtual TConfigChoices Choices() const = 0;
  // Sets the controls to the choices in the order a player's clicks would, handlers and all (a
  // replayed dialog).
  virtual void SetChoices(const TConfigChoices& choices) = 0;

  // What "Controls..." opens. The view runs it between two of its frames (TakeControlsRequest), never
  // from inside the click, so the second dialog gets a loop of its own.
  std::function<void()> OnControls;
  bool TakeControlsRequest() {
    const bool requested = ControlsRequested;
    ControlsRequested = false;
    return requested;
  }

  const std::string Caption = "Configuration";
  // Set by the view when the dialog closes: OK, or Cancel for every other way out.
  TModalResult ModalResult = TModalResult::None;

protected:
  // The "Controls..." button's click; only asks when something can answer.
  void RequestControls() { ControlsRequested = static_cast<bool>(OnControls); }

private:
  bool ControlsRequested = false;
};
