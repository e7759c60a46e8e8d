// Watching a replay in the window: a session of its own playing the recording at its pace,
// on the program's display and sound; the player's own game waits untouched until the replay is over.
#include <algorithm>
#include <cstdio>

#include "host/borrowed_display.h"
#include "platform/app_title.h"
#include "host/host.h"
#include "platform/headless_platform.h"
#include "replay/replay_store.h"
#include "session/replay_player.h"

namespace {
// How long the last frame of a replay stays before the window goes back.
constexpr uint64_t LingerMs = 2500;
constexpr uint32_t WatchWaitMs = 100;
// Events delivered at most before the loop looks at the window again.
constexpr int MaxStepsPerPass = 400;
// The most time the loop makes up at once, and the longest a single tick waits: a tick the recorded game
// took after standing still for longer plays after this, or it would wait for time that is never banked.
constexpr uint64_t MaxCatchUpMs = 1000;

} // namespace

void THost::WatchLatest() {
  const std::string path = LatestReplay(Session->UserFolder() + "replays/");
  if (path.empty()) return TellOnMenu("No game to watch yet");
  std::string error;
  TReplay replay;
  if (!ReadReplay(path, replay, error)) {
    Dialogs.ShowMessage("Cannot read the replay \"" + path + "\": " + error);
    return;
  }
  Watch(replay);
}

void THost::Watch(const TReplay& replay) {
  TNoInput input;
  TReplayDialogs silent;
  TBorrowedDisplay display(Display);
  TSession watched(TPlatform{display, silent, Sound, input, Clock, Session->AppFolder(), Session->UserFolder()},
                   TSessionKind::Shown, false);
  Guarded([&] { watched.Create(); });
  Guarded([&] { watched.Show(); });
  Guarded([&] { watched.PlayRecording(replay, silent, true); });
  Display.SetCaption(std::string(AppTitle) + " [Replay]");

  bool paused = false, leave = false;
  int speed = 1;
  uint64_t last = Clock.NowMs(), budget = 0, endedAt = 0;
  const auto hear = [&](const TWindowEvent& e) {
    // The replay may stand still (paused, or over): its last frame is painted again.
    if (HandleWindow(e, true)) return;
    if (e.Kind != TWindowEvent::TKind::KeyDown || e.Repeat) return;
    switch (e.Key) {
      case VkEscape: leave = true; break;
      case VkP: paused = !paused; break;
      case VkSpace: speed = speed == 1 ? 4 : 1; break;
      default: break;
    }
  };
  while (!leave && !QuitRequested()) {
    Pump.WaitAndDispatch(
        paused || endedAt ? WatchWaitMs : 5, false, hear, [] { return false; }, [this] { return Clock.NowMs(); });
    Guarded([&] { watched.ShowWatchState({paused, speed}); });
    const uint64_t now = Clock.NowMs();
    if (!paused) budget += (now - last) * static_cast<uint64_t>(speed);
    last = now;
    if (paused) continue;
    if (watched.ReplayDone()) {
      if (!endedAt) endedAt = now;
      if (now - endedAt >= LingerMs) leave = true;
      continue;
    }
    for (int steps = 0; steps < MaxStepsPerPass && !watched.ReplayDone() && !watched.View().WantsClose(); ++steps) {
      const int lag = watched.ReplayNextLag();
      const uint64_t due = std::min<uint64_t>(static_cast<uint64_t>(lag) * TFrameTimer::LagUnitMs, MaxCatchUpMs);
      if (lag > 0 && budget < due) break;
      budget -= lag > 0 ? due : 0;
      // Only the last tick a pass can afford is drawn: drawn frames wait for the screen, and at four-fold
      // speed a pass of them all left the keys unread for seconds.
      watched.SetComposeFrames(budget < due);
      Guarded([&] { watched.ReplayStep(); });
    }
    watched.SetComposeFrames(true);
    // A long stall must not turn into a burst of catching up.
    budget = std::min<uint64_t>(budget, MaxCatchUpMs);
  }
  // The player's game takes the window back as it left it.
  Session->TakeBackDisplay();
}
