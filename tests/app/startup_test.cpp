// Start-up and the high-score file over a session: the random generator takes the clock's seed, and the
// table reaches the disk after every name entry, with one box when it cannot.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/game.h"
#include "config/config_form.h"
#include "platform/files.h"
#include "scores/score_file.h"
#include "support/support.h"

namespace {

namespace fs = std::filesystem;

// What the generator gives right after start-up, before the test's own seed replaces it.
std::vector<int> DrawsAfterStartUp(uint64_t nowMs, uint32_t seed) {
  TTestGame t;
  t.Clock.Now = nowMs;
  t.Clock.FixedSeed = seed;
  t.Game->FormCreate();
  std::vector<int> draws;
  for (int i = 0; i < 8; ++i) draws.push_back(t.Game->Random.RandomInt(1 << 30));
  return draws;
}

TEST(StartUp, SeedsTheGeneratorFromTheClocksSeedNotItsMilliseconds) {
  // Two starts a few hundred milliseconds apart used to differ only by those milliseconds.
  EXPECT_EQ(DrawsAfterStartUp(1700, 4242), DrawsAfterStartUp(2400, 4242));
  EXPECT_NE(DrawsAfterStartUp(1700, 4242), DrawsAfterStartUp(1700, 4243));
}

// A finished game that made the table, named through the name box at the next idle tick.
void EnterScore(TTestGame& t, int points, const std::string& name) {
  TGame& g = *t.Game;
  g.ShownScore = points;
  g.GameConfiguredDifficulty = 2;
  g.CurrentOptions.Difficulty = 2;
  g.TotalLines = points / 100;
  t.Dialogs.InputAnswers.push_back(name);
  const size_t asked = t.Dialogs.InputCaptions.size();
  g.RecordGame();
  t.Tick(1);
  ASSERT_EQ(t.Dialogs.InputCaptions.size(), asked + 1) << "no name box for " << name;
}

// The boxes about the score file (a test folder without sounds has boxes of its own at start-up).
size_t ScoreBoxes(const TTestGame& t) {
  size_t n = 0;
  for (const std::string& m : t.Dialogs.Messages) n += m.find("scores.dat") != std::string::npos;
  return n;
}

std::string FileText(const TGame& g) {
  std::string text;
  return ReadWholeFile(g.ScoreFileName(), text) ? text : "(no file)";
}

TEST(StartUp, EveryNameEntryWritesTheTableAsItWillBeWrittenAtTheEnd) {
  TTestGame t;
  t.Start();
  EnterScore(t, 1200, "ACE");
  EXPECT_FALSE(t.Game->WantClose);
  EXPECT_EQ(FileText(*t.Game), "2,ACE,1200,12,0\r\n");
  EnterScore(t, 900, "BOB");
  EXPECT_EQ(FileText(*t.Game), FormatScores(t.Game->HighScores));
  EXPECT_EQ(FileText(*t.Game), "2,ACE,1200,12,0\r\n2,BOB,900,9,0\r\n");
  t.Game->Shutdown();
  EXPECT_EQ(FileText(*t.Game), "2,ACE,1200,12,0\r\n2,BOB,900,9,0\r\n");
  EXPECT_EQ(ScoreBoxes(t), 0u);
}

TEST(StartUp, ATableThatCannotBeSavedIsReportedOnceASession) {
  struct {
    const char* Name;
    // A directory in the file's place stops even root; so does a limit on the size of written files.
    const char* Blocked;
    size_t StartMessages;  // an unreadable file is named at start-up already
  } cases[] = {{"file cannot be written", nullptr, 0}, {"file cannot be read", "scores.dat", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TTestGame t;
    if (c.Blocked) fs::create_directory(t.Folder + c.Blocked);
    t.Start();
    ASSERT_EQ(ScoreBoxes(t), c.StartMessages);
    {
      std::optional<TFileSizeLimit> limit;
      if (!c.Blocked) limit.emplace(1);
      EnterScore(t, 1200, "ACE");
      EnterScore(t, 900, "BOB");
      t.Game->Shutdown();
    }
    ASSERT_EQ(ScoreBoxes(t), c.StartMessages + 1);
    EXPECT_NE(t.Dialogs.Messages.back().find("scores.dat"), std::string::npos) << t.Dialogs.Messages.back();
    if (c.Blocked)
      EXPECT_TRUE(fs::is_directory(t.Folder + c.Blocked));
    else
      EXPECT_FALSE(fs::exists(t.Folder + "scores.dat"));
  }
}

TEST(StartUp, ASaveThatWorksAgainWritesEveryEntryOfTheSession) {
  TTestGame t;
  t.Start();
  {
    TFileSizeLimit limit(1);
    EnterScore(t, 1200, "ACE");
  }
  ASSERT_EQ(ScoreBoxes(t), 1u);
  EnterScore(t, 900, "BOB");
  EXPECT_EQ(FileText(*t.Game), "2,ACE,1200,12,0\r\n2,BOB,900,9,0\r\n");
  // A new failure after a save that worked is news again.
  {
    TFileSizeLimit limit(1);
    EnterScore(t, 800, "CID");
  }
  EXPECT_EQ(ScoreBoxes(t), 2u);
}

TEST(StartUp, AFileReadableAgainTakesTheSessionsEntriesAtTheNextNameEntry) {
  TTestGame t;
  fs::create_directory(t.Folder + "scores.dat");
  t.Start();
  ASSERT_EQ(ScoreBoxes(t), 1u);
  EnterScore(t, 900, "BOB");
  fs::remove(t.Folder + "scores.dat");
  std::string error;
  ASSERT_TRUE(WriteFileAtomic(t.Folder + "scores.dat", "2,OLD,5000,50,10\r\n", error)) << error;
  EnterScore(t, 1200, "ACE");
  EXPECT_EQ(FileText(*t.Game), "2,OLD,5000,50,10\r\n2,ACE,1200,12,0\r\n2,BOB,900,9,0\r\n");
  // The table on the screen holds the file's entry too, and the highlight stays on the new entry.
  ASSERT_EQ(t.Game->HighScores.size(), 3u);
  ASSERT_GE(t.Game->HighlightRank, 0);
  EXPECT_EQ(t.Game->HighScores[static_cast<size_t>(t.Game->HighlightRank)].Name, "ACE");
  EXPECT_EQ(ScoreBoxes(t), 2u);
}

// The display mode chosen for one run (the command line) against the configuration file's own.
struct TRunModeCase {
  const char* File;                 // the configuration file, nullptr for none
  std::optional<bool> RunChoice;    // the run's own choice, unset for none
  bool FullScreen;                  // the mode of this run
  bool NextRunFullScreen;           // the mode of a later run without a choice
};

std::ostream& operator<<(std::ostream& out, const TRunModeCase& c) {
  return out << (c.File ? c.File : "(no file)") << " choice "
             << (c.RunChoice ? (*c.RunChoice ? "full screen" : "window") : "none");
}

class StartUpRunMode : public ::testing::TestWithParam<TRunModeCase> {};

TEST_P(StartUpRunMode, HoldsForThisRunAndNeverReachesTheFile) {
  constexpr uint16_t F3 = 114, F10 = 121;
  const TRunModeCase& c = GetParam();
  TTestGame t;
  // A start-up that stops at a missing sound set never reaches the display mode.
  fs::create_directory_symlink(GameDataFolder() + "Sounds", t.Folder + "Sounds");
  std::string error;
  // The game learns its folder only at start-up.
  const std::string ini = t.Folder + "glintfall.ini";
  if (c.File) ASSERT_TRUE(WriteFileAtomic(ini, c.File, error)) << error;
  t.Game->Platform.FullScreen = c.RunChoice;
  t.Start();
  ASSERT_TRUE(t.Dialogs.Messages.empty()) << t.Dialogs.Messages[0];
  EXPECT_EQ(t.Display.FullScreen, c.FullScreen);

  // The configuration dialog confirmed with a change writes the file; the mode stays this run's.
  t.Dialogs.OnEditOptions = [](TConfigForm& form) {
    form.trkStartSpeed.SetPosition(3);
    return true;
  };
  t.Game->FormKeyUp(F3);
  ASSERT_EQ(t.Dialogs.EditOptionsCalls, 1);
  std::string text;
  ASSERT_EQ(t.Game->ConfigFileName(), ini);
  ASSERT_TRUE(ReadWholeFile(ini, text));
  ASSERT_NE(text.find("StartingSpeed=3"), std::string::npos) << text;
  EXPECT_EQ(t.Display.FullScreen, c.FullScreen);
  // Without F10 the next start follows the file (or the classic full screen).
  t.Game->Shutdown();
  {
    TTestGame next(t.Folder);
    next.Start();
    EXPECT_EQ(next.Display.FullScreen, c.NextRunFullScreen) << text;
  }
  // F10 is the player's own choice, and the next start keeps it, twice over.
  for (int round = 0; round < 2; ++round) {
    TTestGame again(t.Folder);
    again.Start();
    const bool before = again.Display.FullScreen;
    again.Game->FormKeyUp(F10);
    EXPECT_EQ(again.Display.FullScreen, !before);
    again.Game->Shutdown();
    TTestGame next(t.Folder);
    next.Start();
    EXPECT_EQ(next.Display.FullScreen, !before) << "round " << round;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartUpRunMode,
    ::testing::Values(TRunModeCase{nullptr, std::nullopt, true, true},
                      TRunModeCase{"[Advanced]\nFullScreen=False\n", std::nullopt, false, false},
                      TRunModeCase{"[Advanced]\nFullScreen=False\n", true, true, false},
                      TRunModeCase{"[Advanced]\nFullScreen=True\n", false, false, true},
                      TRunModeCase{nullptr, false, false, true},
                      TRunModeCase{"[Advanced]\nFullScreen=False\n", false, false, false}));

}  // namespace

namespace {

// A copy of the table left by a kill during a save, beside the table and among the replays: gone after
// the next start, the table and the replays themselves kept. A headless check keeps the user's files as
// they are, these too.
TEST(StartUp, RemovesTheTemporaryFilesAKillLeft) {
  for (const bool check : {false, true}) {
    SCOPED_TRACE(check ? "a headless check" : "the game");
    const std::string folder = MakeTempFolder();
    std::string error;
    ASSERT_TRUE(WriteFileAtomic(folder + "scores.dat", "3,ACE,950,37,48\r\n", error)) << error;
    ASSERT_TRUE(fs::create_directory(folder + "replays"));
    const std::vector<std::string> left = {folder + "scores.dat.tmp-Ab3dE9",
                                           folder + "replays/000001_2026-01-01_00-00-00_easy_5.gfreplay.tmp-q1W2e3"};
    for (const std::string& path : left) {
      ASSERT_TRUE(WriteFileAtomic(path, "a complete copy", error)) << error;
      fs::last_write_time(path, fs::last_write_time(path) - std::chrono::hours(1));
    }
    TTestGame t(folder);
    t.Game->KeepUserFiles = check;
    t.Start();
    for (const std::string& path : left) EXPECT_EQ(FileExists(path), check) << path;
    std::string table;
    EXPECT_TRUE(ReadWholeFile(folder + "scores.dat", table));
    EXPECT_EQ(table, "3,ACE,950,37,48\r\n");
    RemoveTree(folder);
  }
}

} // namespace
