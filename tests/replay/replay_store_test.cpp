// The replays folder: telling file names, the retention rule (the last games and the best of each
// difficulty), and files of other names left alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/files.h"
#include "replay/replay_store.h"
#include "support/support.h"

namespace {

std::string Name(int day, const char* difficulty, int score) {
  char buf[80];
  std::snprintf(buf, sizeof buf, "2026-01-%02d_10-00-00_%s_%d.gfreplay", day, difficulty, score);
  return buf;
}

bool Contains(const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }

TEST(ReplayStore, FileNameSaysDateDifficultyAndScore) {
  TReplay r;
  r.Date = "2026-12-15 18:30:05";
  r.Result.Score = 12345;
  const struct {
    int Difficulty;
    const char* Name;
  } cases[] = {{1, "2026-12-15_18-30-05_easy_12345.gfreplay"},
               {2, "2026-12-15_18-30-05_medium_12345.gfreplay"},
               {3, "2026-12-15_18-30-05_hard_12345.gfreplay"},
               {0, "2026-12-15_18-30-05_classic_12345.gfreplay"}};
  for (const auto& c : cases) {
    r.Difficulty = c.Difficulty;
    EXPECT_EQ(ReplayFileName(r), c.Name);
  }
}

TEST(ReplayStore, KeepsTheLastTwentyAndTheBestOfEachDifficulty) {
  std::vector<std::string> names;
  // Thirty medium games on days 1..30 with scores that fall, so the best is the oldest; one easy game
  // and one classic game early on; a hard game whose best is its second.
  for (int day = 1; day <= 30; ++day) names.push_back(Name(day, "medium", 1000 - day));
  names.push_back(Name(2, "easy", 5));
  names.push_back(Name(3, "classic", 7));
  names.push_back(Name(4, "hard", 10));
  names.push_back(Name(5, "hard", 90));
  names.push_back("my best game.gfreplay");
  names.push_back("2026-01-01_10-00-00_nightmare_1.gfreplay");
  const std::vector<std::string> drop = ReplaysToDrop(names);
  // 34 of this program's names, the 20 newest kept; of the 14 older ones the best medium (day 1), the
  // only easy, the only classic and the best hard stay.
  EXPECT_EQ(drop.size(), 10u);
  for (const char* kept : {"medium_999", "easy_5", "classic_7", "hard_90"})
    EXPECT_FALSE(std::any_of(drop.begin(), drop.end(), [&](const std::string& n) { return n.find(kept) != std::string::npos; }))
        << kept;
  EXPECT_TRUE(Contains(drop, Name(4, "hard", 10)));
  EXPECT_TRUE(Contains(drop, Name(2, "medium", 998)));
  for (int day = 11; day <= 30; ++day) EXPECT_FALSE(Contains(drop, Name(day, "medium", 1000 - day))) << day;
  EXPECT_FALSE(Contains(drop, "my best game.gfreplay"));
  EXPECT_FALSE(Contains(drop, "2026-01-01_10-00-00_nightmare_1.gfreplay"));
}

TEST(ReplayStore, FewGamesAreAllKept) { EXPECT_TRUE(ReplaysToDrop({Name(1, "easy", 1), Name(2, "easy", 2)}).empty()); }

TEST(ReplayStore, SavingPrunesTheFolderAndFindsTheLatest) {
  const std::string folder = MakeTempFolder() + "replays/";
  TReplay r;
  r.Difficulty = 2;
  std::string path, error;
  for (int day = 1; day <= 22; ++day) {
    char date[40];
    std::snprintf(date, sizeof date, "2026-02-%02d 09:00:00", day);
    r.Date = date;
    r.Result.Score = day == 1 ? 100000 : day;
    ASSERT_TRUE(SaveReplay(folder, r, path, error)) << error;
    EXPECT_TRUE(FileExists(path));
  }
  // The same second twice keeps both.
  std::string second;
  ASSERT_TRUE(SaveReplay(folder, r, second, error)) << error;
  EXPECT_NE(second, path);
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder)) files += e.path().extension() == ".gfreplay";
  EXPECT_EQ(files, 21);  // the twenty newest and the best, day 1
  EXPECT_TRUE(FileExists(folder + "000001_2026-02-01_09-00-00_medium_100000.gfreplay"));
  EXPECT_FALSE(FileExists(folder + "000002_2026-02-02_09-00-00_medium_2.gfreplay"));
  EXPECT_FALSE(FileExists(folder + "000003_2026-02-03_09-00-00_medium_3.gfreplay"));
  EXPECT_TRUE(FileExists(folder + "000004_2026-02-04_09-00-00_medium_4.gfreplay"));
  EXPECT_EQ(LatestReplay(folder), second);
  RemoveTree(folder.substr(0, folder.size() - 8));
}

// The clock goes back (a time zone, a wrong clock set right): games saved after it still count as the
// newest. They are kept, and the latest is the last one saved.
TEST(ReplayStore, TheNewestStayWhenTheClockGoesBack) {
  const std::string base = MakeTempFolder(), folder = base + "replays/";
  TReplay r;
  r.Difficulty = 2;
  std::string path, error;
  std::vector<std::string> saved;
  for (int i = 0; i < 30; ++i) {
    char date[40];
    // Ten games in December, then the clock stands a year earlier and runs on from there.
    std::snprintf(date, sizeof date, "%04d-%02d-01 09:00:00", i < 10 ? 2026 : 2025, i < 10 ? 12 : 1 + (i - 10) % 12);
    r.Date = date;
    r.Result.Score = i == 0 ? 100000 : i;
    ASSERT_TRUE(SaveReplay(folder, r, path, error)) << error;
    saved.push_back(path);
    EXPECT_TRUE(FileExists(path)) << "saved and dropped at once: " << path;
    EXPECT_EQ(LatestReplay(folder), path);
  }
  for (int i = 10; i < 30; ++i) EXPECT_TRUE(FileExists(saved[static_cast<size_t>(i)])) << i;
  EXPECT_TRUE(FileExists(saved[0]));  // the best
  for (int i = 1; i < 10; ++i) EXPECT_FALSE(FileExists(saved[static_cast<size_t>(i)])) << i;
  RemoveTree(base);
}

// A file planted under the highest number the names hold: the next games still get numbers the names
// read, stay the newest and keep the folder pruned, and the planted game keeps its place among them.
TEST(ReplayStore, AnOrderNumberAtItsLimitDoesNotStopTheRotation) {
  const std::string base = MakeTempFolder(), folder = base + "replays/";
  ASSERT_TRUE(std::filesystem::create_directories(folder));
  const std::string planted = "999999999999_2026-01-01_00-00-00_hard_18163.gfreplay";
  TReplay r;
  r.Difficulty = 2;
  r.Date = "2026-12-01 09:00:00";
  std::string path, error;
  ASSERT_TRUE(SaveReplay(folder, r, path, error)) << error;
  std::filesystem::rename(path, folder + planted);
  for (int i = 0; i < 25; ++i) {
    r.Result.Score = i;
    ASSERT_TRUE(SaveReplay(folder, r, path, error)) << error;
    const std::string name = path.substr(folder.size());
    EXPECT_LE(name.find('_'), 12u) << name;
    EXPECT_EQ(LatestReplay(folder), path);
  }
  size_t files = 0, plantedKept = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    ++files;
    plantedKept += e.path().filename().string().ends_with("_2026-01-01_00-00-00_hard_18163.gfreplay");
  }
  // The last twenty (medium's best among them) and the planted game, the best of hard.
  EXPECT_EQ(files, 21u);
  EXPECT_EQ(plantedKept, 1u);
  RemoveTree(base);
}

// Files named before there were numbers count as older than any numbered one, in their dates' order.
TEST(ReplayStore, UnnumberedFilesAreOlderThanNumberedOnes) {
  std::vector<std::string> names;
  for (int day = 1; day <= 21; ++day) names.push_back(Name(day, "easy", 10));
  names.push_back("000001_2025-01-01_10-00-00_easy_10.gfreplay");
  const std::vector<std::string> drop = ReplaysToDrop(names);
  EXPECT_EQ(drop.size(), 1u);
  EXPECT_TRUE(Contains(drop, Name(2, "easy", 10)));  // day 1 is the best (the first of equal scores)
}

} // namespace
