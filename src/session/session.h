// TSession: one game with its recorder, and the one place a game is built and stepped. Whoever plays
// (the program's window loop, the demo, a replay watched or checked headless, --bot-games, the race's
// game) starts it (from the configured options, a recorded start, or given options and generator),
// hands it one tick at a time (a driver's answer, or held states it sampled itself), reads it through
// its view and gets the recording of every game that came back to the idle screen.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/game_port.h"
#include "app/game_start.h"
#include "app/game_view.h"
#include "menu/idle_menu.h"
#include "app/replay_marks.h"
#include "platform/frame_timer.h"
#include "platform/interfaces.h"
#include "platform/random.h"
#include "replay/replay.h"
#include "session/driver.h"

class TGame;
class TGameRecorder;
class TRecordingDialogs;
class TReplayDialogs;
class TReplayPlayer;

enum class TSessionKind {
  Player,    // the person's own game: its configuration and score files are read and written
  Shown,     // shown in the window, the user's files left alone (the demo, a replay watched)
  Headless,  // nobody looks: the user's files left alone, and no frame is composed
};

class TSession {
public:
  // The game is built on the platform given. A recorded session keeps every game from its start to its
  // return to the idle screen, with what the boxes opened meanwhile answered.
  TSession(const TPlatform& platform, TSessionKind kind, bool recorded);
  ~TSession();
  TSession(const TSession&) = delete;
  TSession& operator=(const TSession&) = delete;

  // Start-up, in two steps so that the program can report an error of either: the form's creation
  // (options, skin, sounds, scores), then its first display.
  void Create();
  void Show();

  // ---- starting a game ----
  // F2, from the configured options.
  void StartConfigured();
  // F2 from these configured options and this generator.
  void Start(const TGameOptions& options, const TRandom& random);
  // Where a recorded game started (options, rectangles, carried state, generator), with the event that
  // started it. recording has an event.
  void StartAsRecorded(const TReplay& recording);
  // A recording played back event by event; the game must be built on dialogs (kept alive) that answer
  // from it. With loadSkin the recorded skin's pictures are loaded when there.
  void PlayRecording(const TReplay& replay, TReplayDialogs& dialogs, bool loadSkin);
  // The next recorded event (a tick, or a key with the boxes it opened); false when none is left.
  bool ReplayStep();
  // As ReplayStep for a caller that runs the tick itself: lag gets its LagCount (-1 for no tick), held
  // its states.
  bool ReplayStepInputs(int& lag, TInputStates& held);
  bool ReplayDone() const;
  // The LagCount of the next recorded event when it is a tick, else 0.
  int ReplayNextLag() const;
  // The game opened other boxes than the recorded ones.
  bool ReplayOutOfStep() const;

  // ---- one tick ----
  // The driver's answer for the coming tick: its key typed now, its states returned to hold.
  TInputStates Answer(IDriver& driver);
  // One tick with these held states.
  void Tick(int lagCount, const TInputStates& held);
  // Answer and tick together.
  void Step(IDriver& driver, int lagCount) { Tick(lagCount, Answer(driver)); }
  // Every key, tick and focus loss goes through here: recorded in a recorded session.
  IGamePort& Port();
  // F4 answered OK when a game is under way: it ends at once with the score it has.
  void Abort();
  bool InGame() const;

  // ---- the end: recordings ----
  // Called with every game that came back to the idle screen; Date is left for the owner to fill.
  std::function<void(TReplay&)> OnGameEnd;
  // The game being recorded, as far as it has gone; null while idle or unrecorded.
  const TReplay* RecordingInProgress() const;

  // ---- what the game shows, and the services the window loop needs of it ----
  const TGameView& View() const { return *ViewOf; }
  TFrameTimer& Timer();
  void SetTimerEnabled(bool on);
  // The window has the focus again.
  void Activate();
  // Escape, the window closed, a termination signal: the table saved, the window closed.
  void Shutdown();
  // The window is back after another game drew in it.
  void TakeBackDisplay();
  std::string AppFolder() const;
  std::string UserFolder() const;
  std::string ConfigFileName() const;
  // How many cells of a name the score table shows (the name box's limit).
  int NameCells();
  void ShowRace(std::optional<TRaceStatus> status);
  void DrawDemoMark(TSurface& s);
  void ShowWatchState(const TWatchState& state);
  // Whether every tick composes its frame (a watcher catching up draws only the last of a pass).
  void SetComposeFrames(bool on);
  // The idle screen's menu, which the game draws and the window loop steers.
  TIdleMenu& Menu();
  void ShowMenu();
  // The height of a line of the game's small font, which the menu's lines are drawn in.
  int MenuLineHeight();
  // Nothing played here yet: the table is empty.
  bool NoScoresYet() const;
  // The "Controls and sound" dialog, opened from the menu: the game stands still while it is open.
  void OpenControls();
  // The form itself, for tests that look inside it.
  TGame& Form() { return *Game; }
  const TGame& Form() const { return *Game; }

private:
  std::unique_ptr<TGameRecorder> Recorder;
  std::unique_ptr<TRecordingDialogs> RecordedDialogs;
  std::unique_ptr<TGame> Game;
  std::unique_ptr<TReplayPlayer> Player;
  std::optional<TGameView> ViewOf;
};
