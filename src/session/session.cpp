// The session builds the form, wraps its port in the recorder and steps it.
#include "session/session.h"

#include "app/game.h"
#include "effects/bitmap_text.h"
#include "session/recorder.h"
#include "session/replay_player.h"

namespace {
constexpr uint16_t KeyF2 = 113, KeyF4 = 115;

// Only the dialogs differ from the platform given. The braces fill TPlatform by position, so a
// member added or moved there has to be matched here.
TPlatform WithDialogs(const TPlatform& p, IDialogs& dialogs) {
  return TPlatform{p.Display, dialogs, p.Sound, p.Input, p.Clock, p.AppFolder, p.UserFolder, p.FullScreen};
}
}  // namespace

TSession::TSession(const TPlatform& platform, TSessionKind kind, bool recorded) {
  if (recorded) {
    // The order matters: the dialogs take the recorder, the game is built on the dialogs, and the
    // recorder can attach only once the game exists.
    Recorder = std::make_unique<TGameRecorder>();
    RecordedDialogs = std::make_unique<TRecordingDialogs>(platform.Dialogs, *Recorder);
    Game = std::make_unique<TGame>(WithDialogs(platform, *RecordedDialogs));
    Recorder->Attach(*Game);
    // OnGameEnd is looked up when a game ends, not now, so the owner can set or replace it after
    // construction; while it is empty the recording is dropped.
    Recorder->OnGameEnd = [this](TReplay& r) {
      if (OnGameEnd) OnGameEnd(r);
    };
  } else {
    Game = std::make_unique<TGame>(platform);
  }
  Game->KeepUserFiles = kind != TSessionKind::Player;
  Game->ComposeFrames = kind != TSessionKind::Headless;
  ViewOf.emplace(*Game);
}

TSession::~TSession() {
  // The player holds a reference to the game, so it has to go first.
  Player.reset();
  // The game's sound lists free their buffers in the output before the recorder and dialogs go.
  Game.reset();
}

void TSession::Create() { Game->FormCreate(); }
void TSession::Show() { Game->ShowForm(); }

// A key or tick sent straight to Game in a recorded session would bypass the recorder.
IGamePort& TSession::Port() { return Recorder ? static_cast<IGamePort&>(*Recorder) : *Game; }

void TSession::StartConfigured() { Port().KeyReleased(KeyF2); }

void TSession::Start(const TGameOptions& options, const TRandom& random) {
  // Both are set before F2 is delivered, because that key starts the game from them.
  Game->ConfiguredOptions = options;
  Game->Random = random;
  StartConfigured();
}

void TSession::StartAsRecorded(const TReplay& recording) {
  const TReplayEvent& first = recording.Events.front();
  // The start state goes in before the first event is delivered. That event is either a released
  // key or a tick with no held states; any other kind delivers nothing here.
  Game->SetRecordedStart({recording.Options, recording.Geometry, recording.Carried, recording.RandomState,
                          first.Kind == TReplayEventKind::Tick, DrawRuleOf(recording.Version)});
  if (first.Kind == TReplayEventKind::KeyUp) Port().KeyReleased(static_cast<uint16_t>(first.Value));
  if (first.Kind == TReplayEventKind::Tick) Port().Tick(first.Value, {});
}

void TSession::PlayRecording(const TReplay& replay, TReplayDialogs& dialogs, bool loadSkin) {
  // Assignment alone would build the new player first and run the old one's destructor after it,
  // on the same game. The player keeps references to replay and dialogs, so both must outlive it.
  Player.reset();
  Player = std::make_unique<TReplayPlayer>(*Game, replay, dialogs);
  Player->Begin(loadSkin);
}

bool TSession::ReplayStep() { return Player && Player->Step(); }
bool TSession::ReplayStepInputs(int& lag, TInputStates& held) {
  // Set even without a player, so a false return never leaves an old lag behind; held is then
  // untouched.
  lag = -1;
  return Player && Player->StepInputs(lag, held);
}
// Without a player the replay counts as done, so a loop waiting for the end stops.
bool TSession::ReplayDone() const { return !Player || Player->Done(); }
int TSession::ReplayNextLag() const { return Player ? Player->NextLag() : 0; }
bool TSession::ReplayOutOfStep() const { return Player && Player->OutOfStep(); }

// The driver decides on the view as it stands before its own key is delivered; a Typed of 0 means
// no key.
TInputStates TSession::Answer(IDriver& driver) {
  const TDriverAnswer answer = driver.Decide(View());
  if (answer.Typed) Port().KeyTyped(answer.Typed);
  return answer.States;
}

void TSession::Tick(int lagCount, const TInputStates& held) { Port().Tick(lagCount, held); }

void TSession::Abort() {
  if (InGame()) Port().KeyReleased(KeyF4);
}

bool TSession::InGame() const {
  return Game->GameState == TGameState::PieceInPlay || Game->GameState == TGameState::Resolving;
}

const TReplay* TSession::RecordingInProgress() const { return Recorder ? Recorder->InProgress() : nullptr; }

TFrameTimer& TSession::Timer() { return Game->DXTimer; }
void TSession::SetTimerEnabled(bool on) { Game->SetTimerEnabled(on); }
void TSession::Activate() { Game->DXTimerActivate(); }
void TSession::Shutdown() { Game->Shutdown(); }
void TSession::TakeBackDisplay() { Game->TakeBackDisplay(); }
std::string TSession::AppFolder() const { return Game->AppFolder; }
std::string TSession::UserFolder() const { return Game->UserFolder(); }
std::string TSession::ConfigFileName() const { return Game->ConfigFileName(); }
int TSession::NameCells() { return Game->NameCells(); }
void TSession::ShowRace(std::optional<TRaceStatus> status) { Game->ShowRace(std::move(status)); }
void TSession::DrawDemoMark(TSurface& s) { Game->DrawDemoMark(s); }
void TSession::ShowWatchState(const TWatchState& state) { Game->ShowWatchState(state); }

void TSession::SetComposeFrames(bool on) { Game->ComposeFrames = on; }

TIdleMenu& TSession::Menu() { return Game->Menu; }

void TSession::ShowMenu() { Game->ShowMenu(); }

// Asked anew at each call, since loading a skin can recut texton, for example from 12 pixels high
// to 17.
int TSession::MenuLineHeight() { return CharHeight(Game->Image("texton")); }

bool TSession::NoScoresYet() const { return Game->HighScores.empty(); }

void TSession::OpenControls() {
  Game->Pause();
  Game->OpenControls();
  Game->Resume();
}
