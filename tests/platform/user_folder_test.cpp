// The folder of the configuration and score files: beside the program unless it cannot be written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/files.h"
#include "platform/user_folder.h"
#include "support/support.h"

namespace {

TEST(UserFolder, WritableProgramFolderKeepsTheFilesBesideTheProgram) {
  const std::string app = MakeTempFolder(), user = MakeTempFolder();
  EXPECT_TRUE(FolderWritable(app));
  EXPECT_EQ(ChooseUserFolder(app, true, user, "glintfall.ini"), app);
  EXPECT_FALSE(FileExists(user + "glintfall.ini"));
  RemoveTree(app);
  RemoveTree(user);
}

TEST(UserFolder, UnwritableProgramFolderMovesToTheUserFolderAndSeedsTheConfiguration) {
  // A "folder" that is a regular file can never be written into, whoever runs the test.
  const std::string base = MakeTempFolder(), user = MakeTempFolder();
  const std::string app = base + "notafolder/";
  std::ofstream(base + "notafolder") << "x";
  EXPECT_FALSE(FolderWritable(app));
  EXPECT_EQ(ChooseUserFolder(app, false, user, "glintfall.ini"), user);
  RemoveTree(base);
  RemoveTree(user);
}

TEST(UserFolder, SeedCopiesTheProgramsConfigurationOnceAndNeverOverwrites) {
  const std::string app = MakeTempFolder(), user = MakeTempFolder();
  std::ofstream(app + "glintfall.ini") << "[Display]\nSkin=HighContrast\n";
  EXPECT_EQ(ChooseUserFolder(app, false, user, "glintfall.ini"), user);
  std::string text;
  ASSERT_TRUE(ReadWholeFile(user + "glintfall.ini", text));
  EXPECT_EQ(text, "[Display]\nSkin=HighContrast\n");
  std::ofstream(user + "glintfall.ini") << "[Display]\nSkin=Default\n";
  ChooseUserFolder(app, false, user, "glintfall.ini");
  ASSERT_TRUE(ReadWholeFile(user + "glintfall.ini", text));
  EXPECT_EQ(text, "[Display]\nSkin=Default\n");
  RemoveTree(app);
  RemoveTree(user);
}

TEST(UserFolder, NoUserFolderFallsBackToTheProgramFolder) {
  EXPECT_EQ(ChooseUserFolder("/proc/", false, "", "glintfall.ini"), "/proc/");
}

// A probe file left behind by a copy that was killed (or planted) does not make the folder look
// read-only: every probe has a fresh name, and none is left.
TEST(UserFolder, AStaleProbeFileDoesNotMakeTheFolderReadOnly) {
  const std::string app = MakeTempFolder();
  std::ofstream(app + ".glintfall-write-probe") << "stale";
  EXPECT_TRUE(FolderWritable(app));
  int entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(app)) ++entries;
  EXPECT_EQ(entries, 1);
  RemoveTree(app);
}

// Neither folder can be written: the program folder's configuration is read where it is, not lost.
TEST(UserFolder, NeitherFolderWritableReadsTheConfigurationInPlace) {
  const std::string app = MakeTempFolder(), base = MakeTempFolder();
  std::ofstream(app + "glintfall.ini") << "[Display]\nSkin=HighContrast\n";
  std::ofstream(base + "notafolder") << "x";
  EXPECT_EQ(ChooseUserFolder(app, false, base + "notafolder/", "glintfall.ini"), app);
  // A user folder that already holds its own configuration stays the one used.
  const std::string user = MakeTempFolder();
  std::ofstream(user + "glintfall.ini") << "[Display]\nSkin=Default\n";
  EXPECT_EQ(ChooseUserFolder(app, false, user, "glintfall.ini"), user);
  RemoveTree(app);
  RemoveTree(base);
  RemoveTree(user);
}

// The data folder follows the base-directory rules: an empty or relative XDG_DATA_HOME is ignored.
TEST(UserFolder, OnlyAnAbsoluteDataHomeIsTaken) {
  struct TCase {
    const char* Xdg;
    const char* Home;
    const char* Folder;
  } cases[] = {
      {"/data", "/home/u", "/data/glintfall/Glintfall/"},
      {"/data/", "/home/u", "/data/glintfall/Glintfall/"},
      {"", "/home/u", "/home/u/.local/share/glintfall/Glintfall/"},
      {"relative/dir", "/home/u", "/home/u/.local/share/glintfall/Glintfall/"},
      {nullptr, "/home/u", "/home/u/.local/share/glintfall/Glintfall/"},
      {"", "", ""},
      {nullptr, "home", ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Xdg ? c.Xdg : "(unset)") + " / " + c.Home);
    EXPECT_EQ(UserDataFolderOf(c.Xdg, c.Home), c.Folder);
  }
}

// Made from the environment: an empty XDG_DATA_HOME neither writes at the root nor fails.
TEST(UserFolder, AnEmptyDataHomeMakesTheFolderUnderHome) {
  const std::string home = MakeTempFolder();
  const char* oldHome = std::getenv("HOME");
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  const std::string savedHome = oldHome ? oldHome : "", savedXdg = oldXdg ? oldXdg : "";
  ::setenv("HOME", home.substr(0, home.size() - 1).c_str(), 1);
  ::setenv("XDG_DATA_HOME", "", 1);
  const std::string made = MakeUserDataFolder();
  EXPECT_EQ(made, home + ".local/share/glintfall/Glintfall/");
  EXPECT_TRUE(FolderExists(made));
  if (oldHome) ::setenv("HOME", savedHome.c_str(), 1); else ::unsetenv("HOME");
  if (oldXdg) ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1); else ::unsetenv("XDG_DATA_HOME");
  RemoveTree(home);
}

} // namespace
