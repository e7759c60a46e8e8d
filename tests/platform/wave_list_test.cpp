// The wave list: a music loop's file is judged exactly as an effect's is without being held, and an
// effect's bytes are let go once the sound output holds the sound.
#include "platform/wave_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/support.h"

namespace {

namespace fs = std::filesystem;

std::string U32(uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }
std::string U16(uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); }

// A WAVE file with an odd-sized chunk ahead of its format (padded to even, as the format wants) and
// eight bytes of samples.
std::string GoodWave() {
  std::string w = "RIFF" + U32(0) + "WAVE";
  w += "LIST" + U32(3) + "abc" + std::string(1, '\0');
  w += "fmt " + U32(16) + U16(1) + U16(2) + U32(44100) + U32(44100 * 4) + U16(4) + U16(16);
  w += "data" + U32(8) + std::string(8, '\x11');
  return w;
}

void Write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

class WaveList : public ::testing::Test {
protected:
  void SetUp() override {
    Folder = MakeTempFolder();
    ASSERT_FALSE(Folder.empty());
  }
  void TearDown() override { RemoveTree(Folder); }

  // Loads a file into a fresh effect entry and a fresh loop entry; both must answer alike.
  void ExpectSameAnswer(const std::string& path, const std::string& what) {
    TWaveList list;
    TWaveItem& effect = list.Add("blast");
    TWaveItem& loop = list.Add("loop0", true);
    std::string effectError, loopError;
    const bool effectLoaded = list.LoadFromFile(effect, path, effectError);
    const bool loopLoaded = list.LoadFromFile(loop, path, loopError);
    EXPECT_EQ(loopLoaded, effectLoaded) << what << ": " << effectError << " / " << loopError;
    EXPECT_EQ(loopError, effectError) << what;
    EXPECT_TRUE(loop.Wave.empty()) << what << ": a loop keeps only the name of its file";
    EXPECT_EQ(loop.Path.empty(), !loopLoaded) << what;
  }

  std::string Folder;
};

TEST_F(WaveList, LoopFileIsJudgedAsAnEffectFileIsAtEveryCut) {
  const std::string good = GoodWave();
  for (size_t cut = 0; cut <= good.size(); ++cut) {
    Write(Folder + "loop.wav", good.substr(0, cut));
    ExpectSameAnswer(Folder + "loop.wav", "cut to " + std::to_string(cut) + " bytes");
  }
}

TEST_F(WaveList, LoopFileIsJudgedAsAnEffectFileWhateverIsWrongWithIt) {
  const std::string good = GoodWave();
  auto patched = [&](size_t at, const std::string& bytes) { return good.substr(0, at) + bytes + good.substr(at + bytes.size()); };
  const size_t fmt = 12 + 12;  // the format chunk follows the padded LIST chunk
  struct TCase {
    const char* Name;
    std::string Bytes;
  };
  const TCase cases[] = {
      {"good", good},
      {"no channels", patched(fmt + 10, U16(0))},
      {"no rate", patched(fmt + 12, U32(0))},
      {"no block size", patched(fmt + 20, U16(0))},
      {"short format", patched(fmt + 4, U32(12))},
      {"format longer than the file", patched(fmt + 4, U32(1000))},
      {"samples first", good.substr(0, 12) + "data" + U32(0) + good.substr(12)},
      {"no RIFF", patched(0, "RIFX")},
      {"huge chunk ahead", patched(12 + 4, U32(0xfffffff0u))},
  };
  for (const TCase& c : cases) {
    Write(Folder + "loop.wav", c.Bytes);
    ExpectSameAnswer(Folder + "loop.wav", c.Name);
  }
  for (const fs::directory_entry& e : fs::directory_iterator(fs::path(GLINTFALL_TESTS_DIR) / "badinput/files"))
    if (e.path().extension() == ".wav") ExpectSameAnswer(e.path().string(), e.path().filename().string());
  ExpectSameAnswer(Folder + "missing.wav", "missing");
  fs::create_directory(Folder + "folder.wav");
  ExpectSameAnswer(Folder + "folder.wav", "a folder");
}

TEST_F(WaveList, LoopIsFoundWithoutRegardToCaseAndStreamedFromItsFile) {
  fs::create_directory(Folder + "music");
  Write(Folder + "music/LOOP1.WAV", GoodWave());
  TRecordingSound output;
  TWaveList list;
  list.SetOutput(&output);
  TWaveItem& loop = list.Add("loop0", true);
  std::string error;
  ASSERT_TRUE(list.LoadFromFile(loop, Folder + "Music/loop1.wav", error)) << error;
  EXPECT_EQ(loop.Path, Folder + "music/LOOP1.WAV");
  ASSERT_TRUE(list.Restore(loop, error)) << error;
  ASSERT_EQ(loop.Buffer, 1);
  // The recording output cannot stream, so it holds what the file holds.
  EXPECT_EQ(output.Buffers[0].Wave, GoodWave());
  EXPECT_TRUE(loop.Wave.empty());
}

TEST_F(WaveList, EffectBytesAreLetGoOnceTheOutputHoldsTheSound) {
  Write(Folder + "blast.wav", GoodWave());
  TRecordingSound output;
  TWaveList list;
  list.SetOutput(&output);
  TWaveItem& blast = list.Add("blast");
  std::string error;
  ASSERT_TRUE(list.LoadFromFile(blast, Folder + "blast.wav", error)) << error;
  EXPECT_EQ(blast.Wave, GoodWave());
  ASSERT_TRUE(list.Restore(blast, error)) << error;
  EXPECT_TRUE(blast.Wave.empty());
  EXPECT_EQ(blast.Buffer, 1);
  // Nothing new to build from: the sound stays as it is.
  ASSERT_TRUE(list.Restore(blast, error)) << error;
  EXPECT_EQ(blast.Buffer, 1);
  EXPECT_TRUE(output.Buffers[0].Alive);

  // A sound the output refuses keeps its bytes, the one copy there is.
  ASSERT_TRUE(list.LoadFromFile(blast, Folder + "blast.wav", error)) << error;
  output.RefuseBuffers = true;
  EXPECT_FALSE(list.Restore(blast, error));
  EXPECT_EQ(blast.Buffer, 0);
  EXPECT_FALSE(output.Buffers[0].Alive);
  EXPECT_EQ(blast.Wave, GoodWave());
}

}  // namespace
