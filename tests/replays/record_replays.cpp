// Plays the golden games headless and writes their replays into a folder (tests/replays/ in the source
// tree): each difficulty, the classic style, special blocks with the caterpillar and its balls, saves
// spent, a configuration confirmed mid-game; and a short aborted game for the fuzz seeds.
// Usage: glintfall_record_replays <folder>    (re-record only when a rule changed on purpose)
#include <cstdio>
#include <string>

#include "config/config_form.h"
#include "platform/files.h"
#include "replay/replay.h"
#include "support/headless_driver.h"

namespace {

constexpr uint16_t F2 = 113, F3 = 114, F4 = 115;

struct TGolden {
  const char* Name;
  TPlayStyle Style;
  uint32_t GameSeed, DriverSeed;
  int SaveAtHeight;
  // Ticks into the game at which F3 opens the dialog and OK confirms a higher prefill (0: never).
  int ConfigureAt;
  // Ticks into the game after which F4 and Yes abort it (0: play it out).
  int AbortAt;
  // The driver's chance of its best placement: lower plays shorter, messier games.
  double Skill = 0.9;
  // Nonzero: the seeds are searched from this k on (see Record).
  uint32_t SearchFrom = 0;
};

// What the game must have gone through for its file to be worth keeping.
bool Covers(const TGolden& g, const TGameResult& r) {
  const std::string name = g.Name;
  if (name == "specials_caterpillar_balls") return r.Balls && r.Caterpillar && r.SpecialPieces > 0;
  if (name == "saves_spent") return r.SavesSpent > 0;
  return true;
}

// Plays the golden game; false when it did not cover what it must (result says why it was kept or not).
bool Play(const TGolden& golden, TReplay& replay, bool quiet) {
  TTestGame t("", golden.GameSeed);
  t.Start();
  ConfigureStyle(*t.Game, golden.Style);
  TDriverSettings settings;
  settings.Seed = golden.DriverSeed;
  settings.Skill = golden.Skill;
  settings.MinLag = 4;
  settings.MaxLag = 8;
  settings.SaveAtHeight = golden.SaveAtHeight;
  settings.ComposeFrames = false;
  THeadlessDriver driver(t, settings);
  TGameResult result;
  if (golden.ConfigureAt == 0 && golden.AbortAt == 0) {
    result = driver.PlayGame();
  } else {
    t.Dialogs.OnEditOptions = [&](TConfigForm& form) {
      // The box stays open a moment, as a person's would.
      for (int i = 0; i < 20; ++i) t.Recorder.Tick(4, t.Input.States);
      form.trkPrefill.SetPosition(6);
      form.chkSpecialBlocks.SetChecked(true);
      return true;
    };
    t.Dialogs.ConfirmAnswers = {false, true};
    driver.QueueKeyUp(F2);
    for (int i = 0; i < 200000 && driver.Games.empty(); ++i) {
      if (i == golden.ConfigureAt && golden.ConfigureAt > 0) t.Recorder.KeyReleased(F3);
      if (i == golden.AbortAt && golden.AbortAt > 0) {
        t.Dialogs.ConfirmAnswers = {true};
        t.Recorder.KeyReleased(F4);
      }
      driver.Step();
    }
    result.Finished = !driver.Games.empty();
  }
  if (driver.Games.size() != 1 || !Covers(golden, result)) {
    if (!quiet) std::fprintf(stderr, "%s: the game did not go as wanted\n", golden.Name);
    return false;
  }
  replay = driver.Games.front();
  bool dialog = false;
  for (const TReplayEvent& e : replay.Events) dialog = dialog || e.Kind == TReplayEventKind::Options;
  if (dialog != (golden.ConfigureAt > 0)) {
    if (!quiet) std::fprintf(stderr, "%s: the dialog did not open during the game\n", golden.Name);
    return false;
  }
  return true;
}

// The games that must reach something (a bonus game, a save spent) take the first of the seeds k * 7919
// (driver seed k) from SearchFrom on that does; the same ones at every re-recording of the same rules.
bool Record(TGolden golden, const std::string& folder) {
  TReplay replay;
  if (golden.SearchFrom == 0) {
    if (!Play(golden, replay, false)) return false;
  } else {
    bool found = false;
    for (uint32_t k = golden.SearchFrom; k < golden.SearchFrom + 400 && !found; ++k) {
      golden.GameSeed = k * 7919;
      golden.DriverSeed = k;
      found = Play(golden, replay, true);
    }
    if (!found) {
      std::fprintf(stderr, "%s: no game of 400 seeds from %u went as wanted\n", golden.Name, golden.SearchFrom);
      return false;
    }
    std::printf("%s: seed %u * 7919, driver seed %u\n", golden.Name, golden.DriverSeed, golden.DriverSeed);
  }
  std::string error;
  const std::string path = folder + golden.Name + ".gfreplay";
  if (!WriteFileAtomic(path, FormatReplay(replay), error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return false;
  }
  std::printf("%s: score %d rows %d colors %d%%, %zu events\n", path.c_str(), replay.Result.Score,
              replay.Result.Rows, replay.Result.Colors, replay.Events.size());
  return true;
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  std::string folder = argv[1];
  if (folder.back() != '/') folder += '/';
  const TGolden games[] = {
      {"easy", {false, false, 1, 0, 0}, 101, 1, 0, 0, 0},
      {"medium", {false, false, 2, 20, 2}, 202, 2, 0, 0, 0},
      {"hard", {false, false, 3, 0, 4}, 303, 3, 0, 0, 0},
      {"classic", {true, false, 0, 0, 2}, 4242, 7, 0, 0, 0},
      {"specials_caterpillar_balls", {false, true, 2, 50, 9}, 0, 0, 12, 0, 0, 0.6, 29},
      {"saves_spent", {false, true, 2, 30, 3}, 0, 0, 12, 0, 0, 0.6, 23},
      {"configured_mid_game", {false, true, 1, 0, 1}, 505, 5, 0, 1500, 0},
      {"aborted", {false, true, 2, 0, 0}, 606, 6, 0, 0, 300},
  };
  bool ok = true;
  for (const TGolden& g : games) ok = Record(g, folder) && ok;
  return ok ? 0 : 1;
}
