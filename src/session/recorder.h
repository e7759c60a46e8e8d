// The recorder: the program hands every key, tick and focus loss to the game through it, and it keeps
// each game from its start to its return to the idle screen, with what the boxes opened meanwhile led to.
#pragma once
#include <functional>
#include <optional>

#include "app/game_port.h"
#include "replay/replay.h"

class TGame;

class TGameRecorder : public IGamePort {
public:
  // The game whose port the recorder wraps; set before the first call.
  void Attach(TGame& game) { Game = &game; }
  // The game's port, recorded.
  void KeyTyped(char key) override;
  void KeyReleased(uint16_t key) override;
  // Records the states it is handed, the ones the game holds during the tick.
  void Tick(int lagCount, const TInputStates& held) override;
  void FocusLost() override;
  // From TRecordingDialogs when a box closes: its result.
  void BoxClosed(const TReplayEvent& event);

  bool Recording() const { return Active; }
  // The game being recorded, as far as it has gone (its figures not yet filled in); null while idle.
  const TReplay* InProgress() const { return Active ? &Current : nullptr; }
  // Called with every game that came back to the idle screen; Date is left for the owner to fill.
  std::function<void(TReplay&)> OnGameEnd;

private:
  template <typename F>
  void Deliver(const TReplayEvent& event, bool appendAfter, F&& call);
  void Snapshot(const TGame& game);

  TGame* Game = nullptr;
  bool Active = false;
  int Depth = 0;     // calls into the game under way (a box's ticks run inside a key's call)
  int KeyDepth = 0;  // of which key calls
  std::optional<TReplay> Start;  // where the game stood before the outermost call, while idle
  TRandom StartRandom;           // its generator, written out only when a game starts
  TReplay Current;
};

// Passes every box to the program's own dialogs and tells the recorder what they answered.
class TRecordingDialogs : public IDialogs {
public:
  TRecordingDialogs(IDialogs& shown, TGameRecorder& recorder) : Shown(shown), Recorder(recorder) {}
  void ShowMessage(const std::string& text) override;
  void ShowHaltingMessage(const std::string& text) override;
  bool Confirm(const std::string& text) override;
  std::string InputBox(const std::string& caption, const std::string& prompt, const std::string& def) override;
  bool EditOptions(TConfigDialogModel& form) override;
  // Keys and volumes change nothing a replay plays back (it holds commands, not keys), so the box
  // is shown and not recorded.
  bool EditControls(TControlsDialogModel& form) override { return Shown.EditControls(form); }

private:
  IDialogs& Shown;
  TGameRecorder& Recorder;
};
