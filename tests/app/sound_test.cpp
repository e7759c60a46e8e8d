// Sound effects and music: the sound set's load order and failure, the music folder listing, and who
// plays what and when through a recording sound output.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "app/game.h"
#include "app/game_error.h"
#include "platform/files.h"
#include "support/support.h"

namespace {

// A minimal RIFF/WAVE file whose data bytes carry a tag, so a test can tell recordings apart.
std::string Wave(const std::string& tag) {
  std::string data = "RIFF____WAVEfmt ";
  // The explicit length of 20 keeps the zero bytes; built from the bare literal, the string would
  // end after its first byte.
  data += std::string("\x10\0\0\0\x01\0\x01\0\x22\x56\0\0\x44\xac\0\0\x02\0\x10\0", 20);
  // The size field is one length byte and three zeros, low byte first, so a tag must stay under
  // 256 bytes: "set:go" gives 6, 0, 0, 0.
  data += "data" + std::string(1, static_cast<char>(tag.size())) + std::string(3, '\0') + tag;
  return data;
}

// The folders come first because ofstream creates none. The stream is a temporary, so the file is
// closed before the caller goes on to load it.
void Write(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// The order matters: the tests compare it with the list index by index, and the missing-file test
// relies on "go" standing before "gameover" and "addsave" after it.
const char* const Effects[] = {"newcolor", "blockdownhit", "markline", "blast",    "go",       "gameover",
                               "speedup",  "speeddown",    "dig",      "bomb",     "surprise", "addsave"};

// Each test gets its own game and a complete default set on disk. Tests then either set AppFolder
// and call one loader directly, or run the whole start-up through Start().
class Sound : public ::testing::Test {
protected:
  void SetUp() override {
    for (const char* e : Effects) Write(t.Folder + "Sounds/default/" + e + ".wav", Wave(std::string("set:") + e));
  }
  // The recording an effect plays: the bytes its output buffer was made from.
  std::string WaveOf(const std::string& name) { return RecordingOf(*t.Game->DXWaveList.Find(name)); }
  // Buffer handles count from 1, so handle 1 is Buffers[0]. A handle outside the list gives a text
  // that no Wave() result equals, so the comparison fails instead of reading out of bounds.
  std::string RecordingOf(const TWaveItem& item) {
    if (item.Buffer < 1 || item.Buffer > static_cast<int>(t.Sound.Buffers.size())) return "(no buffer)";
    return t.Sound.Buffers[static_cast<size_t>(item.Buffer - 1)].Wave;
  }
  TTestGame t;
};

TEST_F(Sound, LoadSoundSetReplacesEveryEffectInOrder) {
  // Start() is not called here, so the folder the loader reads from has to be set by hand.
  t.Game->AppFolder = t.Folder;
  t.Game->LoadSoundSet("default");
  ASSERT_EQ(t.Game->DXWaveList.Count(), 12);
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(t.Game->DXWaveList[i].Name, Effects[i]);
    EXPECT_EQ(RecordingOf(t.Game->DXWaveList[i]), Wave(std::string("set:") + Effects[i]));
  }
}

TEST_F(Sound, SetMissingGameoverStopsThereAndKeepsTheRestAsTheyWere) {
  t.Game->AppFolder = t.Folder;
  t.Game->LoadSoundSet("default");
  for (const char* e : Effects) Write(t.Folder + "Sounds/other/" + e + ".wav", Wave(std::string("other:") + e));
  // The set is written whole and then loses one file, so the load meets exactly one gap, at the
  // sixth of twelve effects.
  std::filesystem::remove(t.Folder + "Sounds/other/gameover.wav");
  const int buffersBefore = t.Game->DXWaveList.Find("go")->Buffer;
  try {
    t.Game->LoadSoundSet("other");
    FAIL() << "a missing file must be reported";
  } catch (const EGameError& e) {
    EXPECT_NE(std::string(e.what()).find("gameover.wav"), std::string::npos) << e.what();
  }
  // An item holds the file's bytes in Wave and a handle to the playable copy in Buffer. After the
  // failed load the two differ for "go": new bytes, old recording.
  EXPECT_EQ(t.Game->DXWaveList.Find("go")->Wave, Wave("other:go"));  // loaded before the gap ...
  EXPECT_EQ(t.Game->DXWaveList.Find("go")->Buffer, buffersBefore);  // ... but its playable buffer is not rebuilt
  EXPECT_EQ(WaveOf("go"), Wave("set:go"));
  EXPECT_EQ(WaveOf("gameover"), Wave("set:gameover"));
  EXPECT_EQ(WaveOf("addsave"), Wave("set:addsave"));
}

TEST_F(Sound, MusicFolderListsLoopFilesInListingOrderAndSkipsFolders) {
  t.Game->AppFolder = t.Folder;
  Write(t.Folder + "Music/loop1.wav", Wave("one"));
  Write(t.Folder + "Music/loop2.wav", Wave("two"));
  Write(t.Folder + "Music/loopA.wav", Wave("A"));
  Write(t.Folder + "Music/other.wav", Wave("no"));
  // A folder whose name fits the pattern: it must not become a fourth loop.
  std::filesystem::create_directories(t.Folder + "Music/loopX.wav");
  t.Game->FindMusicLoops();
  ASSERT_EQ(t.Game->LoopList.Count(), 3);
  std::vector<std::string> listed;
  // The order of a folder listing is not assumed. The test takes the same listing itself and looks
  // up which tag belongs at each place.
  for (const TFolderEntry& e : ListFolder(t.Folder + "Music/", "loop*.wav"))
    if (!e.IsFolder) listed.push_back(e.Name);
  ASSERT_EQ(listed.size(), 3u);
  const std::map<std::string, std::string> tagOf = {{"loop1.wav", "one"}, {"loop2.wav", "two"}, {"loopA.wav", "A"}};
  for (int i = 0; i < 3; ++i) {
    // Loops are named by their place in the list, not by their file: the first one listed is
    // "loop0", even if it came from loop1.wav.
    EXPECT_EQ(t.Game->LoopList[i].Name, "loop" + std::to_string(i));
    EXPECT_TRUE(t.Game->LoopList[i].Looping);
    EXPECT_EQ(RecordingOf(t.Game->LoopList[i]), Wave(tagOf.at(listed[static_cast<size_t>(i)])));
    EXPECT_TRUE(t.Game->LoopList[i].Wave.empty()) << "a loop is read from its file, not held in the list";
  }
}

TEST_F(Sound, MusicFolderNameMatchesWithoutRegardToCase) {
  t.Game->AppFolder = t.Folder;
  Write(t.Folder + "music/LOOP7.WAV", Wave("seven"));
  t.Game->FindMusicLoops();
  EXPECT_EQ(t.Game->LoopList.Count(), 1);
}

TEST_F(Sound, SoundOffSilencesEffectsButNotTheGame) {
  t.Start();
  t.Game->ConfiguredOptions.SoundOn = false;
  t.Game->FormKeyUp(113);  // F2
  EXPECT_EQ(t.Game->GameState, TGameState::PieceInPlay);
  EXPECT_TRUE(t.PlayedNames().empty());
  // The key turns sound back on. The exact list that follows also shows that the effects silenced
  // earlier are not played late.
  t.Game->FormKeyPress('s');
  t.Game->PlaySound("blast");
  EXPECT_EQ(t.PlayedNames(), std::vector<std::string>{"blast"});
}

TEST_F(Sound, MusicRunsFromNewGameUntilGameOver) {
  Write(t.Folder + "Music/loop1.wav", Wave("one"));
  t.Start();
  t.Game->ConfiguredOptions.MusicOn = true;
  t.Game->FormKeyUp(113);
  EXPECT_TRUE(t.Game->MusicPlaying);
  // The order is part of the check: the music starts before the "go" effect.
  EXPECT_EQ(t.PlayedNames(), (std::vector<std::string>{"loop0", "go"}));
  t.Game->EndGame();
  EXPECT_FALSE(t.Game->MusicPlaying);
  EXPECT_EQ(t.Sound.StoppedHandles.back(), t.Game->LoopList[0].Buffer);
  EXPECT_EQ(t.PlayedNames().back(), "gameover");
}

TEST_F(Sound, MusicOffStartsSilentlyAndMTurnsItOn) {
  Write(t.Folder + "Music/loop1.wav", Wave("one"));
  t.Start();
  t.Game->ConfiguredOptions.MusicOn = false;
  t.Game->FormKeyUp(113);
  EXPECT_FALSE(t.Game->MusicPlaying);
  t.Game->FormKeyPress('M');
  EXPECT_TRUE(t.Game->ConfiguredOptions.MusicOn);
  EXPECT_TRUE(t.Game->MusicPlaying);
  EXPECT_EQ(t.PlayedNames().back(), "loop0");
  t.Game->FormKeyPress('m');
  EXPECT_FALSE(t.Game->MusicPlaying);
}

TEST_F(Sound, MWithoutAnyLoopOnlyTogglesTheSwitch) {
  t.Start();
  // SetUp writes effects only, so there is no music folder to find loops in.
  ASSERT_EQ(t.Game->LoopList.Count(), 0);
  const bool before = t.Game->ConfiguredOptions.MusicOn;
  t.Game->FormKeyPress('m');
  EXPECT_NE(t.Game->ConfiguredOptions.MusicOn, before);
  EXPECT_FALSE(t.Game->MusicPlaying);
  EXPECT_TRUE(t.PlayedNames().empty());
}

TEST_F(Sound, ChangeMusicStopsThenStartsARandomTrack) {
  Write(t.Folder + "Music/loop1.wav", Wave("one"));
  Write(t.Folder + "Music/loop2.wav", Wave("two"));
  t.Start();
  t.Game->ConfiguredOptions.MusicOn = true;
  t.Game->StartMusic();
  // Counted after StartMusic, so the one extra stop below can only come from ChangeMusic.
  const size_t stops = t.Sound.StoppedHandles.size();
  t.Game->ChangeMusic();
  EXPECT_EQ(t.Sound.StoppedHandles.size(), stops + 1);
  EXPECT_TRUE(t.Game->MusicPlaying);
  // The track is random and may be the same one again, so the test checks only that the index is 0
  // or 1 and that the last name played matches it.
  EXPECT_GE(t.Game->MusicLoop, 0);
  EXPECT_LT(t.Game->MusicLoop, 2);
  EXPECT_EQ(t.PlayedNames().back(), "loop" + std::to_string(t.Game->MusicLoop));
}

} // namespace
