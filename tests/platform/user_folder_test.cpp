// The folder of the configuration and score files: beside the program unless it cannot be written.
#include <gtest/gtest.h>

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

} // namespace
