// Plays one ranked game headless, as the game will once it plays ranked: the board's options, the
// generator started from the ticket's seed, F2, played to its end by the test driver; writes its replay.
// Usage: glintfall_record_ranked BOARD SEED OUT [SKILL [ABORT]]   (prints the game time in ms)
// With ABORT the game is ended after that many ticks (F4, Yes), so a test need not wait out a whole game.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/files.h"
#include "support/headless_driver.h"
#include "verify/ranked.h"

int main(int argc, char** argv) {
  if (argc < 4 || argc > 6) {
    std::fprintf(stderr, "usage: %s BOARD SEED OUT [SKILL [ABORT]]\n", argv[0]);
    return 2;
  }
  const std::string board = argv[1];
  const uint32_t seed = static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10));
  TTestGame t("", seed);
  t.Start();
  if (!BoardOptions(board, seed, t.Game->ConfiguredOptions)) {
    std::fprintf(stderr, "%s is not a board\n", board.c_str());
    return 2;
  }
  t.Game->Random.Seed(seed);
  TDriverSettings settings;
  settings.Seed = seed ^ 0x5a5a5a5au;
  settings.Skill = argc >= 5 ? std::atof(argv[4]) : 0.2;
  const int abortAt = argc == 6 ? std::atoi(argv[5]) : 0;
  settings.MinLag = 3;
  settings.MaxLag = 5;
  settings.ComposeFrames = false;
  THeadlessDriver driver(t, settings);
  bool finished = false;
  if (abortAt <= 0) {
    finished = driver.PlayGame().Finished;
  } else {
    constexpr uint16_t F2 = 113, F4 = 115;
    driver.QueueKeyUp(F2);
    for (int i = 0; i < 200000 && driver.Games.empty(); ++i) {
      if (i == abortAt) {
        t.Dialogs.ConfirmAnswers = {true};
        t.Recorder.KeyReleased(F4);
      }
      driver.Step();
    }
    finished = !driver.Games.empty();
  }
  if (!finished || driver.Games.size() != 1) {
    std::fprintf(stderr, "the game did not come to its end\n");
    return 1;
  }
  TReplay replay = driver.Games.front();
  replay.Date = "2026-12-29 12:00:00";
  std::string error;
  if (!WriteFileAtomic(argv[3], FormatReplay(replay), error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  std::printf("%lld\n", static_cast<long long>(ReplayGameMs(replay)));
  return 0;
}
