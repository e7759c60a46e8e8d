// The score file: its exact bytes, tolerance of damaged lines, and a save that never loses the old table.
#include "scores/score_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/support.h"

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

TScore Entry(int32_t difficulty, std::string name, int32_t points, int32_t lines, int32_t colors) {
  TScore s;
  s.Name = std::move(name);
  s.Points = points;
  s.Lines = lines;
  s.ColorsPercent = colors;
  s.Difficulty = difficulty;
  return s;
}

std::string Slurp(const fs::path& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

void Spill(const fs::path& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary);
  f << bytes;
}

class ScoreFileTest : public testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "glintfall-scores-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    Folder = pattern;
  }
  void TearDown() override { fs::remove_all(Folder); }

  std::string PathOf(const std::string& name) const { return (Folder / name).string(); }

  fs::path Folder;
};

const std::string ValidFile = "3,ZED,12000,80,148\r\n"
                              "2,ACE,950,37,48\r\n"
                              "2,,900,30,0\r\n"
                              "1,two  words ,-5,0,-100\r\n"
                              "0,caf\xe9,2147483647,-2147483648,0\r\n";

TEST(ScoreFormat, WritesFiveFieldsAndCrlfAfterEveryLine) {
  TScoreList list{Entry(2, "ACE", 950, 37, 48), Entry(0, "", -7, 0, -100)};
  EXPECT_EQ(FormatScores(list), "2,ACE,950,37,48\r\n0,,-7,0,-100\r\n");
  EXPECT_EQ(FormatScores({}), "");
}

TEST(ScoreFormat, LeavesOutTheExtraRowButNotAPlayerNamedLikeIt) {
  TScore player = Entry(1, "Last score", 40, 2, 8);
  TScore extra = Entry(2, "Last score", 30, 1, 4);
  extra.IsLastScore = true;
  EXPECT_EQ(FormatScores({player, extra}), "1,Last score,40,2,8\r\n");
}

TEST(ScoreParse, ReadsEveryValidLineInFileOrder) {
  TScoreList list;
  ParseScores(ValidFile, list);
  ASSERT_EQ(list.size(), 5u);
  EXPECT_EQ(list[0], Entry(3, "ZED", 12000, 80, 148));
  EXPECT_EQ(list[1], Entry(2, "ACE", 950, 37, 48));
  EXPECT_EQ(list[2], Entry(2, "", 900, 30, 0));
  EXPECT_EQ(list[3], Entry(1, "two  words ", -5, 0, -100));
  EXPECT_EQ(list[4], Entry(0, "caf\xe9", INT32_MAX, INT32_MIN, 0));
  EXPECT_EQ(FormatScores(list), ValidFile);
}

TEST(ScoreParse, RejectsMalformedLines) {
  const char* bad[] = {
      "",                          // blank
      "2,ACE,950,37",              // four fields
      "2,ACE,950,37,48,5",         // six fields
      "2",                         // one field
      "x,ACE,950,37,48",           // difficulty not a number
      "2,ACE,,37,48",              // empty points
      "2,ACE,950,37,",             // empty colours
      "2,ACE,2147483648,37,48",    // above 32 bits
      "2,ACE,-2147483649,37,48",   // below 32 bits
      "2,ACE,99999999999999999999,37,48",
      "2,ACE, 950,37,48",          // padding
      "2,ACE,950,37,48 ",
      "+2,ACE,950,37,48",          // sign the game never writes
      "2,ACE,9.5,37,48",
      "2,ACE,0x10,37,48",
      "-,ACE,950,37,48",
  };
  for (const char* line : bad) {
    TScore score = Entry(9, "kept", 1, 2, 3);
    EXPECT_FALSE(ParseScoreLine(line, score)) << line;
    EXPECT_EQ(score, Entry(9, "kept", 1, 2, 3)) << line;
  }
}

TEST(ScoreParse, SkipsGarbageLinesAndKeepsTheGoodOnes) {
  const std::string text = "\r\n"s
                           "3,ZED,12000,80,148\r\n"
                           "garbage\r\n"
                           "2,ACE,950,37,48,extra\r\n"
                           "2,BOB,800,30,44\n"           // LF only
                           "2,CY,2147483648,1,1\r\n"
                           "1,DI,700,20,12\r"            // lone CR
                           "\r\n\r\n"
                           "\x00\xff,,,,\r\n"
                           "0,EVE,600,10,0";             // no line end at all
  TScoreList list;
  ParseScores(text, list);
  std::vector<std::string> names;
  for (const TScore& s : list) names.push_back(s.Name);
  ASSERT_EQ(names, (std::vector<std::string>{"ZED", "BOB", "DI", "EVE"}));
  EXPECT_EQ(list.back(), Entry(0, "EVE", 600, 10, 0));
}

TEST_F(ScoreFileTest, LoadEmptiesTheListAndFillsItFromTheFile) {
  Spill(Folder / "scores.dat", "2,ACE,950,37,48\r\n");
  TScoreList list{Entry(1, "stale", 1, 1, 1)};
  EXPECT_TRUE(TScoreFile(PathOf("scores.dat")).LoadScores(list));
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0], Entry(2, "ACE", 950, 37, 48));
}

TEST_F(ScoreFileTest, MissingOrUnreadableFileGivesAnEmptyTable) {
  TScoreList list{Entry(1, "stale", 1, 1, 1)};
  EXPECT_TRUE(TScoreFile(PathOf("scores.dat")).LoadScores(list));
  EXPECT_TRUE(list.empty());

  std::string problem = "old";
  list.push_back(Entry(1, "stale", 1, 1, 1));
  EXPECT_TRUE(TScoreFile(PathOf("scores.dat")).LoadScores(list, problem));
  EXPECT_EQ(problem, "") << "a missing file is no problem";

  fs::create_directory(Folder / "folder.dat");
  list.push_back(Entry(1, "stale", 1, 1, 1));
  EXPECT_TRUE(TScoreFile(PathOf("folder.dat")).LoadScores(list, problem));
  EXPECT_TRUE(list.empty());
  EXPECT_NE(problem.find("folder.dat"), std::string::npos) << problem;
  EXPECT_NE(problem.find("it is a folder"), std::string::npos) << "the cause is named: " << problem;
}

// A table that started empty because the file could not be read must not replace that file.
TEST_F(ScoreFileTest, MergingSaveKeepsAFileThatStillCannotBeRead) {
  fs::create_directory(Folder / "scores.dat");
  Spill(Folder / "scores.dat" / "inside", "kept");
  TScoreList session{Entry(2, "NEW", 500, 20, 30)};
  std::string error;
  EXPECT_FALSE(TScoreFile(PathOf("scores.dat")).MergeAndSaveScores(session, error));
  EXPECT_NE(error.find("scores.dat"), std::string::npos) << error;
  EXPECT_NE(error.find("not saved"), std::string::npos) << error;
  EXPECT_EQ(Slurp(Folder / "scores.dat" / "inside"), "kept");
}

TEST_F(ScoreFileTest, MergingSaveRanksTheSessionIntoTheFileOnceItReads) {
  Spill(Folder / "scores.dat", "2,ACE,950,37,48\r\n1,BOB,10,1,4\r\n");
  // The session played two games: one tops Medium, one misses nothing; its "Last score" row is dropped.
  TScoreList session{Entry(1, "NEW", 500, 20, 30), Entry(2, "LOW", 5, 1, 1)};
  TScore extra = Entry(0, "Last score", 0, 0, 0);
  extra.IsLastScore = true;
  session.push_back(extra);
  std::string error;
  ASSERT_TRUE(TScoreFile(PathOf("scores.dat")).MergeAndSaveScores(session, error)) << error;
  EXPECT_EQ(Slurp(Folder / "scores.dat"), "2,ACE,950,37,48\r\n2,LOW,5,1,1\r\n1,NEW,500,20,30\r\n1,BOB,10,1,4\r\n");
  EXPECT_EQ(session.size(), 4u) << "the game's table is the merged one";
}

TEST_F(ScoreFileTest, LoadThenSaveKeepsAValidFileByteForByte) {
  Spill(Folder / "scores.dat", ValidFile);
  TScoreFile file(PathOf("scores.dat"));
  TScoreList list;
  ASSERT_TRUE(file.LoadScores(list));
  std::string error;
  ASSERT_TRUE(file.SaveScores(list, error)) << error;
  EXPECT_EQ(Slurp(Folder / "scores.dat"), ValidFile);
}

TEST_F(ScoreFileTest, GarbageLinesAreDroppedAtTheNextSave) {
  Spill(Folder / "scores.dat", "2,ACE,950,37,48\r\n\r\nnonsense\r\n1,BOB,10,1,4\r\n");
  TScoreFile file(PathOf("scores.dat"));
  TScoreList list;
  ASSERT_TRUE(file.LoadScores(list));
  std::string error;
  ASSERT_TRUE(file.SaveScores(list, error)) << error;
  EXPECT_EQ(Slurp(Folder / "scores.dat"), "2,ACE,950,37,48\r\n1,BOB,10,1,4\r\n");
}

TEST_F(ScoreFileTest, SaveDropsTheExtraRowAndWritesOneLineFewer) {
  // A player who typed the extra row's caption sits at the bottom; seven Vantor games fill that level
  // and an eighth with no points misses the table.
  TScoreList list{Entry(2, "ACE", 950, 37, 48), Entry(1, "Last score", 40, 2, 8)};
  for (int p = 1; p <= 7; ++p) InsertScore(list, Entry(0, "v", p, 0, 0));
  InsertScore(list, Entry(0, "", 0, 0, 0));
  ASSERT_EQ(list.size(), 10u);
  ASSERT_TRUE(list.back().IsLastScore);

  TScoreFile file(PathOf("scores.dat"));
  std::string error;
  ASSERT_TRUE(file.SaveScores(list, error)) << error;
  EXPECT_EQ(list.size(), 9u);
  TScoreList reread;
  file.LoadScores(reread);
  EXPECT_EQ(reread, list);
  EXPECT_EQ(reread[1], Entry(1, "Last score", 40, 2, 8));
}

TEST_F(ScoreFileTest, EmptyTableLeavesTheFileAsItIs) {
  Spill(Folder / "scores.dat", "old bytes");
  TScoreList list;
  std::string error;
  EXPECT_TRUE(TScoreFile(PathOf("scores.dat")).SaveScores(list, error));
  EXPECT_EQ(Slurp(Folder / "scores.dat"), "old bytes");
  EXPECT_TRUE(TScoreFile(PathOf("none.dat")).SaveScores(list, error));
  EXPECT_FALSE(fs::exists(Folder / "none.dat"));
}

TEST_F(ScoreFileTest, SaveIntoAFolderThatCannotBeWrittenReportsTheFile) {
  // A regular file in place of the folder blocks the write even for root, where permissions do not.
  Spill(Folder / "notafolder", "x");
  std::string path = PathOf("notafolder/scores.dat");
  TScoreList list{Entry(2, "ACE", 950, 37, 48)};
  std::string error;
  EXPECT_FALSE(TScoreFile(path).SaveScores(list, error));
  EXPECT_NE(error.find(path), std::string::npos) << error;
  EXPECT_NE(error.find("Not a directory"), std::string::npos) << error;
  EXPECT_EQ(Slurp(Folder / "notafolder"), "x");
}

TEST_F(ScoreFileTest, FailedSaveKeepsTheOldFile) {
  // The save writes beside the file first; a limit on the size of the files this process may write makes
  // it fail half way, after the new text was built, which is where an in-place write would already have
  // truncated.
  Spill(Folder / "scores.dat", ValidFile);
  TScoreList list{Entry(2, "NEW", 1, 1, 1)};
  std::string error;
  bool saved = true;
  {
    TFileSizeLimit limit(20);
    saved = TScoreFile(PathOf("scores.dat")).SaveScores(list, error);
  }
  EXPECT_FALSE(saved);
  EXPECT_NE(error.find(PathOf("scores.dat")), std::string::npos) << error;
  EXPECT_EQ(Slurp(Folder / "scores.dat"), ValidFile);
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(Folder)) ++entries;
  EXPECT_EQ(entries, 2) << "the temporary file was left";  // the file and its lock
}

// Two copies of the program in one folder, each with the table it read at its start: A enters AAA, B
// enters BBB, A quits, B quits. Every save merges with what is on disk, so no name is lost, and each
// copy's table takes in the other's entries.
TEST_F(ScoreFileTest, TwoCopiesInOneFolderKeepEachOthersEntries) {
  Spill(Folder / "scores.dat", ValidFile);
  const TScoreFile file(PathOf("scores.dat"));
  TScoreList a, b;
  ASSERT_TRUE(file.LoadScores(a));
  ASSERT_TRUE(file.LoadScores(b));
  std::string error;
  InsertScore(a, Entry(2, "AAA", 700, 20, 10));
  TScoreList saved = a;
  ASSERT_TRUE(file.SaveScores(saved, error)) << error;
  InsertScore(b, Entry(1, "BBB", 60, 3, 5));
  saved = b;
  ASSERT_TRUE(file.SaveScores(saved, error)) << error;
  EXPECT_EQ(std::count(saved.begin(), saved.end(), Entry(2, "AAA", 700, 20, 10)), 1);
  saved = a;  // A quits
  ASSERT_TRUE(file.SaveScores(saved, error)) << error;
  saved = b;  // B quits
  ASSERT_TRUE(file.SaveScores(saved, error)) << error;
  TScoreList onDisk;
  ASSERT_TRUE(file.LoadScores(onDisk));
  EXPECT_EQ(std::count(onDisk.begin(), onDisk.end(), Entry(2, "AAA", 700, 20, 10)), 1);
  EXPECT_EQ(std::count(onDisk.begin(), onDisk.end(), Entry(1, "BBB", 60, 3, 5)), 1);
  EXPECT_EQ(onDisk.size(), 7u);
  // Ranked as one table: AAA below the nameless 900 of its level.
  EXPECT_EQ(onDisk[3], Entry(2, "AAA", 700, 20, 10));
  // The file's own entries are all still there.
  TScoreList original;
  ParseScores(ValidFile, original);
  for (const TScore& s : original) EXPECT_EQ(std::count(onDisk.begin(), onDisk.end(), s), 1) << s.Name;
}

// A file that cannot be read when the table is saved (a pipe in its place, say) is left as it is.
TEST_F(ScoreFileTest, SaveLeavesAFileItCannotReadAlone) {
  fs::create_directories(Folder / "scores.dat" / "inside");
  TScoreList list{Entry(2, "NEW", 1, 1, 1)};
  std::string error;
  EXPECT_FALSE(TScoreFile(PathOf("scores.dat")).SaveScores(list, error));
  EXPECT_NE(error.find(PathOf("scores.dat")), std::string::npos) << error;
  EXPECT_TRUE(fs::is_directory(Folder / "scores.dat" / "inside"));
}

} // namespace
