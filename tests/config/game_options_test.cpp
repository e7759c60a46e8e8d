// Tests of the options record: the configuration file's key table, storing the dialog's choices and
// reading them back, and the copy / difficulty / shape-weight operations.
#include "config/game_options.h"

#include <gtest/gtest.h>

#include "platform/ini_file.h"

#include "support/support.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

namespace {

// Load() and Defaults() both start from this seed, so the target shape drawn while loading equals
// the one Defaults() predicts and whole records can be compared with ==.
constexpr uint32_t Seed = 20240611;

// Indexed by shape number: entries 1 to 19 belong to the shapes, and entry 0 is a placeholder that
// stays 0 through every operation tested here.
const TShapeWeights Base = {0, 150, 150, 150, 150, 150, 150, 150, 8, 8, 8, 8, 8, 3, 3, 3, 1, 1, 1, 1};
// Shapes 1 to 7 weigh the same and the others 0, which matches the ShapeCount of 7 that goes with
// this style.
const TShapeWeights Vantor = {0, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// The target shape that the first draw of a generator seeded with seed gives.
int32_t FirstTargetShape(uint32_t seed) {
  TRandom random(seed);
  // RandomInt(2) yields 0 or 1, so the result is 1 or 2.
  return 1 + random.RandomInt(2);
}

// What a missing configuration file loads to (with the generator seeded with Seed).
TGameOptions Defaults() {
  // Spelled out by hand rather than built with ApplyDifficulty, so the expected values do not
  // depend on the code under test. The shape count, group size and save limit are those of Medium,
  // but the weights are plain Base: loading does not add the 10 that ApplyDifficulty(2) adds.
  TGameOptions o;
  o.ColorRules = true;
  o.ShapeColors = false;
  o.AdvancedBlocks = true;
  o.PrefillPercent = 0;
  o.ShapeCount = 15;
  o.TargetShape = FirstTargetShape(Seed);
  o.ColorCount = 3;
  o.StartingSpeed = 0;
  o.Difficulty = 2;
  o.Skin = "default";
  o.SoundSet = "default";
  o.GroupSize = 8;
  o.MusicOn = false;
  o.SoundOn = true;
  // A negative chance means special blocks are off; switching them on gives 0.05.
  o.SpecialBlockChance = -0.1;
  o.MaxSaves = 8;
  o.NextPieceColored = true;
  o.VSync = true;
  o.SystemMemory = true;
  o.AllowSkinTransparency = true;
  o.ShapeWeights = Base;
  o.FullScreen = true;
  return o;
}

// True when random has made exactly draws calls of RandomInt(2) since it was seeded with seed.
bool DrewTimes(TRandom& random, uint32_t seed, int draws) {
  // Winds a twin generator forward by the expected number of draws, then compares the next value
  // of each. The wide range of 1000000 makes a chance match unlikely. The check itself takes a
  // value from random, so it has to be the last use of that generator in a test.
  TRandom reference(seed);
  for (int i = 0; i < draws; ++i) reference.RandomInt(2);
  return random.RandomInt(1000000) == reference.RandomInt(1000000);
}

class GameOptionsTest : public testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "options-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, which is why pattern is a writable string and is
    // copied to Folder only afterwards. A failed assertion here makes the test body be skipped.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    Folder = pattern;
    // Only the name is set; the file does not exist until a test calls Put or StoreOptions.
    Path = Folder + "/glintfall.ini";
  }
  void TearDown() override { std::filesystem::remove_all(Folder); }

  // Replaces the whole file. Binary mode keeps the line ends as given, and the temporary stream
  // closes at the end of the statement, so the text is complete before the next read.
  void Put(const std::string& text) const { std::ofstream(Path, std::ios::binary) << text; }
  // Returns the exact bytes, so tests can check line order and blank lines too; a file that cannot
  // be opened gives an empty string.
  std::string Get() const {
    std::ifstream f(Path, std::ios::binary);
    std::ostringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }
  // Stands for the next program start: a fresh record and a freshly seeded generator, with nothing
  // carried over except the file. The message LoadOptions returns is dropped, so tests that need
  // it call LoadOptions themselves.
  TGameOptions Load() const {
    TGameOptions o;
    TRandom random(Seed);
    LoadOptions(o, Path, random);
    return o;
  }

  std::string Folder;
  std::string Path;
};

TEST_F(GameOptionsTest, MissingFileLoadsDefaultsWithoutCreatingIt) {
  TGameOptions o;
  TRandom random(Seed);
  LoadOptions(o, Path, random);
  EXPECT_EQ(o, Defaults());
  // Even without a file, loading draws the target shape, and does so exactly once.
  EXPECT_TRUE(DrewTimes(random, Seed, 1));
  EXPECT_FALSE(std::filesystem::exists(Path));
}

struct TLoadCase {
  const char* Name;
  const char* Text;
  std::function<void(TGameOptions&)> Change; // what differs from Defaults()
};

TEST_F(GameOptionsTest, LoadReadsEveryKeyAsTheTableSays) {
  const TLoadCase cases[] = {
      {"skin, any case", "[display]\nSKIN=Neon\n", [](TGameOptions& o) { o.Skin = "Neon"; }},
      {"sound set and music", "[Sound]\nSoundSet=Retro\nmusiconatstartup=yes\n",
       [](TGameOptions& o) {
         // Section and key names match in any case, while the value keeps its spelling.
         o.SoundSet = "Retro";
         o.MusicOn = true;
       }},
      {"music needs YES", "[Sound]\nMusicOnAtStartup=1\n", [](TGameOptions&) {}},
      {"advanced switches",
       "[ADVANCED]\nvsync=tRuE\nSystemMemory=1\nFullScreen=yes\nAllowSkinTransparency=False\n",
       [](TGameOptions& o) {
         // These switches are on only for the word TRUE in any case: vsync=tRuE leaves VSync at
         // its default of true, whereas 1 and yes both read as false. The music and special-block
         // keys want YES instead.
         o.SystemMemory = false;
         o.FullScreen = false;
         o.AllowSkinTransparency = false;
       }},
      {"hard in lower case", "[GamePlay]\nDifficulty=hard\n",
       [](TGameOptions& o) {
         // A difficulty sets four fields together. The weights are not among them when loading, so
         // they stay at Base.
         o.Difficulty = 3;
         o.ShapeCount = 19;
         o.GroupSize = 10;
         o.MaxSaves = 6;
       }},
      {"easy in upper case", "[GamePlay]\nDifficulty=EASY\n",
       [](TGameOptions& o) {
         o.Difficulty = 1;
         o.ShapeCount = 10;
         o.GroupSize = 6;
         o.MaxSaves = 10;
       }},
      {"unknown difficulty is Medium", "[GamePlay]\nDifficulty=Extreme\n", [](TGameOptions&) {}},
      {"empty difficulty is Medium", "[GamePlay]\nDifficulty=\n", [](TGameOptions&) {}},
      {"starting speed", "[GamePlay]\nStartingSpeed=7\n", [](TGameOptions& o) { o.StartingSpeed = 7; }},
      {"starting speed beyond the slider", "[GamePlay]\nStartingSpeed=25\n",
       [](TGameOptions& o) { o.StartingSpeed = 25; }},
      {"negative starting speed is 0", "[GamePlay]\nStartingSpeed=-3\n", [](TGameOptions&) {}},
      {"unreadable starting speed is 0", "[GamePlay]\nStartingSpeed=fast\n", [](TGameOptions&) {}},
      {"prefill", "[GamePlay]\nPrefill=30\n", [](TGameOptions& o) { o.PrefillPercent = 30; }},
      {"prefill beyond the slider", "[GamePlay]\nPrefill=95\n",
       [](TGameOptions& o) { o.PrefillPercent = 95; }},
      {"negative prefill stands", "[GamePlay]\nPrefill=-20\n",
       [](TGameOptions& o) { o.PrefillPercent = -20; }},
      {"unreadable prefill is 0", "[GamePlay]\nPrefill=3x\n", [](TGameOptions&) {}},
      {"special blocks", "[GamePlay]\nEnableSpecialBlocks=yes\n",
       [](TGameOptions& o) { o.SpecialBlockChance = 0.05; }},
      {"special blocks need YES", "[GamePlay]\nEnableSpecialBlocks=TRUE\n", [](TGameOptions&) {}},
      {"Normal style", "[GamePlay]\nGameStyle=Normal\n", [](TGameOptions&) {}},
      {"vantor in lower case is Normal", "[GamePlay]\nGameStyle=vantor\n", [](TGameOptions&) {}},
      {"VANTOR in upper case is Normal", "[GamePlay]\nGameStyle=VANTOR\n", [](TGameOptions&) {}},
      {"Vantor keeps the difficulty and forbids special blocks",
       "[GamePlay]\nGameStyle=Vantor\nDifficulty=Hard\nEnableSpecialBlocks=YES\n",
       [](TGameOptions& o) {
         // The style overrides part of the difficulty: ShapeCount is 7 and not Hard's 19, while
         // the group size of 10 and the 6 saves remain. SpecialBlockChance stays at -0.1 in spite
         // of the YES in the file.
         o.ColorRules = false;
         o.ShapeColors = true;
         o.AdvancedBlocks = false;
         o.ShapeCount = 7;
         o.Difficulty = 3;
         o.GroupSize = 10;
         o.MaxSaves = 6;
         o.ShapeWeights = Vantor;
       }},
      {"Vantor without a difficulty is Medium", "[gameplay]\ngamestyle=Vantor\n",
       [](TGameOptions& o) {
         // The section and key are in lower case and still found; only the value Vantor must be
         // spelled exactly, as the two cases before show.
         o.ColorRules = false;
         o.ShapeColors = true;
         o.AdvancedBlocks = false;
         o.ShapeCount = 7;
         o.ShapeWeights = Vantor;
       }},
  };
  for (const TLoadCase& c : cases) {
    Put(c.Text);
    // Each case states only its differences, so a key that changed some unrelated field would also
    // fail the comparison.
    TGameOptions expected = Defaults();
    c.Change(expected);
    EXPECT_EQ(Load(), expected) << c.Name;
  }
}

TEST_F(GameOptionsTest, LoadOverwritesEveryFieldOfAUsedRecord) {
  Put("[GamePlay]\nDifficulty=Hard\n");
  TGameOptions o = Defaults();
  // Values that loading could not produce from this file, which names only the difficulty. They
  // must be gone afterwards, which shows that the record is reset before the keys are applied.
  o.ShapeWeights.fill(77);
  // Entry 0 already equals that of Base, so the comparison below says nothing about whether
  // loading rewrites it.
  o.ShapeWeights[0] = 0;
  o.ColorCount = 7;
  o.NextPieceColored = false;
  o.SoundOn = false;
  TRandom random(Seed);
  LoadOptions(o, Path, random);
  EXPECT_EQ(o.ShapeWeights, Base);
  EXPECT_EQ(o.ColorCount, 3);
  EXPECT_TRUE(o.NextPieceColored);
  EXPECT_TRUE(o.SoundOn);
}

struct TStoreCase {
  const char* Name;
  // Filled by position in the cases: colors (true for Normal, false for Vantor), difficulty text,
  // special blocks, prefill in steps of ten, starting speed, skin. A prefill of 3 is stored as 30
  // percent. Swapping the two bool members would still compile and silently change every case.
  TConfigChoices Choices;
  const char* File;
  // Kept apart from Reloaded because the record in memory and the file can disagree, for Vantor
  // above all.
  std::function<void(TGameOptions&)> Stored;   // what differs from Defaults() right after OK
  std::function<void(TGameOptions&)> Reloaded; // what differs from Defaults() at the next start
};

TEST_F(GameOptionsTest, StoreWritesTheChoicesAndTheNextStartReadsThem) {
  // Storing draws from this seed and the reload from Seed, so TargetShape is set in the Stored
  // lists of the Normal cases but never in the Reloaded ones.
  const uint32_t storeSeed = 99;
  const TStoreCase cases[] = {
      {"Normal, difficulty typed in lower case",
       {true, "hard", true, 3, 4, "Neon"},
       "[GamePlay]\nGameStyle=Normal\nDifficulty=hard\nEnableSpecialBlocks=YES\nPrefill=30\n"
       "StartingSpeed=4\n\n[Display]\nSkin=Neon\n",
       [](TGameOptions& o) {
         o.Difficulty = 3;
         o.ShapeCount = 19;
         o.GroupSize = 10;
         o.MaxSaves = 6;
         o.TargetShape = FirstTargetShape(99);
         o.SpecialBlockChance = 0.05;
         o.PrefillPercent = 30;
         o.StartingSpeed = 4;
         o.Skin = "Neon";
       },
       [](TGameOptions& o) {
         o.Difficulty = 3;
         o.ShapeCount = 19;
         o.GroupSize = 10;
         o.MaxSaves = 6;
         o.SpecialBlockChance = 0.05;
         o.PrefillPercent = 30;
         o.StartingSpeed = 4;
         o.Skin = "Neon";
       }},
      {"Vantor B",
       {false, "Medium", false, 5, 0, "default"},
       "[GamePlay]\nGameStyle=Vantor\nEnableSpecialBlocks=NO\nPrefill=50\nStartingSpeed=0\n\n"
       "[Display]\nSkin=default\n",
       [](TGameOptions& o) {
         // Storing Vantor sets the difficulty to 0 and draws no target shape; the group size and
         // save limit keep the values they had before. The file gets no Difficulty line, so the
         // next start falls back to Medium.
         o.Difficulty = 0;
         o.ColorRules = false;
         o.ShapeColors = true;
         o.AdvancedBlocks = false;
         o.ShapeCount = 7;
         o.PrefillPercent = 50;
         o.ShapeWeights = Vantor;
       },
       [](TGameOptions& o) {
         o.ColorRules = false;
         o.ShapeColors = true;
         o.AdvancedBlocks = false;
         o.ShapeCount = 7;
         o.PrefillPercent = 50;
         o.ShapeWeights = Vantor;
       }},
      {"Vantor with the special-blocks box still checked",
       {false, "Hard", true, 0, 2, "Neon"},
       "[GamePlay]\nGameStyle=Vantor\nEnableSpecialBlocks=YES\nPrefill=0\nStartingSpeed=2\n\n"
       "[Display]\nSkin=Neon\n",
       [](TGameOptions& o) {
         o.Difficulty = 0;
         o.ColorRules = false;
         o.ShapeColors = true;
         o.AdvancedBlocks = false;
         o.ShapeCount = 7;
         // Right after storing, the checked box counts even for Vantor. The YES also goes into the
         // file, but loading ignores it for this style, so the reloaded record has -0.1 again.
         o.SpecialBlockChance = 0.05;
         o.StartingSpeed = 2;
         o.Skin = "Neon";
         o.ShapeWeights = Vantor;
       },
       [](TGameOptions& o) {
         o.ColorRules = false;
         o.ShapeColors = true;
         o.AdvancedBlocks = false;
         o.ShapeCount = 7;
         o.StartingSpeed = 2;
         o.Skin = "Neon";
         o.ShapeWeights = Vantor;
       }},
      {"unknown difficulty and an empty skin",
       {true, "Nightmare", false, 8, 10, ""},
       "[GamePlay]\nGameStyle=Normal\nDifficulty=Nightmare\nEnableSpecialBlocks=NO\nPrefill=80\n"
       "StartingSpeed=10\n\n[Display]\nSkin=\n",
       [](TGameOptions& o) {
         // The unknown word is written to the file as typed, yet the record takes Medium's values,
         // both now and after the reload. The empty skin is likewise kept and not replaced by the
         // default name.
         o.TargetShape = FirstTargetShape(99);
         o.PrefillPercent = 80;
         o.StartingSpeed = 10;
         o.Skin = "";
       },
       [](TGameOptions& o) {
         o.PrefillPercent = 80;
         o.StartingSpeed = 10;
         o.Skin = "";
       }},
  };
  for (const TStoreCase& c : cases) {
    // Storing edits an existing file in place, so a Difficulty line left by the previous case
    // would survive into the Vantor cases and spoil both the text and the reload.
    std::filesystem::remove(Path);
    TGameOptions o = Defaults();
    TRandom random(storeSeed);
    std::string error;
    ASSERT_TRUE(StoreOptions(o, c.Choices, Path, random, error)) << c.Name << ": " << error;
    EXPECT_EQ(Get(), c.File) << c.Name;
    TGameOptions stored = Defaults();
    c.Stored(stored);
    EXPECT_EQ(o, stored) << c.Name;
    // Normal draws one target shape, Vantor none.
    EXPECT_TRUE(DrewTimes(random, storeSeed, c.Choices.Colors ? 1 : 0)) << c.Name;
    TGameOptions reloaded = Defaults();
    c.Reloaded(reloaded);
    EXPECT_EQ(Load(), reloaded) << c.Name;
  }
}

TEST_F(GameOptionsTest, StoreKeepsCommentsUnknownKeysAndTheVantorDifficulty) {
  Put("; my settings\n[Display]\nSkin=Old\n\n[GamePlay]\nDifficulty=Hard\nGameStyle=Normal\nCheat=1\n"
      "; end of game play\n[Advanced]\nVSync=False\n");
  TGameOptions o = Load();
  TRandom random(Seed);
  std::string error;
  // Skin and GameStyle are changed where they stand, and the missing keys go after the section's
  // last key, ahead of its closing comment. Cheat, the comments and the Advanced section stay as
  // they were.
  ASSERT_TRUE(StoreOptions(o, {false, "Hard", false, 5, 0, "default"}, Path, random, error)) << error;
  EXPECT_EQ(Get(), "; my settings\n[Display]\nSkin=default\n\n[GamePlay]\nDifficulty=Hard\nGameStyle=Vantor\n"
                   "Cheat=1\nEnableSpecialBlocks=NO\nPrefill=50\nStartingSpeed=0\n; end of game play\n"
                   "[Advanced]\nVSync=False\n");
  // In memory the difficulty is 0, but the Difficulty=Hard line survives in the file, so the
  // reload below gives 3 and Hard's group size of 10.
  EXPECT_EQ(o.Difficulty, 0);
  TGameOptions reloaded = Load();
  EXPECT_EQ(reloaded.Difficulty, 3);
  EXPECT_FALSE(reloaded.AdvancedBlocks);
  EXPECT_EQ(reloaded.GroupSize, 10);
  EXPECT_FALSE(reloaded.VSync);
}

// A folder where the replacement file would be written makes the write fail even for a privileged user.
TEST_F(GameOptionsTest, UnwritableFileKeepsItsContentsAndReportsTheFile) {
  const std::string before = "[GamePlay]\nDifficulty=Easy\nPrefill=10\n";
  Put(before);
  const TConfigChoices choices{true, "Hard", true, 2, 3, "Neon"};
  TGameOptions o = Load();
  // Both records start equal and both generators share a seed, so the failed and the successful
  // store must end in the same record, target shape included.
  TGameOptions reference = o;
  TRandom random(Seed);
  TRandom referenceRandom(Seed);
  std::string error;
  std::string ignored;
  {
    // The new text cannot be written in full.
    TFileSizeLimit limit(before.size());
    // The limit is the length of the old text, and the new text is longer because it gains keys
    // such as GameStyle. The limit lasts only for this block, so the later store is not affected
    // by it.
    EXPECT_FALSE(StoreOptions(o, choices, Path, random, error));
  }
  EXPECT_EQ(error, "Unable to write to " + Path + ": File too large");
  EXPECT_EQ(Get(), before);
  // The running program still takes the whole of the choices, never a part of them.
  ASSERT_TRUE(StoreOptions(reference, choices, Folder + "/writable.ini", referenceRandom, ignored));
  EXPECT_EQ(o, reference);
}

TEST_F(GameOptionsTest, MissingFolderReportsTheFileAndTheReason) {
  std::string path = Folder + "/gone/glintfall.ini";
  TGameOptions o = Defaults();
  TRandom random(Seed);
  std::string error;
  // Storing does not create the missing folder; the message joins the path and the system's
  // reason.
  EXPECT_FALSE(StoreOptions(o, {}, path, random, error));
  EXPECT_EQ(error, "Unable to write to " + path + ": No such file or directory");
}

TEST_F(GameOptionsTest, CopyLeavesThreeFieldsAndDrawsTheTargetShape) {
  TGameOptions source;
  source.ColorRules = true;
  source.AdvancedBlocks = true;
  source.PrefillPercent = 40;
  source.ShapeCount = 17;
  source.TargetShape = 1;
  source.ColorCount = 5;
  source.StartingSpeed = 6;
  source.Skin = "Neon";
  source.SoundSet = "Retro";
  source.GroupSize = 10;
  source.MusicOn = true;
  source.SoundOn = true;
  source.SpecialBlockChance = 0.05;
  source.MaxSaves = 6;
  source.NextPieceColored = true;
  source.VSync = true;
  source.SystemMemory = true;
  source.AllowSkinTransparency = true;
  source.ShapeWeights = Base;
  source.FullScreen = true;
  // Difficulty 0 is what storing Vantor leaves behind, and it is the one value for which copying
  // draws nothing.
  for (int32_t difficulty : {0, 1, 2, 3}) {
    source.Difficulty = difficulty;
    TGameOptions dest;
    // For difficulty 0 the target starts at 2, unlike the source's 1, so a copied value would show
    // up. Otherwise it starts at 0, which no draw can give.
    dest.TargetShape = difficulty == 0 ? 2 : 0;
    TRandom random(Seed);
    CopyOptions(source, dest, random);
    TGameOptions expected = source;
    // Both flags are true in the source and false in a new record, so false here means that the
    // destination kept its own.
    expected.AllowSkinTransparency = false;
    expected.FullScreen = false;
    expected.TargetShape = difficulty == 0 ? 2 : FirstTargetShape(Seed);
    EXPECT_EQ(dest, expected) << "difficulty " << difficulty;
    EXPECT_TRUE(DrewTimes(random, Seed, difficulty == 0 ? 0 : 1)) << "difficulty " << difficulty;
  }
}

struct TDifficultyCase {
  // Level is the argument and Difficulty the value expected in the record; they differ when the
  // level is outside 1 to 3.
  int32_t Level;
  int32_t Difficulty;
  int32_t ShapeCount;
  int32_t GroupSize;
  int32_t MaxSaves;
  // Added to each of the weights 1 to 19, ten for every step above Easy. At level 3 a weight of
  // 150 becomes 170 and one of 1 becomes 21, so rare shapes gain far more in proportion.
  int32_t Added;
};

TEST_F(GameOptionsTest, ApplyDifficultySetsTheLevelsValues) {
  // The second row of cases holds levels out of range, which are treated as Medium in full,
  // including the 10 added to the weights.
  const TDifficultyCase cases[] = {
      {1, 1, 10, 6, 10, 0}, {2, 2, 15, 8, 8, 10}, {3, 3, 19, 10, 6, 20},
      {0, 2, 15, 8, 8, 10}, {4, 2, 15, 8, 8, 10}, {-1, 2, 15, 8, 8, 10},
  };
  for (const TDifficultyCase& c : cases) {
    TGameOptions o = Defaults();
    // The color count and the colored next piece are expected back at 3 and true, so applying a
    // difficulty resets them. The target of 0 has to be replaced by a draw.
    o.ColorCount = 7;
    o.NextPieceColored = false;
    o.TargetShape = 0;
    TRandom random(Seed);
    ApplyDifficulty(c.Level, o, random);
    TGameOptions expected = Defaults();
    expected.Difficulty = c.Difficulty;
    expected.ShapeCount = c.ShapeCount;
    expected.GroupSize = c.GroupSize;
    expected.MaxSaves = c.MaxSaves;
    for (int shape = 1; shape <= 19; ++shape) expected.ShapeWeights[shape] += c.Added;
    EXPECT_EQ(o, expected) << "level " << c.Level;
    EXPECT_TRUE(DrewTimes(random, Seed, 1)) << "level " << c.Level;
  }
}

TEST_F(GameOptionsTest, ApplyDifficultyLeavesVantorWeightsAlone) {
  TGameOptions o = Defaults();
  // ColorRules is still true here, so leaving the weights alone cannot depend on that flag being
  // off.
  o.AdvancedBlocks = false;
  o.ShapeWeights = Vantor;
  TRandom random(Seed);
  ApplyDifficulty(3, o, random);
  EXPECT_EQ(o.ShapeWeights, Vantor);
  EXPECT_EQ(o.Difficulty, 3);
}

TEST_F(GameOptionsTest, TargetShapeIsOneOrTwo) {
  std::set<int32_t> seen;
  // With 64 seeds both values turn up, and comparing the whole set also rejects any value outside
  // 1 and 2. The seeds are fixed, so the result is the same on every run.
  for (uint32_t seed = 1; seed <= 64; ++seed) {
    TGameOptions o = Defaults();
    TRandom random(seed);
    ApplyDifficulty(2, o, random);
    seen.insert(o.TargetShape);
  }
  EXPECT_EQ(seen, (std::set<int32_t>{1, 2}));
}

TEST_F(GameOptionsTest, AddShapeWeightRaisesOnlyNormalWeights) {
  TGameOptions normal = Defaults();
  AddShapeWeight(2, normal);
  TShapeWeights raised = Base;
  // Starts at 1 because entry 0 must not grow; 150 becomes 152 and 1 becomes 3.
  for (int shape = 1; shape <= 19; ++shape) raised[shape] += 2;
  EXPECT_EQ(normal.ShapeWeights, raised);

  TGameOptions vantor = Defaults();
  vantor.AdvancedBlocks = false;
  vantor.ShapeWeights = Vantor;
  AddShapeWeight(2, vantor);
  EXPECT_EQ(vantor.ShapeWeights, Vantor);
}

TEST_F(GameOptionsTest, DifficultyWordsMatchWithoutCase) {
  // The whole text has to match: a leading blank or extra letters give 0. ApplyDifficulty treats
  // that 0 as Medium.
  const std::pair<const char*, int32_t> cases[] = {
      {"Easy", 1}, {"MEDIUM", 2}, {"hard", 3}, {" Hard", 0}, {"", 0}, {"Hardest", 0},
  };
  for (const auto& [text, level] : cases) EXPECT_EQ(DifficultyFromText(text), level) << text;
}

// A skin or sound set is one folder under its folder, never a path: a name that climbs out, or is cut
// short by a control character, is replaced by the default one and the message names the file and key.
TEST_F(GameOptionsTest, SkinAndSoundSetNamesThatArePathsAreRefused) {
  // In the control-character case the literal is split after \x01, because the a that follows
  // would otherwise be read as another hex digit.
  struct TCase {
    const char* Text;
    const char* Key;
  } cases[] = {
      {"[Display]\nSkin=../../..\n", "Skin"},
      {"[Display]\nSkin=..\n", "Skin"},
      {"[Display]\nSkin=Default/../../etc\n", "Skin"},
      {"[Display]\nSkin=Def\x01" "ault\n", "Skin"},
      {"[Sound]\nSoundSet=../../../tmp\n", "SoundSet"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    Put(c.Text);
    TGameOptions o;
    TRandom random(Seed);
    // LoadOptions reports a refused name through its return value and still fills the record; an
    // empty string means there was nothing to report.
    const std::string problem = LoadOptions(o, Path, random);
    EXPECT_EQ(o.Skin, "default");
    EXPECT_EQ(o.SoundSet, "default");
    EXPECT_NE(problem.find(Path), std::string::npos) << problem;
    EXPECT_NE(problem.find(c.Key), std::string::npos) << problem;
  }
  // Names with blanks, dots and odd letters are folder names all the same.
  Put("[Display]\nSkin=High Contrast 2.0 (%)\n[Sound]\nSoundSet=...soft\n");
  TGameOptions o;
  TRandom random(Seed);
  EXPECT_EQ(LoadOptions(o, Path, random), "");
  EXPECT_EQ(o.Skin, "High Contrast 2.0 (%)");
  // Leading dots alone are no reason to refuse a name; the name .. by itself is.
  EXPECT_EQ(o.SoundSet, "...soft");
}

// The configuration dialog's skin box is typed in: a path there is refused and the skin stays.
TEST_F(GameOptionsTest, ADialogSkinThatIsAPathIsRefused) {
  Put("[Display]\nSkin=Default\n");
  TGameOptions o = Load();
  TRandom random(Seed);
  std::string error;
  // The message quotes the refused name. The file's skin is Default with a capital D, unlike the
  // built-in default, so the checks below can tell a kept skin from a fallback.
  EXPECT_FALSE(StoreOptions(o, {true, "Hard", false, 0, 0, "../../.."}, Path, random, error));
  EXPECT_NE(error.find("../../.."), std::string::npos) << error;
  EXPECT_EQ(o.Skin, "Default");
  // Read back from disk, since a refused name must not reach the file either.
  EXPECT_EQ(TIniFile(Path).ReadString("Display", "Skin", ""), "Default");
  // An absolute path is refused just like one that climbs upwards.
  EXPECT_FALSE(StoreOptions(o, {true, "Hard", false, 0, 0, "/etc"}, "", random, error));
  EXPECT_EQ(o.Skin, "Default");
}

} // namespace
