// The headless check of a replay: a session on platform stand-ins that draw nowhere, play nothing and
// answer every box from the recording.
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "platform/frame_timer.h"
#include "platform/headless_platform.h"
#include "replay/player.h"
#include "session/replay_player.h"
#include "session/session.h"

namespace {

// Past its deadline the display stops taking frames, so every tick that is left does nothing and the
// check comes to its end at once, wherever the game stands (even inside a box's ticks).
class TTimedDisplay : public TOffscreenDisplay {
public:
  bool CanDraw() override {
    if (!TOffscreenDisplay::CanDraw() || OutOfTime) return false;
    if (++Calls % 256 == 0 && std::chrono::steady_clock::now() > Deadline) OutOfTime = true;
    return !OutOfTime;
  }
  std::chrono::steady_clock::time_point Deadline = std::chrono::steady_clock::time_point::max();
  bool OutOfTime = false;

private:
  uint32_t Calls = 0;
};

std::chrono::milliseconds GameTime(const TReplay& replay) {
  int64_t units = 0;
  for (const TReplayEvent& e : replay.Events)
    if (e.Kind == TReplayEventKind::Tick) units += e.Value;
  return std::chrono::milliseconds(units * TFrameTimer::LagUnitMs);
}

// The most time a check gives one event: a tick, a key or a dialog costs some microseconds on a slow
// machine, so a check of a file's events never needs more than this each.
constexpr std::chrono::microseconds WorkPerEvent{20};

} // namespace

std::chrono::milliseconds CheckTimeLimit(const TReplay& replay, std::chrono::milliseconds spare) {
  const auto work = std::chrono::duration_cast<std::chrono::milliseconds>(
      WorkPerEvent * static_cast<int64_t>(replay.Events.size()));
  return spare + std::min(GameTime(replay), work);
}

bool PlayReplayHeadless(const TReplay& replay, const std::string& appFolder, TReplayResult& result,
                        std::string& error, std::chrono::milliseconds spare, const TReplayStepHook& onStep) {
  TTimedDisplay display;
  TReplayDialogs dialogs;
  TSilentSound sound;
  TNoInput input;
  TStillClock clock;
  TSession session(TPlatform{display, dialogs, sound, input, clock, appFolder, appFolder}, TSessionKind::Headless,
                   false);
  session.Create();
  session.Show();
  // However slowly a machine checks, it takes no longer than the game took to play or its events' work.
  display.Deadline = std::chrono::steady_clock::now() + CheckTimeLimit(replay, spare);
  session.PlayRecording(replay, dialogs, false);
  const TGameView& game = session.View();
  for (;;) {
    // An error ends its handler and the game goes on, as in the program.
    const int lag = onStep ? session.ReplayNextLag() : 0;
    try {
      if (!session.ReplayStep()) break;
    } catch (const std::exception&) {
    }
    if (onStep) onStep(game, lag);
    if (game.WantsClose()) break;
  }
  result = ResultOf(game);
  if (display.OutOfTime) {
    error = "the check took longer than the game it checks or the work of its events, and was stopped";
    return false;
  }
  if (session.ReplayOutOfStep()) {
    error = "the game opened other boxes than the recorded one";
    return false;
  }
  if (game.State() != TGameState::Idle) {
    error = "the game had not ended when the recording did";
    return false;
  }
  return true;
}

int VerifyReplayFile(const std::string& path, const std::string& appFolder) {
  std::string error;
  TReplay replay;
  if (!ReadReplay(path, replay, error)) {
    std::fprintf(stderr, "Cannot read the replay \"%s\": %s\n", path.c_str(), error.c_str());
    return 2;
  }
  TReplayResult result;
  const bool played = PlayReplayHeadless(replay, appFolder, result, error);
  std::printf("score %d rows %d colors %d%%\n", result.Score, result.Rows, result.Colors);
  const TReplayResult& r = replay.Result;
  if (played && result == r) return 0;
  std::printf("recorded: score %d rows %d colors %d%%\n", r.Score, r.Rows, r.Colors);
  if (!played) std::printf("%s\n", error.c_str());
  return 1;
}
