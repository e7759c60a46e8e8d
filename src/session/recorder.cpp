// Recording what reaches the game: the start is taken from the last idle moment before a game began, the
// events in the order the game saw them, the end when the game is back at the idle screen.
#include "session/recorder.h"

#include "app/game.h"
#include "platform/config_dialog.h"

namespace {

// Undoes a depth count however the call into the game ends.
struct TDepth {
  explicit TDepth(int& d) : D(d) { ++D; }
  ~TDepth() { --D; }
  int& D;
};
} // namespace

void TGameRecorder::Snapshot(const TGame& g) {
  if (!Start) Start.emplace();
  TReplay& s = *Start;
  s.Options = g.ConfiguredOptions;
  s.Geometry = g.Geometry();
  StartRandom = g.Random;
  s.Carried = g.Carried();
}

template <typename F>
void TGameRecorder::Deliver(const TReplayEvent& event, bool appendAfter, F&& call) {
  TGame& g = *Game;
  const bool outer = Depth == 0;
  if (outer && !Active) {
    if (g.GameState == TGameState::Idle)
      Snapshot(g);
    else
      Start.reset();
  }
  const bool key = event.Kind == TReplayEventKind::KeyUp || event.Kind == TReplayEventKind::KeyPress;
  const TSkinGeometry before = g.Geometry();
  if (Active && !appendAfter) Current.Events.push_back(event);
  {
    TDepth depth(Depth);
    std::optional<TDepth> keyDepth;
    if (key) keyDepth.emplace(KeyDepth);
    call();
  }
  if (Active && appendAfter) Current.Events.push_back(event);
  // A configuration dialog may have loaded a skin of other proportions.
  if (Active && key && g.Geometry() != before) {
    TReplayEvent changed;
    changed.Kind = TReplayEventKind::Geometry;
    changed.Geometry = g.Geometry();
    Current.Events.push_back(changed);
  }
  if (!outer) return;
  if (!Active && Start && g.GameState != TGameState::Idle) {
    Active = true;
    Current = std::move(*Start);
    Current.RandomState = StartRandom.State();
    // A game replayed from an old file and recorded again keeps that file's draws, and so its version.
    Current.Version = StartRandom.Rule() == TDrawRule::Library1 ? 1 : ReplayFormatVersion;
    Start.reset();
    Current.Difficulty = g.GameConfiguredDifficulty;
    Current.Events.assign(1, event);
    return;
  }
  if (Active && g.GameState == TGameState::Idle) {
    Active = false;
    Current.Result = ResultOf(g);
    if (OnGameEnd) OnGameEnd(Current);
    Current = TReplay();
  }
}

void TGameRecorder::KeyTyped(char key) {
  TReplayEvent e;
  e.Kind = TReplayEventKind::KeyPress;
  e.Value = static_cast<unsigned char>(key);
  Deliver(e, false, [&] { Game->KeyTyped(key); });
}

void TGameRecorder::KeyReleased(uint16_t key) {
  TReplayEvent e;
  e.Kind = TReplayEventKind::KeyUp;
  e.Value = key;
  Deliver(e, false, [&] { Game->KeyReleased(key); });
}

void TGameRecorder::Tick(int lagCount, const TInputStates& held) {
  // A tick the display cannot take does nothing, and a replay must not do it either.
  if (!Game->Platform.Display.CanDraw()) return;
  TReplayEvent e;
  e.Kind = TReplayEventKind::Tick;
  e.Value = lagCount;
  e.States = held;
  Deliver(e, true, [&] { Game->Tick(lagCount, held); });
}

void TGameRecorder::FocusLost() {
  TReplayEvent e;
  e.Kind = TReplayEventKind::Deactivate;
  Deliver(e, false, [&] { Game->FocusLost(); });
}

void TGameRecorder::BoxClosed(const TReplayEvent& event) {
  // Error boxes matter only where they let ticks run: inside a key's handler.
  if (event.Kind == TReplayEventKind::Message && KeyDepth == 0) return;
  if (Active) Current.Events.push_back(event);
}

void TRecordingDialogs::ShowMessage(const std::string& text) {
  Shown.ShowMessage(text);
  TReplayEvent e;
  e.Kind = TReplayEventKind::Message;
  Recorder.BoxClosed(e);
}

void TRecordingDialogs::ShowHaltingMessage(const std::string& text) {
  // No tick runs under it, so nothing but the box itself is recorded, as for a message box.
  Shown.ShowHaltingMessage(text);
  TReplayEvent e;
  e.Kind = TReplayEventKind::Message;
  Recorder.BoxClosed(e);
}

bool TRecordingDialogs::Confirm(const std::string& text) {
  const bool ok = Shown.Confirm(text);
  TReplayEvent e;
  e.Kind = TReplayEventKind::Confirm;
  e.Value = ok ? 1 : 0;
  Recorder.BoxClosed(e);
  return ok;
}

std::string TRecordingDialogs::InputBox(const std::string& caption, const std::string& prompt, const std::string& def) {
  // The name entry stops the timer and comes after the game's end: nothing of it is recorded.
  return Shown.InputBox(caption, prompt, def);
}

bool TRecordingDialogs::EditOptions(TConfigDialogModel& form) {
  const bool ok = Shown.EditOptions(form);
  TReplayEvent e;
  e.Kind = TReplayEventKind::Options;
  e.Value = ok ? 1 : 0;
  if (ok) {
    const TConfigChoices c = form.Choices();
    e.Choices = {c.Colors, c.SpecialBlocks, c.PrefillPosition, c.StartSpeedPosition, c.DifficultyText, c.SkinText};
  }
  Recorder.BoxClosed(e);
  return ok;
}
