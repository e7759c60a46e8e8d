// TControlsForm: the "Controls and sound" dialog's model, free of any toolkit: a working copy of the
// command table with "press a key" capture into one slot at a time, the two volume sliders heard while
// they move, Defaults, and OK that writes its sections of the configuration file at once.
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "controls/command_table.h"
#include "platform/interfaces.h"

class TControlsForm {
public:
  // The slots of a command's row: its keys, then its controller button.
  static constexpr int ButtonSlot = KeysPerCommand;
  static constexpr int SlotCount = KeysPerCommand + 1;

  TControlsForm(std::string configPath, const TCommandTable& table, const TVolume& volume);

  // Shows the dialog; on OK writes the table and the volumes to the file and into table and volume,
  // true. Cancel leaves both as they were and gives the volumes back to onVolume.
  bool Edit(TCommandTable& table, TVolume& volume, IDialogs& dialogs);

  // Called with the sliders' volumes whenever one moves, and with the old ones on Cancel.
  std::function<void(const TVolume&)> OnVolume;

  // Capture: the slot waits for the next key (or button, in the button slot).
  void StartCapture(TCommand command, int slot);
  void CancelCapture();
  bool Capturing() const { return Capture.has_value(); }
  bool CapturingSlot(TCommand command, int slot) const;
  // The key a capture receives. Escape cancels it; a key the game keeps or another command holds is
  // refused with a message; true when the key was taken.
  bool CaptureKey(TKeyCode key);
  bool CaptureButton(TButtonCode button);
  // Empties a slot; the keys after it move up.
  void ClearSlot(TCommand command, int slot);
  // The text a slot shows: its key's or button's name, "" when empty, "Press a key..." while capturing.
  std::string SlotText(TCommand command, int slot) const;

  void SetEffectsVolume(int v);
  void SetMusicVolume(int v);
  // Today's keys and buttons again (the volumes stay).
  void btnDefaultsClick();
  void btnOkClick() { Result = TModalResult::Ok; }
  void btnCancelClick() { Result = TModalResult::Cancel; }

  const TCommandTable& Table() const { return Working; }
  const TVolume& Volume() const { return WorkingVolume; }
  // The refusal of the last capture, or a hint while capturing; "" when there is nothing to say.
  const std::string& Message() const { return Note; }

  const std::string Caption = "Controls and sound";
  enum class TModalResult : uint8_t { None, Ok, Cancel };
  TModalResult Result = TModalResult::None;

private:
  struct TCapture {
    TCommand Command;
    int Slot;
  };
  void Compact(TCommand command);

  std::string ConfigPath;
  TCommandTable Working;
  TVolume WorkingVolume;
  std::optional<TCapture> Capture;
  std::string Note;
};
