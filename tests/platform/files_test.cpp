// The files the program reads and writes: only regular files are read, and never waited on; a write goes
// through a temporary file of a fresh name, so nothing planted beside the file is written through; paths
// are taken as given.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>

#include "platform/files.h"
#include "platform/ini_file.h"
#include "platform/wave_list.h"
#include "scores/score_file.h"
#include "support/support.h"

namespace {

namespace fs = std::filesystem;

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs read and gives its message, or "hung" when it had not come back after three seconds; a reader
// blocked on the pipe is then let go by a writer that opens and closes it, so the test ends either way.
std::string RunWithin(const std::string& pipe, const std::function<std::string()>& read) {
  auto done = std::async(std::launch::async, read);
  if (done.wait_for(std::chrono::seconds(3)) == std::future_status::ready) return done.get();
  for (int i = 0; i < 100 && done.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready; ++i) {
    const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
  }
  done.get();
  return "hung";
}

// A pipe, or a link to a device, where the program expects one of its files: each reader refuses it at
// once and says which file and why.
TEST(FilesInPlace, PipesAndDevicesAreRefusedWithoutWaiting) {
  const std::string folder = MakeTempFolder();
  const std::string pipe = folder + "waiting";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  fs::create_symlink("/dev/null", folder + "device");
  struct TReader {
    const char* Name;
    std::function<std::string(const std::string&)> Read;  // empty when the file was read
  };
  const TReader readers[] = {
      {"whole file",
       [](const std::string& path) {
         std::string text, error;
         return ReadWholeFile(path, text, error) ? std::string() : error;
       }},
      {"configuration file",
       [](const std::string& path) {
         TIniFile ini(path);
         EXPECT_EQ(ini.ReadString("Display", "Skin", "def"), "def");
         return ini.ReadProblem();
       }},
      {"score file",
       [](const std::string& path) {
         TScoreList list;
         std::string problem;
         TScoreFile(path).LoadScores(list, problem);
         return problem;
       }},
      {"sound effect",
       [](const std::string& path) {
         TWaveList list;
         std::string error;
         return list.LoadFromFile(list.Add("blast"), path, error) ? std::string() : error;
       }},
      {"music loop",
       [](const std::string& path) {
         TWaveList list;
         std::string error;
         return list.LoadFromFile(list.Add("loop0", true), path, error) ? std::string() : error;
       }},
  };
  for (const std::string& path : {pipe, folder + "device"})
    for (const TReader& r : readers) {
      SCOPED_TRACE(path + ", " + r.Name);
      const std::string said = RunWithin(pipe, [&] { return r.Read(path); });
      EXPECT_NE(said, "hung");
      EXPECT_NE(said.find("not a regular file"), std::string::npos) << said;
    }
  RemoveTree(folder);
}

// A link planted at the name a writer once used for its temporary file: the write neither goes through
// it nor turns the file into a link.
TEST(FilesInPlace, WritersNeverFollowAPlantedTemporaryLink) {
  struct TWriter {
    const char* Name;
    const char* File;
    std::function<bool(const std::string&)> Write;
  };
  const TWriter writers[] = {
      {"atomic write", "data.txt",
       [](const std::string& path) {
         std::string error;
         return WriteFileAtomic(path, "new text", error);
       }},
      {"configuration file", "glintfall.ini",
       [](const std::string& path) { return TIniFile(path).WriteString("Display", "Skin", "Default"); }},
      {"score file", "scores.dat",
       [](const std::string& path) {
         TScoreList list{{"AAA", 100, 1, 0, 2}};
         std::string error;
         return TScoreFile(path).SaveScores(list, error);
       }},
  };
  for (const TWriter& w : writers) {
    SCOPED_TRACE(w.Name);
    const std::string folder = MakeTempFolder();
    const std::string victim = folder + "elsewhere.txt";
    std::ofstream(victim) << "not yours";
    const std::string target = folder + w.File;
    fs::create_symlink(victim, target + ".tmp");
    EXPECT_TRUE(w.Write(target));
    EXPECT_EQ(Slurp(victim), "not yours");
    EXPECT_FALSE(fs::is_symlink(target));
    EXPECT_TRUE(fs::is_regular_file(target));
    EXPECT_TRUE(fs::is_symlink(target + ".tmp"));
    // Nothing of the write is left beside the file.
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder)) ++entries;
    EXPECT_EQ(entries, 3 + (std::string(w.File) == "scores.dat" ? 1 : 0));  // with the score file's lock
    RemoveTree(folder);
  }
}

// A backslash is part of a name: a path is never read as another one.
TEST(FilesInPlace, ABackslashIsPartOfTheName) {
  const std::string folder = MakeTempFolder();
  fs::create_directories(folder + "a");
  std::ofstream(folder + "a/b.gfreplay") << "other";
  fs::create_directories(folder + "x\\y");
  std::ofstream(folder + "x\\y/f.ini") << "mine";
  std::string text, error;
  EXPECT_FALSE(ReadWholeFile(folder + "a\\b.gfreplay", text, error));
  EXPECT_FALSE(FileExists(folder + "a\\b.gfreplay"));
  EXPECT_FALSE(PathTaken(folder + "a\\b.gfreplay"));
  ASSERT_TRUE(ReadWholeFile(folder + "x\\y/f.ini", text, error)) << error;
  EXPECT_EQ(text, "mine");
  EXPECT_TRUE(FolderExists(folder + "x\\y"));
  EXPECT_EQ(ResolvePath(folder + "X\\Y/F.INI"), folder + "x\\y/f.ini");
  RemoveTree(folder);
}

// A limit on the bytes read: a file beyond it is refused, one at it is read.
TEST(FilesInPlace, AReadWithALimitRefusesALargerFile) {
  const std::string folder = MakeTempFolder();
  std::ofstream(folder + "ten") << "0123456789";
  std::string text, error;
  EXPECT_FALSE(ReadWholeFile(folder + "ten", text, error, 9));
  EXPECT_NE(error.find("larger than 9 bytes"), std::string::npos) << error;
  ASSERT_TRUE(ReadWholeFile(folder + "ten", text, error, 10)) << error;
  EXPECT_EQ(text, "0123456789");
  RemoveTree(folder);
}

} // namespace

// Where the program looks for its data: apart from it only when the build put it there and it is
// there, so the build tree and the relocatable install (data beside the program) keep working.
TEST(DataFolder, BesideTheProgramUnlessTheBuildPutItApartAndItIsThere) {
  std::string root = MakeTempFolder();
  root.pop_back();
  fs::create_directories(root + "/usr/games");
  fs::create_directories(root + "/usr/share/games/glintfall/Skins");
  fs::create_directories(root + "/lib/glintfall");
  const std::string games = root + "/usr/games/", data = root + "/usr/share/games/glintfall/";
  struct TCase {
    std::string Program, Relative, Expected;
  } cases[] = {
      {games, "../share/games/glintfall", data},         // the distribution's layout
      {games, "../share/games/glintfall/", data},        // a trailing slash changes nothing
      {root + "/usr/games", "../share/games/glintfall", data},  // nor a program folder without one
      {games, data, data},                               // an absolute folder is taken as it is
      {root + "/lib/glintfall/", "", root + "/lib/glintfall/"},  // relocatable: nothing apart
      {root + "/lib/glintfall/", "../share/games/glintfall", root + "/lib/glintfall/"},  // not there
      {"", "", "./"},                                    // SDL could not tell
  };
  for (const TCase& c : cases)
    EXPECT_EQ(DataFolderOf(c.Program, c.Relative), c.Expected) << c.Program << " + " << c.Relative;
  RemoveTree(root);
}

namespace {
void Touch(const std::string& path, const std::string& text, int secondsAgo) {
  std::ofstream(path) << text;
  timespec t{};
  ::clock_gettime(CLOCK_REALTIME, &t);
  t.tv_sec -= secondsAgo;
  const timespec times[2] = {t, t};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}
} // namespace

// What a kill leaves between writing a new copy and renaming it goes at the next start: only this
// program's names, only regular files, only those from before this run. Everything else stays.
TEST(FilesInPlace, StaleTemporaryFilesOfOurOwnAreRemoved) {
  const std::string folder = MakeTempFolder();
  // A copy really left by a save cut short, as the writer names it.
  std::string left = folder + "scores.dat.tmp-XXXXXX";
  const int fd = ::mkostemp(left.data(), O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ::close(fd);
  Touch(left, "complete table", 60);
  const struct {
    std::string Name;
    bool Removed;
  } cases[] = {
      {left.substr(folder.size()), true},
      {"glintfall.ini.tmp-a1B2c3", true},
      {"000042_2026-12-15_18-30-05_hard_12345.gfreplay.tmp-Zz09yY", true},
      {"notes.txt.tmp-a1B2c3", false},         // a name of someone else's
      {"scores.dat.tmp-a1B2c", false},          // not six characters
      {"scores.dat.tmp-a1B2c3d", false},
      {"scores.dat.tmp-a1B-c3", false},
      {"xscores.dat.tmp-a1B2c3", false},
      {".gfreplay.tmp-a1B2c3", false},          // no name before the extension
      {"scores.dat", false},
      {"scores.dat.lock", false},
  };
  for (const auto& c : cases)
    if (c.Name != cases[0].Name) Touch(folder + c.Name, "x", 60);
  // Made by a copy of the program saving during this run: kept.
  Touch(folder + "scores.dat.tmp-NEWER1", "x", -5);
  // Not regular files: a link to a file of the user's and a folder.
  Touch(folder + "precious", "keep", 60);
  ASSERT_EQ(::symlink((folder + "precious").c_str(), (folder + "scores.dat.tmp-LINK01").c_str()), 0);
  ASSERT_TRUE(fs::create_directory(folder + "scores.dat.tmp-DIR001"));

  const std::vector<std::string> removed =
      RemoveStaleTemporaryFiles(folder, {"glintfall.ini", "scores.dat", "*.gfreplay"}, ProgramStartTime());
  for (const auto& c : cases) {
    EXPECT_EQ(fs::exists(fs::symlink_status(folder + c.Name)), !c.Removed) << c.Name;
    EXPECT_EQ(std::count(removed.begin(), removed.end(), c.Name), c.Removed ? 1 : 0) << c.Name;
  }
  EXPECT_TRUE(fs::exists(folder + "scores.dat.tmp-NEWER1"));
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(folder + "scores.dat.tmp-LINK01")));
  EXPECT_EQ(Slurp(folder + "precious"), "keep");
  EXPECT_TRUE(fs::is_directory(folder + "scores.dat.tmp-DIR001"));
  RemoveTree(folder);
}
