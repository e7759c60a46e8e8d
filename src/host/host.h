// THost: the program. Builds the platform objects and the game form, then runs the message loop: window
// and key events to whoever drives the game, the frame tick whenever the frame timer is due (only while
// the window is active), and sleep in between. Modal boxes run the same loop nested.
//
// Who drives the game is decided here and nowhere else: the player (keys and held directions into the
// session's port, which records them), a recorded game (Watch: a session of its own playing the
// recording), the computer (Demo: a session of its own in the window; the race: a headless game beside
// the player's). Every game is a TSession (session/session.h); a new driver is one IDriver.
#pragma once
#include <csignal>
#include <exception>
#include <memory>
#include <string>

#include "command_line.h"
#include "platform/sdl/event_pump.h"
#include "platform/sdl/modal_host.h"
#include "platform/sdl/sdl_clock.h"
#include "platform/sdl/sdl_dialogs.h"
#include "platform/sdl/sdl_display.h"
#include "platform/sdl/sdl_input.h"
#include "platform/sdl/sdl_sound.h"
#include "menu/idle_menu.h"
#include "platform/window_events.h"
#include "replay/replay.h"
#include "session/session.h"

class TGame;
class THeadlessBotGame;

// The folder of the program's data (Skins/, Sounds/, Music/ and the configuration beside them), ending
// with a slash: the program file's own folder, or the folder the build placed the data in apart from it;
// "./" when SDL cannot tell.
std::string ProgramFolder();

class THost : public TModalHost {
public:
  // SDL must be initialised (video, timer, events; joysticks when available) before. The game's folder
  // is the program's own; tests give another. The presentation is chosen before SDL starts; the options
  // come from the command line and hold for this run only. lookOnly (watching a replay): the program's
  // folder is judged writable without writing a probe into it.
  explicit THost(const std::string& appFolder = "", TPresentation presentation = TPresentation::Gpu,
                 const TStartOptions& options = {}, bool lookOnly = false);
  ~THost() override;
  THost(const THost&) = delete;
  THost& operator=(const THost&) = delete;
  bool Ok() const { return Display.Ok(); }
  const std::string& Error() const { return Display.Error(); }

  // Creates the form, brings the window up and runs until the game closes it; the exit code.
  int Run();
  // The two halves of Run: the form's creation and first display, then the loop.
  void Start();
  int Loop();
  TGame& Form() { return Session->Form(); }
  // The computer's game in a race while there is one (tests).
  const TGameView* RivalGame() const;
  // Plays a recorded game in the window at its real pace (P pauses, Space toggles four-fold speed, Escape
  // leaves) on a game of its own: nothing is recorded, ranked or written, no box opens. Start() first.
  void Watch(const TReplay& replay);
  // The computer plays one game in the window, marked as a demo, until it ends or any key, button or
  // click (F10 apart) ends it; nothing is recorded, ranked or written. Start() first.
  void Demo();

  void ModalStep() override;
  // The window closed, or SIGTERM or SIGINT arrived (caught while the host exists).
  bool QuitRequested() const override;

private:
  bool TimerRunning() const;
  // Runs the frame tick when the timer is due; true when it ran.
  bool TickIfDue();
  // Milliseconds until the next frame tick: the frame timer's, but after StillAfterFrames frames that
  // changed nothing on screen (an idle screen, a paused picture) one tick every StillTickMs.
  uint32_t MsUntilTick();
  void WaitAndDispatch(uint32_t timeoutMs, bool modal);
  void Dispatch(const TWindowEvent& event);
  // The player's keys and buttons, to the game through the recorder.
  void DispatchKey(const TWindowEvent& event);
  void SetActive(bool on);
  // A window event every loop (the game's, the demo's, a replay's) handles alike: the window closed, or
  // it must be painted again (at once when still is set: a picture that no tick will paint); true when
  // it was one of those.
  bool HandleWindow(const TWindowEvent& event, bool still);
  // F6 at the idle screen: the last recorded game.
  void WatchLatest();
  // The idle screen's menu (host/idle_menu.cpp): shown on the player's game, its clicks kept from
  // moving the window; a key, button or click it takes is handled there (true) and goes no further.
  void SetUpMenu();
  bool MenuEvent(const TWindowEvent& event);
  void RunMenuChoice(TMenuChoice choice);
  // A line of news on the idle screen, under the menu (brought back for it).
  void TellOnMenu(const std::string& text);
  void SaveRecording(TReplay& replay);
  // The [Computer] section of the configuration file: the demo by itself after a minute at the idle
  // screen, and the race; both off unless set.
  void ReadComputerOptions();
  // The race: the computer's game starts with the player's, ticks with it and is judged at its end.
  void FollowRace();
  void StartRival(const TReplay& recording);
  void TickRival(int lag);
  // The platform's error box for an error that ended one of the game's handlers.
  template <typename F>
  void Guarded(F&& handler) {
    try {
      handler();
    } catch (const std::exception& e) {
      Dialogs.ShowMessage(e.what());
    }
  }

  TSdlClock Clock;
  TSdlDisplay Display;
  TSdlSound Sound;
  TSdlInput Input;
  TSdlDialogs Dialogs;
  TEventPump Pump;
  // The player's game: every key, tick and box of it is recorded.
  std::unique_ptr<TSession> Session;
  TStartOptions Options;
  // The computer player: the demo after IdleDemoMs without input when asked for, the race when asked for.
  static constexpr uint64_t IdleDemoMs = 60000;
  bool DemoWhenIdle = false;
  bool RaceOn = false;
  uint64_t LastInputMs = 0;
  std::unique_ptr<THeadlessBotGame> Rival;
  bool RaceDecided = false;
  bool Active = true;
  bool InTick = false;
  // Whether the window is known to hold the focus: it gained it, or a key or click came to it, and has
  // not lost it since. A window coming up has not been seen to hold it yet.
  bool Focused = false;
  bool QuitPending = false;
  static constexpr int StillAfterFrames = 30;
  static constexpr uint64_t StillTickMs = 50;
  int StillFrames = 0;  // frame ticks in a row whose frame changed nothing on screen
  uint64_t LastTickMs = 0;
  struct sigaction OldTerm {}, OldInt {};
};
