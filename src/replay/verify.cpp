// The headless check of a replay: the game on platform stand-ins that draw nowhere, play nothing and
// answer every box from the recording.
#include <cstdio>

#include "platform/headless_platform.h"
#include "replay/player.h"

bool PlayReplayHeadless(const TReplay& replay, const std::string& appFolder, TReplayResult& result,
                        std::string& error) {
  TOffscreenDisplay display;
  TReplayDialogs dialogs;
  TSilentSound sound;
  TReplayInput input;
  TStillClock clock;
  TGame game(TPlatform{display, dialogs, sound, input, clock, appFolder, appFolder});
  game.KeepUserFiles = true;
  game.ComposeFrames = false;
  game.FormCreate();
  game.ShowForm();
  TReplayPlayer player(game, replay, input, dialogs);
  player.Begin(false);
  for (;;) {
    // An error ends its handler and the game goes on, as in the program.
    try {
      if (!player.Step()) break;
    } catch (const std::exception&) {
    }
    if (game.WantClose) break;
  }
  result = ResultOf(game);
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
