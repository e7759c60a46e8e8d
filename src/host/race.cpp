// Racing the computer: while the player plays, the computer plays a game of its own in the background,
// headless, from the same options and the same start (so the same pieces), tick for tick with the
// player's game; the status box shows its score, and the end of the player's game says who won.
#include "host/rival.h"

const TGame* THost::RivalGame() const { return Rival ? Rival->Game.get() : nullptr; }

void THost::FollowRace() {
  if (!RaceOn) return;
  const TReplay* recording = Recorder.InProgress();
  if (!recording) {
    // The player's game is back at the idle screen: the race is over.
    if (Rival) {
      Rival.reset();
      Game->ShowRace({});
    }
    return;
  }
  if (!Rival) StartRival(*recording);
  const bool over = Game->GameState == TGameState::GameOver || Game->GameState == TGameState::Aborted ||
                    Game->GameState == TGameState::Tally;
  if (over && !RaceDecided) {
    RaceDecided = true;
    const int32_t mine = Game->Score, theirs = Rival->Game->Score;
    const char* verdict = mine > theirs ? "You win the race" : mine < theirs ? "The computer wins" : "The race is a draw";
    Game->ShowRace(TRaceStatus{theirs, verdict});
  }
}

void THost::StartRival(const TReplay& recording) {
  RaceDecided = false;
  auto rival = std::make_unique<TRival>();
  rival->Game = std::make_unique<TGame>(TPlatform{rival->Display, rival->Dialogs, rival->Sound, rival->Input,
                                                  rival->Clock, Game->AppFolder, Game->UserFolder()});
  TGame& g = *rival->Game;
  g.KeepUserFiles = true;
  g.ComposeFrames = false;
  g.FormCreate();
  g.ShowForm();
  const TReplayEvent& first = recording.Events.front();
  g.SetRecordedStart({recording.Options, recording.Geometry, recording.Carried, recording.RandomState,
                      first.Kind == TReplayEventKind::Tick});
  // The event that started the player's game starts the computer's.
  if (first.Kind == TReplayEventKind::KeyUp) g.KeyReleased(static_cast<uint16_t>(first.Value));
  if (first.Kind == TReplayEventKind::Tick) g.Tick(first.Value);
  Rival = std::move(rival);
}

void THost::TickRival(int lag) {
  if (!Rival || Game->Paused || RaceDecided) return;
  TGame& g = *Rival->Game;
  if (g.GameState != TGameState::Idle) {
    const TBotCommands commands = Rival->Bot.Decide(g);
    Rival->Input.States = commands.States;
    if (commands.Typed) g.KeyTyped(commands.Typed);
    g.Tick(lag);
  }
  Game->ShowRace(TRaceStatus{g.Score, ""});
}
