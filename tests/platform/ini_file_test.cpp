// Tests of TIniFile: case-insensitive reads, integer conversion, line-preserving writes, batched updates
// and failed writes that leave the file alone.
#include "platform/ini_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/support.h"

namespace {

// Runs TIniFile against real files in a temporary folder made anew for each test. Put lays down
// the exact bytes, the object under test reads or writes, and Get returns the bytes for
// comparison, so blank lines, line endings and comments count too. An object keeps what it parsed,
// so tests that replace the file between cases construct a new TIniFile each time. Writes go to
// disk at once unless BeginUpdate was called, in which case they are collected until EndUpdate.
// The failure tests check that a refused or broken write leaves the old file whole.
class IniFileTest : public testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "inifile-XXXXXX").string();
    // mkdtemp writes the real name over the X's in this buffer, which is why the pattern is a
    // modifiable string and is copied to Folder only afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    Folder = pattern;
    Path = Folder + "/glintfall.ini";
  }
  void TearDown() override {
    ::chmod(Path.c_str(), 0644);
    std::filesystem::remove_all(Folder);
  }

  // Replaces the whole file. The stream is a temporary, closed at the end of the statement, so the
  // text is on disk before the next line runs. Binary mode keeps carriage returns as given.
  void Put(const std::string& text) const { std::ofstream(Path, std::ios::binary) << text; }
  // A missing file gives an empty string, so where that difference matters the tests ask whether
  // the file exists.
  std::string Get() const {
    std::ifstream f(Path, std::ios::binary);
    std::ostringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }

  std::string Folder;
  std::string Path;
};

TEST_F(IniFileTest, MissingFileGivesDefaultsAndIsNotCreated) {
  TIniFile ini(Path);
  EXPECT_EQ(ini.ReadString("Display", "Skin", "default"), "default");
  EXPECT_EQ(ini.ReadInteger("GamePlay", "Prefill", 7), 7);
  EXPECT_FALSE(std::filesystem::exists(Path));
}

// An Expected of "def" means that nothing was found, since that is the default passed to the read.
struct TReadCase {
  const char* Name;
  const char* Text;
  const char* Section;
  const char* Key;
  const char* Expected;
};

TEST_F(IniFileTest, ReadsMatchSectionsAndKeysLikeProfileFiles) {
  // Names match without regard to case or outer blanks, one matching pair of quotes is taken off a
  // value, the first of repeated keys wins, and blocks of the same section are searched together.
  // A key that is present but empty gives the empty string, not the default.
  const TReadCase cases[] = {
      {"exact", "[Display]\nSkin=Fancy\n", "Display", "Skin", "Fancy"},
      {"section case", "[DISPLAY]\nSkin=Fancy\n", "display", "Skin", "Fancy"},
      {"key case", "[Display]\nsKIN=Fancy\n", "Display", "SKIN", "Fancy"},
      {"blanks around", "[ Display ]\n  Skin  =  Fancy Skin \t\n", "Display", "Skin", "Fancy Skin"},
      {"crlf", "[Display]\r\nSkin=Fancy\r\n", "Display", "Skin", "Fancy"},
      {"bom", "\xEF\xBB\xBF[Display]\nSkin=Fancy\n", "Display", "Skin", "Fancy"},
      {"double quotes", "[Display]\nSkin=\"My Skin\"\n", "Display", "Skin", "My Skin"},
      {"single quotes", "[Display]\nSkin='My Skin'\n", "Display", "Skin", "My Skin"},
      {"unmatched quotes", "[Display]\nSkin=\"My Skin'\n", "Display", "Skin", "\"My Skin'"},
      {"empty value", "[Display]\nSkin=\n", "Display", "Skin", ""},
      {"first of repeated keys", "[Display]\nSkin=one\nSKIN=two\n", "Display", "Skin", "one"},
      {"repeated section", "[Display]\nA=1\n[Sound]\nB=2\n[display]\nSkin=late\n", "Display", "Skin", "late"},
      {"other section", "[Sound]\nSkin=Fancy\n", "Display", "Skin", "def"},
      {"semicolon comment", "[Display]\n;Skin=Fancy\n", "Display", "Skin", "def"},
      {"hash comment", "[Display]\n  # Skin=Fancy\n", "Display", "Skin", "def"},
      {"under a broken header", "[Display\nSkin=Fancy\n", "Display", "Skin", "def"},
      {"missing key", "[Display]\nOther=1\n", "Display", "Skin", "def"},
      {"value with equals", "[Display]\nSkin=a=b\n", "Display", "Skin", "a=b"},
  };
  for (const TReadCase& c : cases) {
    Put(c.Text);
    EXPECT_EQ(TIniFile(Path).ReadString(c.Section, c.Key, "def"), c.Expected) << c.Name;
  }
}

TEST_F(IniFileTest, ReadIntegerTakesOnlyWholeDecimalNumbers) {
  // The default of -99 marks a refused text. Blanks and quotes are gone before conversion, leading
  // zeros stay decimal, and 2147483648, one past the 32-bit range, is refused rather than wrapped.
  // The smallest value is spelled as a subtraction because 2147483648 does not fit an int literal.
  const std::pair<const char*, int32_t> cases[] = {
      {"30", 30},          {"-5", -5},          {"+7", 7},          {"  12  ", 12},
      {"\"42\"", 42},      {"007", 7},          {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},         {"2147483648", -99}, {"12abc", -99},
      {"abc", -99},        {"", -99},           {"1.5", -99},       {"0x10", -99},
      {"+-5", -99},        {"--5", -99},        {"++5", -99},       {"+", -99},
      {"-", -99},          {"1 2", -99},
  };
  for (const auto& [text, expected] : cases) {
    Put(std::string("[GamePlay]\nPrefill=") + text + "\n");
    EXPECT_EQ(TIniFile(Path).ReadInteger("GamePlay", "Prefill", -99), expected) << "value \"" << text << "\"";
  }
}

// After is the complete file expected, not just the changed line.
struct TWriteCase {
  const char* Name;
  const char* Before; // nullptr: no file
  const char* Section;
  const char* Key;
  const char* Value;
  const char* After;
};

TEST_F(IniFileTest, WriteChangesOnlyItsKey) {
  // A rewritten line keeps the file's spelling of the key but loses the blanks around it: "
  // PREFILL = 10" becomes "PREFILL=30". A new key goes after the last key in the section's first
  // block, and a new section goes to the end, set off by one blank line. An added line takes the
  // file's own line ending.
  const TWriteCase cases[] = {
      {"creates the file", nullptr, "GamePlay", "Prefill", "30", "[GamePlay]\nPrefill=30\n"},
      {"rewrites the key's line and keeps the rest",
       "; head\n[GamePlay]\nDifficulty=Hard\nPrefill = 10\nUnknown=1\n; tail\n", "GamePlay", "Prefill", "30",
       "; head\n[GamePlay]\nDifficulty=Hard\nPrefill=30\nUnknown=1\n; tail\n"},
      {"matches section and key without case", "[gameplay]\n  PREFILL = 10\n", "GamePlay", "Prefill", "30",
       "[gameplay]\nPREFILL=30\n"},
      {"adds after the section's last key", "[GamePlay]\nA=1\n\n; about display\n[Display]\nSkin=x\n",
       "GamePlay", "B", "2", "[GamePlay]\nA=1\nB=2\n\n; about display\n[Display]\nSkin=x\n"},
      {"adds under a bare header", "[Display]\n;Skin=old\n", "Display", "Skin", "new",
       "[Display]\nSkin=new\n;Skin=old\n"},
      {"adds to a last line without a break", "[GamePlay]", "GamePlay", "B", "2", "[GamePlay]\nB=2\n"},
      {"appends a new section", "[Display]\nSkin=x\n", "Sound", "SoundSet", "y",
       "[Display]\nSkin=x\n\n[Sound]\nSoundSet=y\n"},
      {"appends after a last line without a break", "[Display]\nSkin=x", "Sound", "SoundSet", "y",
       "[Display]\nSkin=x\n\n[Sound]\nSoundSet=y\n"},
      {"appends after a blank line without another", "; only a comment\n\n", "Sound", "SoundSet", "y",
       "; only a comment\n\n[Sound]\nSoundSet=y\n"},
      {"keeps crlf", "[Display]\r\nSkin=x\r\n", "Display", "Mode", "y", "[Display]\r\nSkin=x\r\nMode=y\r\n"},
      {"rewrites only the first of repeated keys", "[Display]\nSkin=one\nSkin=two\n", "Display", "Skin", "z",
       "[Display]\nSkin=z\nSkin=two\n"},
      {"finds the key in a repeated section", "[Display]\nA=1\n[Sound]\n[DISPLAY]\nSkin=x\n", "Display",
       "Skin", "z", "[Display]\nA=1\n[Sound]\n[DISPLAY]\nSkin=z\n"},
      {"adds to the first block of a repeated section", "[Display]\nA=1\n[Sound]\n[Display]\nB=2\n",
       "Display", "C", "3", "[Display]\nA=1\nC=3\n[Sound]\n[Display]\nB=2\n"},
      {"ignores a key under a broken header", "[Display\nSkin=x\n", "Display", "Skin", "y",
       "[Display\nSkin=x\n\n[Display]\nSkin=y\n"},
      {"keeps lines that are no entries", "[Display]\nweird line\nSkin=x\n", "Display", "Skin", "y",
       "[Display]\nweird line\nSkin=y\n"},
      {"keeps the byte-order mark", "\xEF\xBB\xBF[Display]\nSkin=x\n", "Display", "Skin", "y",
       "\xEF\xBB\xBF[Display]\nSkin=y\n"},
      {"writes blanks inside a value", "[Display]\nSkin=x\n", "Display", "Skin", "My Skin",
       "[Display]\nSkin=My Skin\n"},
  };
  for (const TWriteCase& c : cases) {
    // The previous case's file has to go, because a case without a Before text starts with no file
    // at all, not an empty one.
    std::filesystem::remove(Path);
    if (c.Before) Put(c.Before);
    TIniFile ini(Path);
    ASSERT_TRUE(ini.WriteString(c.Section, c.Key, c.Value)) << c.Name << ": " << ini.LastError();
    EXPECT_EQ(Get(), c.After) << c.Name;
    // What was written must be what a read finds.
    EXPECT_EQ(TIniFile(Path).ReadString(c.Section, c.Key, "def"), c.Value) << c.Name;
  }
}

TEST_F(IniFileTest, WriteIntegerWritesDecimalText) {
  TIniFile ini(Path);
  ASSERT_TRUE(ini.WriteInteger("GamePlay", "StartingSpeed", -12));
  // A second write through the same object builds on the first: the key joins the existing section
  // instead of opening another.
  ASSERT_TRUE(ini.WriteInteger("GamePlay", "Prefill", 80));
  EXPECT_EQ(Get(), "[GamePlay]\nStartingSpeed=-12\nPrefill=80\n");
  EXPECT_EQ(ini.ReadInteger("GamePlay", "StartingSpeed", 0), -12);
}

TEST_F(IniFileTest, RefusesEntriesThatWouldNotReadBack) {
  const std::string before = "[Display]\nSkin=x\n";
  // Each entry would come back as something else: a bracket closes the header early, outer blanks
  // are trimmed on reading, an equals sign splits the key, a leading semicolon makes a comment,
  // and a line break starts a new line.
  const std::array<std::array<const char*, 3>, 9> cases = {{
      {"", "Skin", "y"},
      {"Dis]play", "Skin", "y"},
      {" Display", "Skin", "y"},
      {"Display", "", "y"},
      {"Display", "Sk=in", "y"},
      {"Display", ";Skin", "y"},
      {"Display", "Skin ", "y"},
      {"Display", "Skin", "two\nlines"},
      {"Display", "Skin", "carriage\rreturn"},
  }};
  for (const auto& [section, key, value] : cases) {
    Put(before);
    TIniFile ini(Path);
    EXPECT_FALSE(ini.WriteString(section, key, value)) << section << "/" << key;
    EXPECT_EQ(Get(), before) << section << "/" << key;
    // Searching backwards from position 0 can match only at the start, so this checks the prefix
    // and leaves the reason after it open.
    EXPECT_EQ(ini.LastError().rfind("Unable to write to " + Path + ": ", 0), 0u) << ini.LastError();
  }
}

TEST_F(IniFileTest, UpdateWritesCollectedWritesInOneReplacement) {
  TIniFile ini(Path);
  ini.BeginUpdate();
  ASSERT_TRUE(ini.WriteString("GamePlay", "GameStyle", "Normal"));
  ASSERT_TRUE(ini.WriteString("Display", "Skin", "Neon"));
  ASSERT_TRUE(ini.WriteInteger("GamePlay", "Prefill", 30));
  // Collected writes stay in memory, so even a file that does not exist yet is not created before
  // EndUpdate.
  EXPECT_FALSE(std::filesystem::exists(Path));
  // Reads during an update already see the collected writes, with the usual matching without case.
  EXPECT_EQ(ini.ReadString("display", "skin", "def"), "Neon");
  ASSERT_TRUE(ini.EndUpdate()) << ini.LastError();
  // Prefill was written after Skin but still lands in the GamePlay block opened by the first
  // write.
  EXPECT_EQ(Get(), "[GamePlay]\nGameStyle=Normal\nPrefill=30\n\n[Display]\nSkin=Neon\n");
}

TEST_F(IniFileTest, UpdateWithoutWritesCreatesNoFile) {
  TIniFile ini(Path);
  ini.BeginUpdate();
  // Ending an update that collected nothing counts as success and must not leave an empty file
  // behind.
  EXPECT_TRUE(ini.EndUpdate());
  EXPECT_FALSE(std::filesystem::exists(Path));
}

TEST_F(IniFileTest, UpdateWithARefusedWriteWritesNothing) {
  const std::string before = "[GamePlay]\nPrefill=10\n";
  Put(before);
  TIniFile ini(Path);
  ini.BeginUpdate();
  // Accepted for now, but dropped later along with the rest of the update.
  EXPECT_TRUE(ini.WriteInteger("GamePlay", "Prefill", 30));
  EXPECT_FALSE(ini.WriteString("Display", "Skin", "bad\nvalue"));
  // This entry is valid, yet it fails because the refusal before it has already spoiled the
  // update.
  EXPECT_FALSE(ini.WriteString("Display", "Skin", "good"));
  EXPECT_FALSE(ini.EndUpdate());
  EXPECT_EQ(Get(), before);
  // The message is still the one from the first refusal, not replaced by the later failures.
  EXPECT_NE(ini.LastError().find("line break"), std::string::npos) << ini.LastError();
}

// The replacement is written beside the file and renamed over it; a folder standing where that
// temporary file goes makes the replacement fail even for a privileged user.
TEST_F(IniFileTest, FailedReplacementKeepsTheOldFile) {
  const std::string before = "; mine\n[GamePlay]\nPrefill=10\n";
  Put(before);
  TIniFile ini(Path);
  {
    // No new text can be written in full.
    TFileSizeLimit limit(before.size() - 1);
    // 30 has as many digits as 10, so the new text is as long as the old one and misses the limit
    // by a single byte.
    EXPECT_FALSE(ini.WriteInteger("GamePlay", "Prefill", 30));
    EXPECT_EQ(ini.LastError(), "Unable to write to " + Path + ": File too large");
    ini.BeginUpdate();
    // Inside an update a write is only collected, so it succeeds here and the size limit shows up
    // at EndUpdate.
    EXPECT_TRUE(ini.WriteInteger("GamePlay", "Prefill", 40));
    EXPECT_FALSE(ini.EndUpdate());
  }
  EXPECT_EQ(Get(), before);
  // Nothing of the failed writes is left beside the file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder), std::filesystem::directory_iterator()), 1);
  // The failed values must not linger in the object either: it reads 10 again, not 30 or 40.
  EXPECT_EQ(ini.ReadInteger("GamePlay", "Prefill", 0), 10);
}

TEST_F(IniFileTest, MissingFolderReportsFileAndReason) {
  // The writer does not create missing folders; it reports the full path and the system's reason.
  std::string path = Folder + "/no such folder/glintfall.ini";
  TIniFile ini(path);
  EXPECT_FALSE(ini.WriteString("Display", "Skin", "x"));
  EXPECT_EQ(ini.LastError(), "Unable to write to " + path + ": No such file or directory");
}

TEST_F(IniFileTest, UnreadableFileIsNeverReplaced) {
  // A privileged user could read the file whatever its mode, so the refusal would never come.
  if (::geteuid() == 0) GTEST_SKIP() << "file permissions do not bind a privileged user";
  const std::string before = "[GamePlay]\nPrefill=10\n";
  Put(before);
  ::chmod(Path.c_str(), 0200);
  TIniFile ini(Path);
  EXPECT_FALSE(ini.WriteInteger("GamePlay", "Prefill", 30));
  // A file that exists but can't be read must not be taken for a missing one, or the write would
  // replace all its settings with a single key.
  EXPECT_EQ(ini.LastError(), "Unable to write to " + Path + ": the file cannot be read");
  ::chmod(Path.c_str(), 0644);
  EXPECT_EQ(Get(), before);
}

// A configuration file of megabytes is damaged or something else: it is refused with a message naming
// it, its keys read as their defaults, and a write leaves it as it is.
TEST_F(IniFileTest, AFileBeyondASaneSizeIsRefusedAndKept) {
  std::string text = "[Display]\nSkin=HighContrast\n";
  // The padding forms one long comment line after valid entries, so the size is the only ground
  // for refusing the file.
  text.resize(TIniFile::MaxIniBytes + 1, ';');
  Put(text);
  TIniFile ini(Path);
  // The Skin line near the start is well formed, but none of a refused file is used.
  EXPECT_EQ(ini.ReadString("Display", "Skin", "default"), "default");
  EXPECT_NE(ini.ReadProblem().find(Path), std::string::npos) << ini.ReadProblem();
  EXPECT_NE(ini.ReadProblem().find("larger than"), std::string::npos) << ini.ReadProblem();
  // Writing rebuilds the file from what was read, so after a refused read it has to fail or the
  // contents would be lost.
  EXPECT_FALSE(ini.WriteString("Display", "Skin", "Default"));
  EXPECT_EQ(Get(), text);
  // A file at the limit is still read.
  text.resize(TIniFile::MaxIniBytes);
  Put(text);
  // A new object, so that the result comes from the file now cut to exactly the limit.
  TIniFile atLimit(Path);
  EXPECT_EQ(atLimit.ReadString("Display", "Skin", "default"), "HighContrast");
  EXPECT_EQ(atLimit.ReadProblem(), "");
}

// Reads parse the file once: a file that changes behind the object's back is not read again for every
// key (a large file took seconds a key); the object's own writes are seen at once.
TEST_F(IniFileTest, ReadsParseTheFileOnce) {
  Put("[Display]\nSkin=First\n[Sound]\nSoundSet=Soft\n");
  TIniFile ini(Path);
  EXPECT_EQ(ini.ReadString("Display", "Skin", ""), "First");
  // Changes the file without the object's knowledge: it goes on answering from its first parse,
  // even for the Sound section that is no longer on disk.
  Put("[Display]\nSkin=Second\n");
  EXPECT_EQ(ini.ReadString("Display", "Skin", ""), "First");
  EXPECT_EQ(ini.ReadString("Sound", "SoundSet", ""), "Soft");
  // A write starts from the file as it stands now, not from the earlier parse. The Sound section
  // removed above therefore does not come back, and the next read of SoundSet falls to its
  // default.
  ASSERT_TRUE(ini.WriteString("Display", "Skin", "Third"));
  EXPECT_EQ(ini.ReadString("Display", "Skin", ""), "Third");
  EXPECT_EQ(ini.ReadString("Sound", "SoundSet", "none"), "none");
  ini.BeginUpdate();
  ini.WriteString("Sound", "SoundSet", "Loud");
  EXPECT_EQ(ini.ReadString("Sound", "SoundSet", ""), "Loud");
  EXPECT_TRUE(ini.EndUpdate());
  // Read through a new object, which has no kept parse, to show that the update reached the disk.
  EXPECT_EQ(TIniFile(Path).ReadString("Sound", "SoundSet", ""), "Loud");
}

} // namespace
