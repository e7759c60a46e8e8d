// TControlsForm: the "Controls and sound" dialog's model, free of any toolkit: a working copy of the
// command table with "press a key" capture into one slot at a time, the two volume sliders heard while
// they move, Defaults, and OK that writes its sections of the configuration file at once.
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "controls/command_table.h"
#include "platform/controls_dialog.h"
#include "platform/interfaces.h"

class TControlsForm : public TControlsDialogModel {
public:
  TControlsForm(std::string configPath, const TCommandTable& table, const TVolume& volume);

  // Shows the dialog; on OK writes the table and the volumes to the file and into table and volume,
  // true. Cancel leaves both as they were and gives the volumes back to onVolume.
  bool Edit(TCommandTable& table, TVolume& volume, IDialogs& dialogs);

  // Called with the sliders' volumes whenever one moves, and with the old ones on Cancel.
  std::function<void(const TVolume&)> OnVolume;

  // Capture: the slot waits for the next key (or button, in the button slot).
  void StartCapture(TCommand command, int slot) override;
  void CancelCapture() override;
  bool Capturing() const override { return Capture.has_value(); }
  bool CapturingSlot(TCommand command, int slot) const override;
  // The key a capture receives. Escape cancels it; a key the game keeps or another command holds is
  // refused with a message; true when the key was taken.
  bool CaptureKey(TKeyCode key) override;
  bool CaptureButton(TButtonCode button) override;
  // Empties a slot; the keys after it move up.
  void ClearSlot(TCommand command, int slot) override;
  // The text a slot shows: its key's or button's name, "" when empty, "Press a key..." while capturing.
  std::string SlotText(TCommand command, int slot) const override;

  void SetEffectsVolume(int v) override;
  void SetMusicVolume(int v) override;
  // Today's keys and buttons again (the volumes stay).
  void btnDefaultsClick() override;

  const TCommandTable& Table() const override { return Working; }
  const TVolume& Volume() const override { return WorkingVolume; }
  // The refusal of the last capture, or a hint while capturing; "" when there is nothing to say.
  const std::string& Message() const override { return Note; }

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
