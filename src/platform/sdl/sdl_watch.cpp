// Watching a replay in the window: a game of its own, fed by the player at the recording's pace, on the
// program's display and sound; the player's own game waits untouched until the replay is over.
#include <algorithm>
#include <cstdio>

#include "app/game.h"
#include "platform/sdl/sdl_app.h"
#include "replay/player.h"
#include "replay/replay_store.h"

namespace {
// How long the last frame of a replay stays before the window goes back.
constexpr uint64_t LingerMs = 2500;
constexpr uint32_t WatchWaitMs = 100;
// Events delivered at most before the loop looks at the window again.
constexpr int MaxStepsPerPass = 400;
// The most time the loop makes up at once, and the longest a single tick waits: a tick the recorded game
// took after standing still for longer plays after this, or it would wait for time that is never banked.
constexpr uint64_t MaxCatchUpMs = 1000;

// The window as the replay's game sees it: it draws and presents, but the mode, the caption and the
// window itself stay the viewer's.
class TBorrowedDisplay : public IDisplay {
public:
  explicit TBorrowedDisplay(IDisplay& display) : Real(display) {}
  bool CanDraw() override { return Real.CanDraw(); }
  TSurface& Surface() override { return Real.Surface(); }
  void Flip() override { Real.Flip(); }
  bool IsFullScreen() const override { return Real.IsFullScreen(); }
  void Finalize() override {}
  bool Initialize(bool) override { return true; }
  void SetVSync(bool) override {}
  void SetCaption(const std::string&) override {}
  void Hide() override {}
  void Close() override {}

private:
  IDisplay& Real;
};
} // namespace

void TSdlApp::WatchLatest() {
  const std::string path = LatestReplay(Game->UserFolder() + "replays/");
  if (path.empty()) return;
  std::string error;
  TReplay replay;
  if (!ReadReplay(path, replay, error)) {
    Dialogs.ShowMessage("Cannot read the replay \"" + path + "\": " + error);
    return;
  }
  Watch(replay);
}

void TSdlApp::Watch(const TReplay& replay) {
  TReplayInput input;
  TReplayDialogs silent;
  TBorrowedDisplay display(Display);
  TGame game(TPlatform{display, silent, Sound, input, Clock, Game->AppFolder, Game->UserFolder()});
  game.KeepUserFiles = true;
  Guarded([&] { game.FormCreate(); });
  Guarded([&] { game.ShowForm(); });
  TReplayPlayer player(game, replay, input, silent);
  Guarded([&] { player.Begin(true); });
  Display.SetCaption(std::string(AppTitle) + " [Replay]");

  bool paused = false, leave = false;
  int speed = 1;
  uint64_t last = Clock.NowMs(), budget = 0, endedAt = 0;
  while (!leave && !QuitRequested()) {
    SDL_Event event;
    bool any = SDL_WaitEventTimeout(&event, static_cast<int>(paused || endedAt ? WatchWaitMs : 5));
    while (any) {
      if (event.type == SDL_QUIT) QuitPending = true;
      if (event.type == SDL_WINDOWEVENT) {
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) QuitPending = true;
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED) {
          Display.Invalidate();
          if (Display.CanDraw()) Display.Redraw();
        }
      }
      if (event.type == SDL_KEYDOWN && !event.key.repeat) {
        switch (event.key.keysym.sym) {
          case SDLK_ESCAPE: leave = true; break;
          case SDLK_p: paused = !paused; break;
          case SDLK_SPACE: speed = speed == 1 ? 4 : 1; break;
          default: break;
        }
      }
      any = SDL_PollEvent(&event);
    }
    Guarded([&] { game.ShowWatchState({paused, speed}); });
    const uint64_t now = Clock.NowMs();
    if (!paused) budget += (now - last) * static_cast<uint64_t>(speed);
    last = now;
    if (paused) continue;
    if (player.Done()) {
      if (!endedAt) endedAt = now;
      if (now - endedAt >= LingerMs) leave = true;
      continue;
    }
    for (int steps = 0; steps < MaxStepsPerPass && !player.Done() && !game.WantClose; ++steps) {
      const int lag = player.NextLag();
      const uint64_t due = std::min<uint64_t>(static_cast<uint64_t>(lag) * TFrameTimer::LagUnitMs, MaxCatchUpMs);
      if (lag > 0 && budget < due) break;
      budget -= lag > 0 ? due : 0;
      Guarded([&] { player.Step(); });
    }
    // A long stall must not turn into a burst of catching up.
    budget = std::min<uint64_t>(budget, MaxCatchUpMs);
  }
  // The player's game takes the window back as it left it.
  Game->IdleBackdropBuilt = false;
  Game->GameBackdropBuilt = false;
  Display.SetCaption(Game->Paused ? std::string(AppTitle) + " [Pause]" : AppTitle);
  if (Game->DXTimer.Enabled()) {
    Game->SetTimerEnabled(false);
    Game->SetTimerEnabled(true);
  }
}
