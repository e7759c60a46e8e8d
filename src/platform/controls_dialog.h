// TControlsDialogModel: what the controls and sound dialog's view draws and clicks. The model behind it
// (the working table, capture, the conflict rules, the file) belongs to the game; a view only sees this.
#pragma once
#include <cstdint>
#include <string>

#include "platform/key_bindings.h"

class TControlsDialogModel {
public:
  // The slots of a command's row: its keys, then its controller button.
  static constexpr int ButtonSlot = KeysPerCommand;
  static constexpr int SlotCount = KeysPerCommand + 1;
  enum class TModalResult : uint8_t { None, Ok, Cancel };

  virtual ~TControlsDialogModel() = default;

  // Capture: the slot waits for the next key (or button, in the button slot).
  virtual void StartCapture(TCommand command, int slot) = 0;
  virtual void CancelCapture() = 0;
  virtual bool Capturing() const = 0;
  virtual bool CapturingSlot(TCommand command, int slot) const = 0;
  // The key a capture receives; true when the key was taken (a refusal leaves a Message()).
  virtual bool CaptureKey(TKeyCode key) = 0;
  virtual bool CaptureButton(TButtonCode button) = 0;
  // Empties a slot; the keys after it move up.
  virtual void ClearSlot(TCommand command, int slot) = 0;
  // The text a slot shows: its key's or button's name, "" when empty, "Press a key..." while capturing.
  virtual std::string SlotText(TCommand command, int slot) const = 0;
  virtual void SetEffectsVolume(int v) = 0;
  virtual void SetMusicVolume(int v) = 0;
  virtual void btnDefaultsClick() = 0;
  void btnOkClick() { Result = TModalResult::Ok; }
  void btnCancelClick() { Result = TModalResult::Cancel; }

  virtual const TCommandTable& Table() const = 0;
  virtual const TVolume& Volume() const = 0;
  // The refusal of the last capture, or a hint while capturing; "" when there is nothing to say.
  virtual const std::string& Message() const = 0;

  const std::string Caption = "Controls and sound";
  TModalResult Result = TModalResult::None;
};
