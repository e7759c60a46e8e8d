// The message loop of the program: events, activation, the frame tick and the pauses between ticks.
#include "platform/sdl/sdl_app.h"

#include <algorithm>
#include <cstdint>
#include <csignal>
#include <cstdio>
#include <exception>

#include <unistd.h>

#include "app/game.h"
#include "platform/sdl/key_map.h"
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
std::string PrefFolder() {
  char* pref = SDL_GetPrefPath("glintfall", "Glintfall");
  std::string folder = pref ? pref : "";
  SDL_free(pref);
  return folder;
}

}  // namespace

std::string ProgramFolder() {
  char* base = SDL_GetBasePath();
  std::string folder = base ? base : "./";
  SDL_free(base);
  return folder;
}

TSdlApp::TSdlApp(const std::string& appFolder, TPresentation presentation, const TStartOptions& options,
                 bool lookOnly)
    : Display(presentation), Dialogs(Display) {
  Dialogs.SetHost(this);
  Pump.Attach(Display.Window);
  QuitSignal = 0;
  struct sigaction action {};
  action.sa_handler = NoteQuitSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, &OldTerm);
  sigaction(SIGINT, &action, &OldInt);
  const std::string folder = appFolder.empty() ? ProgramFolder() : appFolder;
  // Only an unwritable program folder asks for the user's data folder (SDL makes it on request).
  const bool writable = lookOnly ? ::access(folder.c_str(), W_OK) == 0 : FolderWritable(folder);
  const std::string user = ChooseUserFolder(folder, writable, writable ? "" : PrefFolder(), "glintfall.ini");
  Game = std::make_unique<TGame>(
      TPlatform{Display, RecordedDialogs, Sound, Input, Clock, folder, user, options.FullScreen});
  Recorder.OnGameEnd = [this](TReplay& replay) { SaveRecording(replay); };
  Dialogs.AnswerCells = [this] { return Game->NameCells(); };
}

void TSdlApp::SaveRecording(TReplay& replay) {
  replay.Date = LocalDateNow();
  std::string path, error;
  // A replay that cannot be kept is no reason to interrupt the player with a box.
  if (!SaveReplay(Game->UserFolder() + "replays/", replay, path, error))
    std::fprintf(stderr, "Glintfall: the game's replay was not kept: %s\n", error.c_str());
}

TSdlApp::~TSdlApp() {
  // The game's sound lists free their buffers in the output, so the game goes first.
  Game.reset();
  sigaction(SIGTERM, &OldTerm, nullptr);
  sigaction(SIGINT, &OldInt, nullptr);
}

bool TSdlApp::QuitRequested() const { return QuitPending || QuitSignal != 0; }

int TSdlApp::Run() {
  Start();
  return Loop();
}

void TSdlApp::Start() {
  Display.SetZoomFile(Game->ConfigFileName());
  Guarded([this] { Game->FormCreate(); });
  Guarded([this] { Game->ShowForm(); });
}

int TSdlApp::Loop() {
  while (!Game->WantClose && !Display.IsClosed()) {
    if (QuitRequested()) {
      Guarded([this] { Game->Shutdown(); });
      break;
    }
    WaitAndDispatch(TimerRunning() ? std::min(MsUntilTick(), IdleWaitMs) : IdleWaitMs, false);
    if (!QuitRequested() && !Game->WantClose) TickIfDue();
  }
  return 0;
}

bool TSdlApp::TimerRunning() const { return Active && !InTick && !HoldTicks && Game->DXTimer.Enabled(); }

uint32_t TSdlApp::MsUntilTick() {
  const uint64_t now = Clock.NowMs();
  uint64_t wait = Game->DXTimer.MsUntilDue(now);
  // A picture that stood still for a while is looked at less often; any event still wakes the loop and
  // ticks at once, and the first frame that changes brings the full rate back.
  if (StillFrames >= StillAfterFrames && now < LastTickMs + StillTickMs)
    wait = std::max<uint64_t>(wait, LastTickMs + StillTickMs - now);
  return static_cast<uint32_t>(std::min<uint64_t>(wait, UINT32_MAX));
}

bool TSdlApp::TickIfDue() {
  if (!TimerRunning()) return false;
  const uint64_t now = Clock.NowMs();
  const int lag = Game->DXTimer.Poll(now);
  if (lag <= 0) return false;
  InTick = true;
  try {
    Recorder.Tick(*Game, lag);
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

void TSdlApp::ModalStep() {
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

void TSdlApp::WaitAndDispatch(uint32_t timeoutMs, bool modal) {
  // Most waits and looks find nothing: they go to the X connection alone where they can.
  if (timeoutMs > 0 && Pump.WaitOnConnection(timeoutMs)) timeoutMs = 0;
  if (timeoutMs == 0 && Pump.NothingNew(Clock.NowMs())) return;
  SDL_Event event;
  const bool any = SDL_WaitEventTimeout(&event, static_cast<int>(timeoutMs));
  Pump.Looked(Clock.NowMs());
  if (!any) return;
  Dispatch(event, modal);
  while (!QuitRequested() && !Game->WantClose && SDL_PollEvent(&event)) Dispatch(event, modal);
}

void TSdlApp::Dispatch(const SDL_Event& event, bool modal) {
  switch (event.type) {
    case SDL_QUIT:
      // The window manager closed the window (the program keeps SDL's signal handlers out: see main).
      QuitPending = true;
      return;
    case SDL_WINDOWEVENT:
      DispatchWindowEvent(event.window);
      break;
    case SDL_JOYDEVICEADDED:
    case SDL_JOYDEVICEREMOVED:
      Input.HandleDeviceEvent(event);
      return;
    default:
      break;
  }
  if (modal) {
    Dialogs.ProcessEvent(event);
    return;
  }
  DispatchKey(event);
}

void TSdlApp::DispatchWindowEvent(const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED: SetActive(true); break;
    case SDL_WINDOWEVENT_FOCUS_LOST: SetActive(false); break;
    case SDL_WINDOWEVENT_CLOSE: QuitPending = true; break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESTORED:
      Display.Invalidate();
      // Without ticks nobody else would paint the window again.
      if (!Active && Display.CanDraw()) Display.Redraw();
      break;
    default: break;
  }
}

void TSdlApp::SetActive(bool on) {
  if (on == Active) return;
  Active = on;
  Input.SetActive(on);
  if (!on) {
    Guarded([this] { Recorder.Deactivate(*Game); });
    return;
  }
  StillFrames = 0;
  // Time spent inactive must not arrive as one huge tick.
  if (Game->DXTimer.Enabled()) {
    Game->SetTimerEnabled(false);
    Game->SetTimerEnabled(true);
  }
  Guarded([this] { Game->DXTimerActivate(); });
}

void TSdlApp::DispatchKey(const SDL_Event& event) {
  const TCommandTable& table = Input.CommandTable();
  if (event.type == SDL_KEYDOWN) {
    // Held down, a command key repeats as a typed letter would. The game and its recording get the
    // command as the character its default key types, so a replay does not depend on the key table.
    if (const std::optional<TCommand> command = table.CommandForKey(VirtualKeyFromSdl(event.key.keysym.sym))) {
      if (const char typed = CommandChar(*command)) Guarded([this, typed] { Recorder.KeyPress(*Game, typed); });
      return;
    }
    // The window's zoom, on + and - that no command took.
    if (const int step = ZoomStepFromSdl(event.key.keysym.sym)) return static_cast<void>(Display.StepZoom(step));
    const char control = ControlCharFromSdl(event.key.keysym.sym);
    if (control && !event.key.repeat) Guarded([this, control] { Recorder.KeyPress(*Game, control); });
    return;
  }
  if (event.type == SDL_CONTROLLERBUTTONDOWN) {
    if (const std::optional<TCommand> command = table.CommandForButton(static_cast<TButtonCode>(event.cbutton.button)))
      if (const char typed = CommandChar(*command)) Guarded([this, typed] { Recorder.KeyPress(*Game, typed); });
    return;
  }
  if (event.type == SDL_KEYUP) {
    const uint16_t code = VirtualKeyFromSdl(event.key.keysym.sym);
    if (code == VirtualKeyFromSdl(SDLK_F6)) {
      if (Game->GameState == TGameState::Idle) WatchLatest();
      return;
    }
    if (code) Guarded([this, code] { Recorder.KeyUp(*Game, code); });
  }
}
