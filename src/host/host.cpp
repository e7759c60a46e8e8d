// The message loop of the program: events, activation, the frame tick and the pauses between ticks.
#include "host/host.h"
#include "bot/bot_games.h"

#include <algorithm>
#include <cstdint>
#include <csignal>
#include <cstdio>
#include <exception>

#include <unistd.h>

#include "controls/command_table.h"
#include "platform/files.h"
#include "platform/ini_file.h"
#include "platform/user_folder.h"
#include "replay/replay_store.h"

namespace {

// Longest sleep while nothing is due: a termination signal reaches SDL's queue only when events are
// pumped, so the loop looks at least this often.
constexpr uint32_t IdleWaitMs = 100;
// How often a box whose frame timer is stopped redraws (text cursor, hover).
constexpr uint32_t BoxRedrawMs = 16;

// Set by SIGTERM and SIGINT; the loops look at it and leave the normal way, so the table is saved.
volatile std::sig_atomic_t QuitSignal = 0;

extern "C" void NoteQuitSignal(int) { QuitSignal = 1; }

// The user's data folder for the game, made on demand; empty when none can be made.
std::string PrefFolder() { return MakeUserDataFolder(); }

}  // namespace

#ifndef GLINTFALL_DATA_FROM_PROGRAM
#define GLINTFALL_DATA_FROM_PROGRAM ""
#endif

std::string ProgramFolder() {
  char* base = SDL_GetBasePath();
  std::string folder = base ? base : "./";
  SDL_free(base);
  return DataFolderOf(folder, GLINTFALL_DATA_FROM_PROGRAM);
}

THost::THost(const std::string& appFolder, TPresentation presentation, const TStartOptions& options,
                 bool lookOnly)
    : Display(presentation), Dialogs(Display), Options(options) {
  Dialogs.SetHost(this);
  Pump.Attach(Display.Window);
  Pump.Route(&Input, &Dialogs);
  QuitSignal = 0;
  struct sigaction action {};
  action.sa_handler = NoteQuitSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, &OldTerm);
  sigaction(SIGINT, &action, &OldInt);
  Clock.Fixed = options.Seed;
  const std::string folder = appFolder.empty() ? ProgramFolder() : appFolder;
  // Only an unwritable program folder asks for the user's data folder (SDL makes it on request).
  const bool writable = lookOnly ? ::access(folder.c_str(), W_OK) == 0 : FolderWritable(folder);
  const std::string user = ChooseUserFolder(folder, writable, writable ? "" : PrefFolder(), "glintfall.ini");
  Session = std::make_unique<TSession>(TPlatform{Display, Dialogs, Sound, Input, Clock, folder, user, options.FullScreen},
                                       TSessionKind::Player, true);
  Session->OnGameEnd = [this](TReplay& replay) { SaveRecording(replay); };
  Dialogs.AnswerCells = [this] { return Session->NameCells(); };
}

void THost::ReadComputerOptions() {
  const TIniFile ini(Session->ConfigFileName());
  DemoWhenIdle = ini.ReadInteger("Computer", "DemoWhenIdle", 0) != 0;
  RaceOn = ini.ReadInteger("Computer", "Race", 0) != 0;
}

void THost::SaveRecording(TReplay& replay) {
  replay.Date = LocalDateNow();
  std::string path, error;
  // A replay that cannot be kept is no reason to interrupt the player with a box.
  if (!SaveReplay(Session->UserFolder() + "replays/", replay, path, error))
    std::fprintf(stderr, "Glintfall: the game's replay was not kept: %s\n", error.c_str());
}

THost::~THost() {
  Rival.reset();
  // The game's sound lists free their buffers in the output, so the game goes first.
  Session.reset();
  sigaction(SIGTERM, &OldTerm, nullptr);
  sigaction(SIGINT, &OldInt, nullptr);
}

bool THost::QuitRequested() const { return QuitPending || QuitSignal != 0; }

int THost::Run() {
  Start();
  if (Options.Demo && !QuitRequested()) Demo();
  return Loop();
}

void THost::Start() {
  Display.SetZoomFile(Session->ConfigFileName());
  Guarded([this] { Session->Create(); });
  Guarded([this] { Session->Show(); });
  ReadComputerOptions();
  SetUpMenu();
  LastInputMs = Clock.NowMs();
}

int THost::Loop() {
  const TGameView& game = Session->View();
  while (!game.WantsClose() && !Display.IsClosed()) {
    if (QuitRequested()) {
      Guarded([this] { Session->Shutdown(); });
      break;
    }
    WaitAndDispatch(TimerRunning() ? std::min(MsUntilTick(), IdleWaitMs) : IdleWaitMs, false);
    if (!QuitRequested() && !game.WantsClose()) TickIfDue();
    // The minute counts from the idle screen's start: a game left to fall by itself is no idle time.
    if (game.State() != TGameState::Idle) LastInputMs = Clock.NowMs();
    if (DemoWhenIdle && Active && game.State() == TGameState::Idle && !QuitRequested() && !game.WantsClose() &&
        Clock.NowMs() - LastInputMs >= IdleDemoMs)
      Demo();
  }
  return 0;
}

bool THost::TimerRunning() const { return Active && !InTick && !HoldTicks && Session->Timer().Enabled(); }

uint32_t THost::MsUntilTick() {
  const uint64_t now = Clock.NowMs();
  uint64_t wait = Session->Timer().MsUntilDue(now);
  // A picture that stood still for a while is looked at less often; any event still wakes the loop and
  // ticks at once, and the first frame that changes brings the full rate back.
  if (StillFrames >= StillAfterFrames && now < LastTickMs + StillTickMs)
    wait = std::max<uint64_t>(wait, LastTickMs + StillTickMs - now);
  return static_cast<uint32_t>(std::min<uint64_t>(wait, UINT32_MAX));
}

bool THost::TickIfDue() {
  if (!TimerRunning()) return false;
  const uint64_t now = Clock.NowMs();
  const int lag = Session->Timer().Poll(now);
  if (lag <= 0) return false;
  InTick = true;
  try {
    // The player's held directions, sampled now, are this tick's.
    TInputStates held;
    Input.Update(held);
    Session->Tick(lag, held);
    TickRival(lag);
    FollowRace();
    InTick = false;
    LastTickMs = now;
    StillFrames = Display.FrameChanged() ? 0 : StillFrames + 1;
  } catch (const std::exception& e) {
    InTick = false;
    // The tick that failed must not run again inside its own error box.
    HoldTicks = true;
    Dialogs.ShowMessage(e.what());
    HoldTicks = false;
  }
  return true;
}

void THost::ModalStep() {
  const bool ticking = TimerRunning();
  uint32_t wait = Active ? BoxRedrawMs : IdleWaitMs;
  if (ticking) wait = std::min(MsUntilTick(), wait);
  WaitAndDispatch(wait, true);
  if (QuitRequested()) return;
  // A running timer presents the game's frame with the box; a stopped one leaves the redraw to us.
  if (ticking)
    TickIfDue();
  else
    Display.Redraw();
}

void THost::WaitAndDispatch(uint32_t timeoutMs, bool modal) {
  Pump.WaitAndDispatch(
      timeoutMs, modal, [this](const TWindowEvent& e) { Dispatch(e); },
      [this] { return QuitRequested() || Session->View().WantsClose(); }, [this] { return Clock.NowMs(); });
}

bool THost::HandleWindow(const TWindowEvent& event, bool still) {
  switch (event.Kind) {
    case TWindowEvent::TKind::Quit: QuitPending = true; return true;
    case TWindowEvent::TKind::Exposed:
      Display.Invalidate();
      // Without ticks nobody else would paint the window again.
      if ((still || !Active) && Display.CanDraw()) Display.Redraw();
      return true;
    default: return false;
  }
}

void THost::Dispatch(const TWindowEvent& event) {
  if (event.Kind == TWindowEvent::TKind::KeyDown || event.Kind == TWindowEvent::TKind::KeyUp ||
      event.Kind == TWindowEvent::TKind::ButtonDown || event.Kind == TWindowEvent::TKind::MouseDown) {
    LastInputMs = Clock.NowMs();
    Focused = true;
  }
  if (event.Kind == TWindowEvent::TKind::FocusGained || event.Kind == TWindowEvent::TKind::FocusLost)
    Focused = event.Kind == TWindowEvent::TKind::FocusGained;
  switch (event.Kind) {
    case TWindowEvent::TKind::FocusGained: SetActive(true); break;
    case TWindowEvent::TKind::FocusLost: SetActive(false); break;
    case TWindowEvent::TKind::Quit:
    case TWindowEvent::TKind::Exposed: HandleWindow(event, false); break;
    default: DispatchKey(event); break;
  }
}

void THost::SetActive(bool on) {
  if (on == Active) return;
  Active = on;
  Input.SetActive(on);
  if (!on) {
    Guarded([this] { Session->Port().FocusLost(); });
    return;
  }
  StillFrames = 0;
  // Time spent inactive must not arrive as one huge tick.
  if (Session->Timer().Enabled()) {
    Session->SetTimerEnabled(false);
    Session->SetTimerEnabled(true);
  }
  Guarded([this] { Session->Activate(); });
}

void THost::DispatchKey(const TWindowEvent& event) {
  if (MenuEvent(event)) return;
  const TCommandTable& table = Session->View().Commands();
  IGamePort& port = Session->Port();
  if (event.Kind == TWindowEvent::TKind::KeyDown) {
    // Held down, a command key repeats as a typed letter would. The game and its recording get the
    // command as the character its default key types, so a replay does not depend on the key table.
    if (const std::optional<TCommand> command = table.CommandForKey(event.Key)) {
      if (const char typed = CommandChar(*command)) Guarded([&port, typed] { port.KeyTyped(typed); });
      FollowRace();
      return;
    }
    // The window's zoom, on + and - that no command took.
    if (event.ZoomStep) return static_cast<void>(Display.StepZoom(event.ZoomStep));
    if (event.Typed && !event.Repeat) Guarded([&port, &event] { port.KeyTyped(event.Typed); });
    FollowRace();
    return;
  }
  if (event.Kind == TWindowEvent::TKind::ButtonDown) {
    if (const std::optional<TCommand> command = table.CommandForButton(event.Button))
      if (const char typed = CommandChar(*command)) Guarded([&port, typed] { port.KeyTyped(typed); });
    return;
  }
  if (event.Kind == TWindowEvent::TKind::KeyUp) {
    if (event.Key == VkF6) {
      if (Session->View().State() == TGameState::Idle) WatchLatest();
      return;
    }
    if (event.Key == VkF7) {
      if (Session->View().State() == TGameState::Idle) Demo();
      return;
    }
    if (event.Key) Guarded([&port, &event] { port.KeyReleased(event.Key); });
    FollowRace();
  }
}
