// The controls dialog's model: capture with its refusals, Defaults, the live volumes, OK and Cancel.
#include "controls/controls_form.h"

#include <algorithm>

#include "platform/ini_file.h"

namespace {
constexpr TKeyCode VkEscape = 0x1B;
}

TControlsForm::TControlsForm(std::string configPath, const TCommandTable& table, const TVolume& volume)
    : ConfigPath(std::move(configPath)), Working(table), WorkingVolume(volume) {}

bool TControlsForm::Edit(TCommandTable& table, TVolume& volume, IDialogs& dialogs) {
  const TVolume before = volume;
  // Each run starts from the caller's values, so edits left in the working copy by an earlier
  // cancelled run don't come back.
  Working = table;
  WorkingVolume = volume;
  Capture.reset();
  Note.clear();
  Result = TModalResult::None;
  const bool ok = dialogs.EditControls(*this);
  Result = ok ? TModalResult::Ok : TModalResult::Cancel;
  if (!ok) {
    // The sliders have already sent their values out through OnVolume, so Cancel sends the
    // starting volumes after them. This happens even if no slider moved.
    if (OnVolume) OnVolume(before);
    return false;
  }
  table = Working;
  volume = WorkingVolume;
  TIniFile ini(ConfigPath);
  std::string error;
  // The game runs on with the player's choice even when the file refuses it; the box says why.
  if (!WriteControls(ini, table, volume, error)) dialogs.ShowMessage(error);
  return true;
}

void TControlsForm::StartCapture(TCommand command, int slot) {
  // A slot out of range is ignored, and a capture already waiting goes on.
  if (slot < 0 || slot >= SlotCount) return;
  Capture = TCapture{command, slot};
  Note = slot == ButtonSlot ? "Press a controller button (Escape cancels)" : "Press a key (Escape cancels)";
}

void TControlsForm::CancelCapture() {
  Capture.reset();
  Note.clear();
}

bool TControlsForm::CapturingSlot(TCommand command, int slot) const {
  return Capture && Capture->Command == command && Capture->Slot == slot;
}

bool TControlsForm::CaptureKey(TKeyCode key) {
  if (!Capture) return false;
  // Escape is tested before the slot and the reserved keys, so it also cancels a wait for a button
  // and never shows the refusal note.
  if (key == VkEscape) {
    CancelCapture();
    return false;
  }
  // A key pressed for the button slot is not a button, and a key without a name cannot be written:
  // keep waiting.
  if (Capture->Slot == ButtonSlot || KeyName(key).empty()) return false;
  // Copied because the reset below empties Capture while the slot is still needed. From there on
  // the capture is over, even when the key is refused.
  const TCapture at = *Capture;
  const TBindCheck check = CheckKey(Working, at.Command, key);
  Capture.reset();
  if (check.Reserved) {
    Note = KeyName(key) + " cannot be bound: F1-F10, Escape, Tab and Enter are the game's own";
    return false;
  }
  if (check.TakenBy) {
    Note = KeyName(key) + " is already bound to " + CommandName(*check.TakenBy);
    return false;
  }
  auto& keys = Working.Binding(at.Command).Keys;
  // The same key in another slot of this row moves here instead of standing twice.
  std::replace(keys.begin(), keys.end(), key, TKeyCode{0});
  keys[static_cast<size_t>(at.Slot)] = key;
  // With A and B in slots 0 and 1, capturing A into slot 1 gives 0,B, then 0,A, and here A,0: B is
  // replaced and no gap stays.
  Compact(at.Command);
  Note.clear();
  return true;
}

bool TControlsForm::CaptureButton(TButtonCode button) {
  // A button pressed while a key slot waits is ignored and the wait goes on.
  if (!Capture || Capture->Slot != ButtonSlot) return false;
  const TCapture at = *Capture;
  const TBindCheck check = CheckButton(Working, at.Command, button);
  Capture.reset();
  if (check.Reserved) {
    Note = "The pad's directions always steer the piece";
    return false;
  }
  if (check.TakenBy) {
    Note = ButtonName(button) + " is already bound to " + CommandName(*check.TakenBy);
    return false;
  }
  Working.Binding(at.Command).Button = button;
  Note.clear();
  return true;
}

void TControlsForm::ClearSlot(TCommand command, int slot) {
  if (slot == ButtonSlot) {
    Working.Binding(command).Button = NoButton;
  } else if (slot >= 0 && slot < KeysPerCommand) {
    Working.Binding(command).Keys[static_cast<size_t>(slot)] = 0;
    Compact(command);
  }
}

void TControlsForm::Compact(TCommand command) {
  auto& keys = Working.Binding(command).Keys;
  // The partition must be stable so that the keys keep their order: 0,B becomes B,0.
  std::stable_partition(keys.begin(), keys.end(), [](TKeyCode k) { return k != 0; });
}

std::string TControlsForm::SlotText(TCommand command, int slot) const {
  // The prompt hides the old binding, which stays in Working until a new one is accepted.
  if (CapturingSlot(command, slot)) return slot == ButtonSlot ? "Press a button..." : "Press a key...";
  if (slot == ButtonSlot) return ButtonName(Working.Binding(command).Button);
  if (slot < 0 || slot >= KeysPerCommand) return "";
  return KeyName(Working.Binding(command).Keys[static_cast<size_t>(slot)]);
}

void TControlsForm::SetEffectsVolume(int v) {
  v = std::clamp(v, 0, 100);
  // Compared after clamping, so pushing past the end, say 120 when already at 100, sends no
  // repeated call.
  if (v == WorkingVolume.Effects) return;
  WorkingVolume.Effects = v;
  if (OnVolume) OnVolume(WorkingVolume);
}

void TControlsForm::SetMusicVolume(int v) {
  v = std::clamp(v, 0, 100);
  if (v == WorkingVolume.Music) return;
  WorkingVolume.Music = v;
  if (OnVolume) OnVolume(WorkingVolume);
}

void TControlsForm::btnDefaultsClick() {
  // Only the working copy changes here; the caller's table follows on OK.
  Working = TCommandTable::Defaults();
  Capture.reset();
  Note.clear();
}

