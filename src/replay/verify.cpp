// The headless check of a replay: the game on platform stand-ins that draw nowhere, play nothing and
// answer every box from the recording.
#include <chrono>
#include <cstdio>

#include "platform/frame_timer.h"
#include "platform/headless_platform.h"
#include "replay/player.h"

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

} // namespace

bool PlayReplayHeadless(const TReplay& replay, const std::string& appFolder, TReplayResult& result,
                        std::string& error, std::chrono::milliseconds spare, const TReplayStepHook& onStep) {
  TTimedDisplay display;
  TReplayDialogs dialogs;
  TSilentSound sound;
  TReplayInput input;
  TStillClock clock;
  TGame game(TPlatform{display, dialogs, sound, input, clock, appFolder, appFolder});
  game.KeepUserFiles = true;
  game.ComposeFrames = false;
  game.FormCreate();
  game.ShowForm();
  // However slowly a machine checks, it takes no longer than the game took to play, and the spare time.
  display.Deadline = std::chrono::steady_clock::now() + spare + GameTime(replay);
  TReplayPlayer player(game, replay, input, dialogs);
  player.Begin(false);
  for (;;) {
    // An error ends its handler and the game goes on, as in the program.
    const int lag = onStep ? player.NextLag() : 0;
    try {
      if (!player.Step()) break;
    } catch (const std::exception&) {
    }
    if (onStep) onStep(game, lag);
    if (game.WantClose) break;
  }
  result = ResultOf(game);
  if (display.OutOfTime) {
    error = "the check took longer than the game it checks, and was stopped";
    return false;
  }
  if (player.OutOfStep()) {
    error = "the game opened other boxes than the recorded one";
    return false;
  }
  if (game.GameState != TGameState::Idle) {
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
