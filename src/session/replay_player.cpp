// Replaying a recorded game on a TGame: its start set, its events handed over, its boxes answered.
#include "session/replay_player.h"

#include "app/game.h"
#include "platform/config_dialog.h"

namespace {
constexpr uint16_t KeyF10 = 121;

// The viewer's own settings that a replay leaves as they are: display, sound and music never decide a game.
void KeepViewerSettings(const TGameOptions& viewer, TGameOptions& o) {
  o.MusicOn = viewer.MusicOn;
  o.SoundOn = viewer.SoundOn;
  o.VSync = viewer.VSync;
  o.SystemMemory = viewer.SystemMemory;
  o.FullScreen = viewer.FullScreen;
  o.AllowSkinTransparency = viewer.AllowSkinTransparency;
}
} // namespace

TReplayPlayer::TReplayPlayer(TGame& game, const TReplay& replay, TReplayDialogs& dialogs)
    : Game(game), Replay(replay), Dialogs(dialogs), Geometry(replay.Geometry) {
  Dialogs.Player = this;
}

TReplayPlayer::~TReplayPlayer() { Dialogs.Player = nullptr; }

void TReplayPlayer::Begin(bool loadSkin) {
  TGame& g = Game;
  TGameStart start{Replay.Options, Replay.Geometry, Replay.Carried, Replay.RandomState, false,
                   DrawRuleOf(Replay.Version)};
  KeepViewerSettings(g.ConfiguredOptions, start.Options);
  // A game started by a tick was asked for by F2 during the previous one.
  start.StartPending = !Replay.Events.empty() && Replay.Events.front().Kind == TReplayEventKind::Tick;
  if (loadSkin) {
    try {
      g.LoadSkin(Replay.Options.Skin);
    } catch (const std::exception&) {
      try {
        g.LoadSkin("Default");
      } catch (const std::exception&) {
      }
    }
  }
  g.SetRecordedStart(start);
  Next = 0;
  Diverged = false;
  Geometry = Replay.Geometry;
}

int TReplayPlayer::NextLag() const {
  if (Done() || Replay.Events[Next].Kind != TReplayEventKind::Tick) return 0;
  return Replay.Events[Next].Value;
}

void TReplayPlayer::RunTick(const TReplayEvent& e) { Game.Tick(e.Value, e.States); }

void TReplayPlayer::DeliverKey(const TReplayEvent& e) {
  TGame& g = Game;
  if (e.Kind == TReplayEventKind::KeyPress) {
    switch (e.Value) {
      // Escape during a game asked whether to quit; what the answer did to the game is replayed, the
      // leaving belongs to the viewer.
      case 27:
        if (g.GameState != TGameState::Idle) g.AskQuit();
        return;
      // The sound and music switches and the frame counter belong to the viewer.
      case 's': case 'S': case 'm': case 'M': case 'f': case 'F': return;
      default: g.KeyTyped(static_cast<char>(e.Value)); return;
    }
  }
  if (e.Value == KeyF10) {
    // The viewer's display mode stays; what the switch did to the game is the pause it ended with.
    g.Resume();
    return;
  }
  g.KeyReleased(static_cast<uint16_t>(e.Value));
  // A skin loaded by a configuration dialog here may differ from the recording's.
  if (g.Geometry() != Geometry) g.SetGeometry(Geometry);
}

bool TReplayPlayer::Step() {
  int tickLag = -1;
  TInputStates held;
  if (!StepInputs(tickLag, held)) return false;
  if (tickLag >= 0) Game.Tick(tickLag, held);
  return true;
}

bool TReplayPlayer::StepInputs(int& tickLag, TInputStates& held) {
  tickLag = -1;
  while (!Done()) {
    const TReplayEvent& e = Replay.Events[Next++];
    switch (e.Kind) {
      case TReplayEventKind::Tick:
        held = e.States;
        tickLag = e.Value;
        return true;
      case TReplayEventKind::KeyUp:
      case TReplayEventKind::KeyPress: DeliverKey(e); return true;
      case TReplayEventKind::Deactivate: Game.Pause(); return true;
      case TReplayEventKind::Geometry:
        Geometry = e.Geometry;
        Game.SetGeometry(Geometry);
        break;
      case TReplayEventKind::Message: break;
      // A box's result where no box was open: the game went another way than the recorded one.
      case TReplayEventKind::Confirm:
      case TReplayEventKind::Options: Diverged = true; break;
    }
  }
  return false;
}

const TReplayEvent* TReplayPlayer::RunBox(TReplayEventKind kind) {
  while (!Done()) {
    const TReplayEvent& e = Replay.Events[Next];
    if (e.Kind == kind) {
      ++Next;
      return &e;
    }
    if (e.Kind != TReplayEventKind::Tick) break;
    ++Next;
    RunTick(e);
  }
  if (kind != TReplayEventKind::Message) Diverged = true;
  return nullptr;
}

void TReplayDialogs::ShowMessage(const std::string& /*text*/) {
  // Only error boxes inside a key's handler were recorded, after the ticks that ran under them; any other
  // one ran no ticks, and the ticks ahead belong to the game.
  if (!Player) return;
  const TReplayEvents& events = Player->Replay.Events;
  size_t at = Player->Next;
  while (at < events.size() && events[at].Kind == TReplayEventKind::Tick) ++at;
  if (at < events.size() && events[at].Kind == TReplayEventKind::Message) Player->RunBox(TReplayEventKind::Message);
}

bool TReplayDialogs::Confirm(const std::string& /*text*/) {
  if (!Player) return false;
  const TReplayEvent* e = Player->RunBox(TReplayEventKind::Confirm);
  return e && e->Value == 1;
}

std::string TReplayDialogs::InputBox(const std::string&, const std::string&, const std::string& def) { return def; }

bool TReplayDialogs::EditOptions(TConfigDialogModel& form) {
  if (!Player) return false;
  const TReplayEvent* e = Player->RunBox(TReplayEventKind::Options);
  if (!e || e->Value != 1) return false;
  const TDialogChoices& c = e->Choices;
  form.SetChoices({c.Colors, c.DifficultyText, c.SpecialBlocks, c.PrefillPosition, c.StartSpeedPosition, c.SkinText});
  const TConfigChoices now = form.Choices();
  if (now.Colors != c.Colors || now.SpecialBlocks != c.SpecialBlocks || now.DifficultyText != c.DifficultyText ||
      now.PrefillPosition != c.PrefillPosition || now.StartSpeedPosition != c.StartSpeedPosition ||
      now.SkinText != c.SkinText)
    Player->Diverged = true;
  return true;
}
