// The message loop on the dummy drivers: the frame tick keeps running under a modal box, a box opened
// with the frame timer stopped holds the game still, and every way out (Escape, the window closed by
// the window manager, SIGTERM and SIGINT, which the program catches itself) ends the loop with the
// high-score table saved; a replay watched in the window comes to its end by itself.
#include "host/host.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <memory>
#include <vector>

#include <unistd.h>

#include "app/game.h"
#include "platform/files.h"
#include "replay/replay_store.h"
#include "support/support.h"

namespace {

// A key typed on the window: pressed and released.
void PushKey(SDL_Keycode key, SDL_Scancode code) {
  for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = code;
    SDL_PushEvent(&e);
  }
}

Uint32 PushEscape(Uint32, void*) {
  PushKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
  return 0;
}

Uint32 PushF2(Uint32, void*) {
  PushKey(SDLK_F2, SDL_SCANCODE_F2);
  return 0;
}

Uint32 PushEnter(Uint32, void*) {
  PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN);
  return 0;
}

// Escape during a game asks whether to quit: Enter answers OK a moment later.
Uint32 PushEscapeAndOk(Uint32, void*) {
  PushKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
  SDL_AddTimer(300, PushEnter, nullptr);
  return 0;
}

Uint32 PushQuit(Uint32, void*) {
  SDL_Event e{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
  return 0;
}

std::atomic<bool> EscapeSent{false};

Uint32 PushEscapeAndNote(Uint32, void*) {
  EscapeSent = true;
  return PushEscape(0, nullptr);
}

void PushWindowEvent(Uint8 kind) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = kind;
  SDL_PushEvent(&e);
}

std::atomic<bool> WatchdogBit{false};

Uint32 WatchdogFired(Uint32, void*) {
  WatchdogBit = true;
  return PushQuit(0, nullptr);
}

class Host : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    // As the program starts SDL: the app catches the termination signals itself.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS), 0) << SDL_GetError();
  }
  static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS); }

  void SetUp() override {
    Folder = MakeTempFolder();
    ASSERT_FALSE(Folder.empty());
    // The game's data, shared rather than copied; its own files (configuration, scores) stay here.
    for (const char* data : {"Skins", "Sounds", "Music"})
      std::filesystem::create_directory_symlink(std::string(GLINTFALL_GAME_DIR) + "/" + data, Folder + data);
    // A box nobody answers (an unexpected error at start-up) must fail the test, not hang it.
    Watchdog = SDL_AddTimer(20000, WatchdogFired, nullptr);
    std::string error;
    ASSERT_TRUE(WriteFileAtomic(Folder + "glintfall.ini", "[Advanced]\nFullScreen=False\n", error)) << error;
    App = std::make_unique<THost>(Folder);
    ASSERT_TRUE(App->Ok()) << App->Error();
    App->Start();
    ASSERT_TRUE(Game().DisplayReady);
  }
  void TearDown() override {
    SDL_RemoveTimer(Watchdog);
    EXPECT_FALSE(WatchdogBit) << "a box waited for an answer that never came";
    App.reset();
    RemoveTree(Folder);
  }
  TGame& Game() { return App->Form(); }
  void AddScore() {
    TScore s;
    s.Name = "ACE";
    s.Points = 4321;
    s.Difficulty = 2;
    Game().HighScores.push_back(s);
  }
  // Runs the loop to its end; the seconds it took.
  double LoopSeconds(int& code) {
    const auto start = std::chrono::steady_clock::now();
    code = App->Loop();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  // Runs the loop, which must end within the given seconds with exit code 0 and the score AddScore put
  // in the table saved.
  void ExpectTheLoopEndsWithTheTableSaved(double withinSeconds) {
    int code = -1;
    EXPECT_LT(LoopSeconds(code), withinSeconds);
    EXPECT_EQ(code, 0);
    std::string saved;
    ASSERT_TRUE(ReadWholeFile(Folder + "scores.dat", saved));
    EXPECT_NE(saved.find("ACE"), std::string::npos);
    EXPECT_NE(saved.find("4321"), std::string::npos);
  }

  std::string Folder;
  std::unique_ptr<THost> App;
  SDL_TimerID Watchdog = 0;
};

TEST_F(Host, FrameTicksGoOnWhileAQuestionWaits) {
  Game().Score = 100000;
  Game().ShownScore = 0;
  SDL_AddTimer(400, PushEscape, nullptr);
  EXPECT_FALSE(Game().Platform.Dialogs.Confirm("Abort current game ?"));
  // The shown score climbs 3 points per lag unit of 5 ms only while ticks run.
  EXPECT_GE(Game().ShownScore, 3 * 40) << "ticks stopped while the box was open";
  EXPECT_LE(Game().ShownScore, 3 * 400);
}

TEST_F(Host, ABoxOpenedWithTheTimerStoppedHoldsTheGameStill) {
  Game().SetTimerEnabled(false);
  Game().Score = 100000;
  Game().ShownScore = 0;
  SDL_AddTimer(300, PushEscape, nullptr);
  EXPECT_EQ(Game().Platform.Dialogs.InputBox("HIGH SCORE : rank 1 with 0", "Please enter your name :", ""), "");
  EXPECT_EQ(Game().ShownScore, 0);
}

TEST_F(Host, EscapeEndsTheLoopWithTheTableSaved) {
  AddScore();
  SDL_AddTimer(200, PushEscape, nullptr);
  ExpectTheLoopEndsWithTheTableSaved(2.0);
  EXPECT_TRUE(Game().WantClose);
}

TEST_F(Host, WindowClosedDuringAQuestionAnswersCancelThenSavesAndEnds) {
  AddScore();
  SDL_AddTimer(200, PushQuit, nullptr);
  EXPECT_FALSE(Game().Platform.Dialogs.Confirm("Abort current game ?"));
  int code = -1;
  EXPECT_LT(LoopSeconds(code), 1.0);
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(FileExists(Folder + "scores.dat"));
}

// Without a handler of the program's own the signal's default action would end the test run.
void ExpectCaught(int signal) {
  struct sigaction current {};
  ASSERT_EQ(sigaction(signal, nullptr, &current), 0);
  ASSERT_NE(current.sa_handler, SIG_DFL) << "nothing catches signal " << signal;
  ASSERT_NE(current.sa_handler, SIG_IGN) << "signal " << signal << " is ignored";
}

TEST_F(Host, TerminationSignalSavesTheTableAndEnds) {
  AddScore();
  ASSERT_NO_FATAL_FAILURE(ExpectCaught(SIGTERM));
  std::raise(SIGTERM);
  ExpectTheLoopEndsWithTheTableSaved(1.0);
}

// To the process, as a terminal's Ctrl+C sends it: SDL's timer thread blocks the signal for itself.
Uint32 RaiseInterrupt(Uint32, void*) {
  ::kill(::getpid(), SIGINT);
  return 0;
}

TEST_F(Host, InterruptDuringTheNameBoxClosesItThenSavesAndEnds) {
  AddScore();
  ASSERT_NO_FATAL_FAILURE(ExpectCaught(SIGINT));
  SDL_AddTimer(200, RaiseInterrupt, nullptr);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Game().Platform.Dialogs.InputBox("HIGH SCORE : rank 1 with 0", "Please enter your name :", "dflt"), "dflt");
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.0);
  ExpectTheLoopEndsWithTheTableSaved(1.0);
}

TEST_F(Host, LosingTheFocusPausesAndStopsTheTicks) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  SDL_PushEvent(&e);
  Game().Score = 100000;
  Game().ShownScore = 0;
  SDL_AddTimer(300, PushEscape, nullptr);  // Escape still leaves while inactive
  int code = -1;
  LoopSeconds(code);
  EXPECT_TRUE(Game().Paused);
  EXPECT_EQ(Game().ShownScore, 0) << "no tick ran while the window was inactive";
}

// The demo ends when the player turns to another window, but not on a focus loss it never saw the focus
// arrive for: as the window comes up under a window manager, the focus may be taken away before it came.
TEST_F(Host, TheDemoEndsOnAFocusLossOnlyAfterTheFocusCame) {
  const struct {
    const char* Name;
    std::vector<Uint8> Events;  // window events waiting as the demo begins
    bool Ends;                  // the demo ends on them, before the Escape comes
  } cases[] = {
      {"lost before it ever came", {SDL_WINDOWEVENT_FOCUS_LOST}, false},
      {"lost twice before it came", {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_LOST}, false},
      {"came, then lost", {SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_FOCUS_LOST}, true},
      {"lost, came, lost", {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_FOCUS_LOST}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    App.reset();
    App = std::make_unique<THost>(Folder);
    App->Start();
    // Whatever the window's creation left waiting is not part of the case.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    for (Uint8 kind : c.Events) PushWindowEvent(kind);
    EscapeSent = false;
    // A demo that goes on waits for the Escape; one that ends is over long before it.
    const SDL_TimerID escape = SDL_AddTimer(c.Ends ? 5000 : 1000, PushEscapeAndNote, nullptr);
    App->Demo();
    SDL_RemoveTimer(escape);
    EXPECT_EQ(EscapeSent.load(), !c.Ends) << (c.Ends ? "the demo went on after the player left"
                                                     : "the demo ended before the Escape came");
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
}

// A picture that stands still is ticked less often, while the game's time keeps up with the clock.
TEST_F(Host, AStillPictureIsTickedAboutTwentyTimesASecond) {
  Game().Score = 100000;
  Game().ShownScore = 0;
  // Every frame counts as new for two seconds after the window came up; then the idle screen stands still.
  SDL_AddTimer(4200, PushEscape, nullptr);
  int code = -1;
  const double seconds = LoopSeconds(code);
  EXPECT_LE(Game().DXTimer.FrameRate(), 25) << "the still idle screen kept the full frame rate";
  EXPECT_GE(Game().DXTimer.FrameRate(), 10);
  // The shown score climbs 3 points per lag unit of 5 ms: the slower ticks carry their time with them.
  EXPECT_GE(Game().ShownScore, static_cast<int>(3 * seconds * 1000 / 5 * 0.8));
}

// Watching keeps the recording's pace, but a tick the recorded game took after standing still for
// seconds must not hold the replay up for good: it reaches its end and gives the window back by itself.
TEST_F(Host, AWatchedReplayGetsPastATickOfSeveralSeconds) {
  TReplay replay;
  replay.RandomState = TRandom().State();
  TReplayEvent e;
  e.Kind = TReplayEventKind::KeyUp;
  e.Value = 113;  // F2
  replay.Events.push_back(e);
  e.Kind = TReplayEventKind::Tick;
  for (const int lag : {2, 2000, 2}) {  // 2000 lag units: ten seconds
    e.Value = lag;
    replay.Events.push_back(e);
  }
  const auto start = std::chrono::steady_clock::now();
  App->Watch(replay);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(seconds, 8.0) << "the replay did not get past its long tick";
}

Uint32 PushSpace(Uint32, void*) {
  PushKey(SDLK_SPACE, SDL_SCANCODE_SPACE);
  return 0;
}

// At four-fold speed a key is still looked at every frame: Escape ends the watching at once.
TEST_F(Host, KeysActAtOnceWhileAReplayPlaysFourTimesAsFast) {
  TReplay replay;
  replay.RandomState = TRandom().State();
  TReplayEvent e;
  e.Kind = TReplayEventKind::KeyUp;
  e.Value = 113;  // F2
  replay.Events.push_back(e);
  e.Kind = TReplayEventKind::Tick;
  e.Value = 3;
  for (int i = 0; i < 20000; ++i) replay.Events.push_back(e);  // five minutes of play
  SDL_AddTimer(200, PushSpace, nullptr);
  SDL_AddTimer(1200, PushEscape, nullptr);
  const auto start = std::chrono::steady_clock::now();
  App->Watch(replay);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(seconds, 1.6) << "Escape at 1.2 s was seen late";
}

// Racing the computer: its game starts with the player's, from the same options, and plays beside it
// while the player's status box shows its score; without the option there is no such game.
TEST_F(Host, EscapeDuringAGameAsksAndOkLeavesWithItsReplayKept) {
  AddScore();
  SDL_AddTimer(100, PushF2, nullptr);
  SDL_AddTimer(1500, PushEscapeAndOk, nullptr);
  ExpectTheLoopEndsWithTheTableSaved(5.0);
  EXPECT_FALSE(LatestReplay(Folder + "replays/").empty()) << "the game given up left no replay";
}

Uint32 PushF6(Uint32, void*) {
  PushKey(SDLK_F6, SDL_SCANCODE_F6);
  return 0;
}

// F6 (and the menu's "Watch the last game") before any game was recorded says so, on the table too.
TEST_F(Host, F6WithNoGameSaysSo) {
  Game().ShowHighScores();
  SDL_AddTimer(100, PushF6, nullptr);
  SDL_AddTimer(600, PushQuit, nullptr);
  int code = -1;
  LoopSeconds(code);
  EXPECT_TRUE(Game().Menu.Shown());
  EXPECT_EQ(Game().Menu.Note, "No game to watch yet");
}

Uint32 PushDown(Uint32, void*) {
  PushKey(SDLK_DOWN, SDL_SCANCODE_DOWN);
  return 0;
}

// The menu on the idle screen: Enter on its first line starts a game; two lines down, Enter turns the
// race on, and the configuration file keeps it.
TEST_F(Host, TheMenusFirstLineStartsAGameAndItsRaceLineIsKept) {
  ASSERT_TRUE(Game().Menu.Shown());
  SDL_AddTimer(100, PushEnter, nullptr);
  SDL_AddTimer(1000, PushQuit, nullptr);
  int code = -1;
  LoopSeconds(code);
  EXPECT_NE(Game().GameState, TGameState::Idle) << "Enter on New game started no game";

  App.reset();
  App = std::make_unique<THost>(Folder);
  App->Start();
  ASSERT_TRUE(Game().Menu.Shown());
  SDL_AddTimer(100, PushDown, nullptr);
  SDL_AddTimer(200, PushDown, nullptr);
  SDL_AddTimer(300, PushEnter, nullptr);
  SDL_AddTimer(800, PushQuit, nullptr);
  LoopSeconds(code);
  EXPECT_EQ(Game().GameState, TGameState::Idle);
  EXPECT_EQ(Game().Menu.Current(), TMenuChoice::Race);
  EXPECT_TRUE(Game().Menu.RaceOn);
  std::string ini;
  ASSERT_TRUE(ReadWholeFile(Folder + "glintfall.ini", ini));
  EXPECT_NE(ini.find("Race=1"), std::string::npos) << ini;
}

TEST_F(Host, WithTheRaceOnTheComputerPlaysBesideThePlayer) {
  for (const bool race : {false, true}) {
    App.reset();
    std::string error;
    ASSERT_TRUE(WriteFileAtomic(Folder + "glintfall.ini",
                                std::string("[Advanced]\nFullScreen=False\n[Computer]\nRace=") + (race ? "1" : "0") + "\n",
                                error))
        << error;
    App = std::make_unique<THost>(Folder);
    App->Start();
    SDL_AddTimer(100, PushF2, nullptr);
    SDL_AddTimer(3000, PushQuit, nullptr);
    int code = -1;
    LoopSeconds(code);
    ASSERT_NE(Game().GameState, TGameState::Idle) << "F2 started no game";
    if (!race) {
      EXPECT_EQ(App->RivalGame(), nullptr);
      EXPECT_FALSE(Game().RaceShown().has_value());
      continue;
    }
    ASSERT_NE(App->RivalGame(), nullptr) << "no computer game beside the player's";
    const TGameView& rival = *App->RivalGame();
    EXPECT_NE(rival.State(), TGameState::Idle);
    EXPECT_EQ(rival.Options().Difficulty, Game().CurrentOptions.Difficulty);
    EXPECT_EQ(rival.Options().ColorRules, Game().CurrentOptions.ColorRules);
    EXPECT_GT(rival.Score(), 0) << "the computer placed no piece in three seconds";
    ASSERT_TRUE(Game().RaceShown().has_value());
    EXPECT_EQ(Game().RaceShown()->RivalScore, rival.Score());
  }
}

}  // namespace
