// Broken files against the real loaders, then whole start-ups of the game on a folder broken with them:
// the game says which file is wrong, still plays, and keeps the player's scores and configuration.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "app/game.h"
#include "app/game_error.h"
#include "config/game_options.h"
#include "platform/files.h"
#include "platform/ini_file.h"
#include "platform/surface.h"
#include "platform/wave_list.h"
#include "playfield/block_sprite.h"
#include "scores/score_file.h"
#include "skins/skin_values.h"
#include "support/support.h"

namespace fs = std::filesystem;

namespace {

using namespace std::string_literals;

const std::string Files = std::string(GLINTFALL_TESTS_DIR) + "/badinput/files/";

std::string Read(const std::string& path) {
  std::string data;
  EXPECT_TRUE(ReadWholeFile(path, data)) << path;
  return data;
}

void Write(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Names a case of a file table after its file.
template <typename TCase>
std::string FileStem(const ::testing::TestParamInfo<TCase>& param) {
  return fs::path(param.param.File).stem().string();
}

// ---- bitmaps ----------------------------------------------------------------------------------------

struct TBitmapCase {
  const char* File;
  int Width = 0, Height = 0;  // 0 x 0: refused
};

class BadBitmap : public ::testing::TestWithParam<TBitmapCase> {};

TEST_P(BadBitmap, RefusedWithAReasonOrLoadedWhole) {
  const std::string path = Files + GetParam().File;
  const bool loads = GetParam().Width > 0;
  TSurface picture(3, 3, MakeColor(1, 2, 3));
  std::string error;
  EXPECT_EQ(picture.LoadBMPFile(path, error), loads) << error;
  if (loads) {
    EXPECT_EQ(picture.Width(), GetParam().Width);
    EXPECT_EQ(picture.Height(), GetParam().Height);
  } else {
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(picture.Width(), 3);
    EXPECT_EQ(picture.GetPixel(2, 2), MakeColor(1, 2, 3));
  }
  // The bytes in memory (the built-in pictures' road) give the same answer.
  const std::string bytes = Read(path);
  TSurface fromMemory;
  std::string memoryError;
  EXPECT_EQ(fromMemory.LoadBMPMemory(bytes.data(), bytes.size(), memoryError), loads) << memoryError;
}

// huge_dimensions.bmp claims 100000 x 100000 pixels: before the size check SDL asked for 40 GB, which
// ended a sanitizer build with "out of memory". os2_header_cut.bmp claims 65535 x 65535 in a file too
// short for the check to read, and had the fuzzer run out of memory the same way.
INSTANTIATE_TEST_SUITE_P(Files, BadBitmap,
                         ::testing::Values(TBitmapCase{"empty.bmp"}, TBitmapCase{"header_only.bmp"},
                                           TBitmapCase{"truncated_pixels.bmp"}, TBitmapCase{"zero_by_zero.bmp"},
                                           TBitmapCase{"seven_bit.bmp"}, TBitmapCase{"huge_dimensions.bmp"},
                                           TBitmapCase{"os2_header_cut.bmp"},
                                           TBitmapCase{"negative_width.bmp"}, TBitmapCase{"text.bmp"},
                                           TBitmapCase{"bitfields32_no_masks.bmp", 4, 4},
                                           TBitmapCase{"bitfields32_10_10_10.bmp", 4, 4},
                                           TBitmapCase{"bitfields32_mask_with_hole.bmp"},
                                           TBitmapCase{"bitfields16_mask_past_16_bits.bmp"},
                                           TBitmapCase{"alphabitfields_cut_in_masks.bmp"},
                                           TBitmapCase{"one_bit.bmp", 20, 20}),
                         FileStem<TBitmapCase>);

TEST(BadBitmap, OneBitPictureKeepsItsPaletteColours) {
  TSurface picture;
  std::string error;
  ASSERT_TRUE(picture.LoadBMPFile(Files + "one_bit.bmp", error)) << error;
  EXPECT_EQ(picture.Width(), 20);
  EXPECT_EQ(picture.Height(), 20);
  EXPECT_EQ(picture.GetPixel(0, 0), MakeColor(255, 0, 0));
  EXPECT_EQ(picture.GetPixel(19, 19), MakeColor(0, 0, 255));
}

TEST(BadBitmap, APictureCutAtAnyByteNeverLoadsWrong) {
  const std::string good = Read(GameDataFolder() + "Skins/Default/block1.bmp");
  TSurface whole;
  std::string error;
  ASSERT_TRUE(whole.LoadBMPMemory(good.data(), good.size(), error)) << error;
  for (size_t cut = 0; cut < good.size(); ++cut) {
    TSurface part(1, 1, 7);
    std::string why;
    if (part.LoadBMPMemory(good.data(), cut, why)) {
      ADD_FAILURE() << "a picture cut to " << cut << " of " << good.size() << " bytes loaded";
      break;
    }
    ASSERT_EQ(part.GetPixel(0, 0), 7u) << cut;
  }
}

// ---- sounds -----------------------------------------------------------------------------------------

struct TWaveCase {
  const char* File;
  bool Loads;
};

class BadWave : public ::testing::TestWithParam<TWaveCase> {};

TEST_P(BadWave, RefusedByNameOrLoaded) {
  const std::string path = Files + GetParam().File;
  TWaveList list;
  TWaveItem& item = list.Add("blast");
  item.Wave = "previous";
  std::string error;
  const bool loaded = list.LoadFromFile(item, path, error);
  EXPECT_EQ(loaded, GetParam().Loads) << error;
  if (!loaded) {
    EXPECT_NE(error.find(GetParam().File), std::string::npos) << error;
    EXPECT_EQ(item.Wave, "previous");
  }
}

// A file cut inside its samples still plays what it holds, as the sound output does with it.
// many_channels.wav (255 channels) was taken by the silent output and refused by the mixer; one_hertz.wav
// (1 Hz, 844 bytes) became 176 MB in the mixer's format.
INSTANTIATE_TEST_SUITE_P(Files, BadWave,
                         ::testing::Values(TWaveCase{"empty.wav", false}, TWaveCase{"riff_only.wav", false},
                                           TWaveCase{"cut_in_fmt.wav", false},
                                           TWaveCase{"no_data_chunk.wav", false},
                                           TWaveCase{"cut_in_data.wav", true},
                                           TWaveCase{"many_channels.wav", false},
                                           TWaveCase{"eight_channels.wav", true},
                                           TWaveCase{"one_hertz.wav", false}),
                         FileStem<TWaveCase>);

// data_longer_than_file.wav's samples claim 4 GB where 40 bytes follow; SDL's reader set the claimed
// length aside before reading, which stopped the sound fuzzer with "out of memory".
TEST(BadWave, SamplesClaimingMoreThanTheFileHoldsAreTakenAsFarAsTheyGo) {
  const std::string path = Files + "data_longer_than_file.wav";
  TWaveList list;
  TWaveItem& item = list.Add("blast");
  std::string error;
  ASSERT_TRUE(list.LoadFromFile(item, path, error)) << error;
  ASSERT_EQ(item.Wave.size(), Read(path).size());
  const size_t data = item.Wave.find("data");
  ASSERT_NE(data, std::string::npos);
  ASSERT_LE(data + 8, item.Wave.size());
  uint32_t claimed = 0;
  for (int i = 3; i >= 0; --i) claimed = (claimed << 8) | static_cast<uint8_t>(item.Wave[data + 4 + static_cast<size_t>(i)]);
  EXPECT_EQ(claimed, item.Wave.size() - data - 8);
}

TEST(BadWave, ASoundTheOutputCannotPlayStopsTheSetWithItsFileName) {
  TTestGame t;
  t.Game->AppFolder = t.Folder;
  fs::copy(GameDataFolder() + "Sounds", t.Folder + "Sounds", fs::copy_options::recursive);
  t.Game->LoadSoundSet("default");
  t.Sound.RefuseBuffers = true;
  try {
    t.Game->LoadSoundSet("default");
    FAIL() << "a sound that cannot be played must be reported";
  } catch (const EGameError& e) {
    EXPECT_NE(std::string(e.what()).find("newcolor.wav"), std::string::npos) << e.what();
  }
}

// ---- skin.ini ---------------------------------------------------------------------------------------

class BadSkin : public ::testing::Test {
protected:
  // A copy of the game's Default skin: the tests write beside it.
  BadSkin() : t(MakeTempFolder()) {}
  ~BadSkin() override { RemoveTree(t.Folder); }
  void SetUp() override {
    fs::create_directories(t.Folder + "Skins");
    fs::copy(GameDataFolder() + "Skins/Default", t.Folder + "Skins/Default", fs::copy_options::recursive);
    t.Game->AppFolder = t.Folder;
    t.Game->LoadBuiltinImages();
    t.Game->ConfiguredOptions.AllowSkinTransparency = true;
  }
  // Loads skin "Broken" with the given skin.ini text; the error text, empty when none.
  std::string Load(const std::string& ini) {
    Write(t.Folder + "Skins/Broken/skin.ini", ini);
    try {
      t.Game->LoadSkin("Broken");
    } catch (const EGameError& e) {
      return e.what();
    }
    return "";
  }
  TTestGame t;
};

TEST_F(BadSkin, GarbageNamesTheFileAndTheFirstBadKey) {
  const std::string err = Load(Read(Files + "garbage_skin.ini"));
  EXPECT_NE(err.find("skin.ini"), std::string::npos) << err;
  EXPECT_NE(err.find("IdleBGColor"), std::string::npos) << err;
}

TEST_F(BadSkin, AVeryLongValueIsQuotedShortInTheMessage) {
  const std::string err = Load("[Skin]\nGameZoneBox=" + std::string(1 << 19, '7') + "\n");
  EXPECT_NE(err.find("GameZoneBox"), std::string::npos);
  EXPECT_LT(err.size(), 1000u) << "the error box would carry a megabyte";
}

TEST_F(BadSkin, LongLinesAndManyKeysAroundGoodValuesStillLoad) {
  // Within the size a configuration file may have (1 MiB).
  std::string ini = "; " + std::string(1 << 19, 'x') + "\n[Other]\n";
  for (int i = 0; i < 20000; ++i) ini += "Key" + std::to_string(i) + "=" + std::to_string(i) + "\n";
  ini += "[Skin]\nIdleBGColor=1,2,3\nJunk=" + std::string(1 << 17, ',') + "\nGameZoneBox=100,10,300,490\n";
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Load(ini), "");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  EXPECT_EQ(t.Game->IdleBGColor, MakeColor(1, 2, 3));
  EXPECT_EQ(t.Game->WellRect, (TRect{100, 10, 300, 490}));
}

struct TBadValueCase {
  const char* Line;
  const char* Key;
};

class BadSkinValue : public BadSkin, public ::testing::WithParamInterface<TBadValueCase> {};

// Values a playfield, a panel or a font cannot take: each stops the load at its key, before the well
// or the fonts take a size that would overflow the drawing or exhaust memory.
TEST_P(BadSkinValue, StopsTheLoadAtItsKey) {
  const TRect well = t.Game->WellRect;
  const std::string err = Load(std::string("[Skin]\n") + GetParam().Line + "\n");
  EXPECT_NE(err.find(GetParam().Key), std::string::npos) << err;
  EXPECT_EQ(t.Game->WellRect, well);
  EXPECT_LE(t.Game->Image("texton").Width(), SurfaceWidth);
  EXPECT_LE(t.Game->Image("textbig").Height(), SurfaceHeight);
}

INSTANTIATE_TEST_SUITE_P(
    Values, BadSkinValue,
    ::testing::Values(TBadValueCase{"GameZoneBox=0,0,2000000000,2000000000", "GameZoneBox"},
                      TBadValueCase{"GameZoneBox=-2147483648,0,2147483647,480", "GameZoneBox"},
                      TBadValueCase{"StatusBox=100,490,300,60000", "StatusBox"},
                      TBadValueCase{"NextBlockBox=-5000,0,90,80", "NextBlockBox"},
                      TBadValueCase{"GameZoneBox=\x01\x02,\xff,3,4", "GameZoneBox"},
                      TBadValueCase{"FontCharWidth=2147483647", "FontCharWidth"},
                      TBadValueCase{"BigFontCharHeight=100000", "BigFontCharHeight"}));

TEST_F(BadSkin, ABrokenPictureInTheSkinNamesItsFile) {
  fs::create_directories(t.Folder + "Skins/Broken");
  fs::copy_file(Files + "truncated_pixels.bmp", t.Folder + "Skins/Broken/block4.bmp");
  const std::string err = Load("[Skin]\n");
  EXPECT_NE(err.find("Skins/Broken/block4.bmp"), std::string::npos) << err;
}

// ---- the configuration file -------------------------------------------------------------------------

// What every loaded record holds, whatever the file said.
void ExpectUsableOptions(const TGameOptions& o) {
  EXPECT_EQ(o.ColorRules, o.AdvancedBlocks);
  EXPECT_NE(o.ShapeColors, o.AdvancedBlocks);
  EXPECT_GE(o.Difficulty, 1);
  EXPECT_LE(o.Difficulty, 3);
  EXPECT_GE(o.StartingSpeed, 0);
  EXPECT_GE(o.ShapeCount, VantorShapeCount);
  EXPECT_LE(o.ShapeCount, ShapeTotal);
  EXPECT_TRUE(o.SoundOn);
}

TEST(BadConfig, GarbageGivesAUsableRecordAndTheFileIsNotTouched) {
  const std::string folder = MakeTempFolder();
  const std::string path = folder + "glintfall.ini";
  fs::copy_file(Files + "garbage_config.ini", path);
  TGameOptions options;
  TRandom random(1);
  LoadOptions(options, path, random);
  ExpectUsableOptions(options);
  // "Vantor" followed by a NUL byte is not the style word.
  EXPECT_TRUE(options.AdvancedBlocks);
  EXPECT_EQ(Read(path), Read(Files + "garbage_config.ini"));
  RemoveTree(folder);
}

TEST(BadConfig, VeryLongLinesAndManyLinesStillGiveTheValuesThatAreThere) {
  const std::string folder = MakeTempFolder();
  const std::string path = folder + "glintfall.ini";
  // Within the size a configuration file may have (1 MiB); a skin name this long is no folder name.
  std::string text = "[Display]\nSkin=" + std::string(1 << 18, 'S') + "\n[Junk]\n";
  for (int i = 0; i < 20000; ++i) text.append("k").append(std::to_string(i)).append("=").append(20, 'v').append("\n");
  text += "[GamePlay]\nDifficulty=hard\nStartingSpeed=" + std::string(5000, '9') + "\nPrefill=30\n";
  Write(path, text);
  TGameOptions options;
  TRandom random(1);
  const auto start = std::chrono::steady_clock::now();
  LoadOptions(options, path, random);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  ExpectUsableOptions(options);
  EXPECT_EQ(options.Skin, "default");
  EXPECT_EQ(options.Difficulty, 3);
  EXPECT_EQ(options.StartingSpeed, 0);
  EXPECT_EQ(options.PrefillPercent, 30);
  RemoveTree(folder);
}

struct TDamagedConfig {
  const char* Name;
  std::string Text;
};

class DamagedConfig : public ::testing::TestWithParam<TDamagedConfig> {};

// The dialog's writes must read back as chosen at the next start, and every byte it does not own stays.
TEST_P(DamagedConfig, ConfirmedDialogReadsBackAsChosen) {
  const std::string folder = MakeTempFolder();
  const std::string path = folder + "glintfall.ini";
  Write(path, GetParam().Text);
  TGameOptions options;
  TRandom random(1);
  TConfigChoices choices;
  choices.DifficultyText = "Hard";
  choices.SpecialBlocks = true;
  choices.PrefillPosition = 3;
  choices.StartSpeedPosition = 4;
  choices.SkinText = "HighContrast";
  std::string error;
  ASSERT_TRUE(StoreOptions(options, choices, path, random, error)) << error;

  TGameOptions reloaded;
  LoadOptions(reloaded, path, random);
  EXPECT_EQ(reloaded.Difficulty, 3);
  EXPECT_EQ(reloaded.PrefillPercent, 30);
  EXPECT_EQ(reloaded.StartingSpeed, 4);
  EXPECT_EQ(reloaded.Skin, "HighContrast");
  EXPECT_EQ(reloaded.SpecialBlockChance, SpecialBlockChanceOn);
  const std::string after = Read(path);
  for (const char* keep : {"\xff\xfe", "[Display\r\n", "==\r\n", "Junk=1"}) {
    if (GetParam().Text.find(keep) != std::string::npos) {
      EXPECT_NE(after.find(keep), std::string::npos) << keep;
    }
  }
  RemoveTree(folder);
}

// A lone '[' makes SimpleIni look past the line breaks for the section's name: the first one, at the end
// of a file, swallowed the dialog's new [GamePlay] header (found by fuzz_config).
INSTANTIATE_TEST_SUITE_P(
    Texts, DamagedConfig,
    ::testing::Values(TDamagedConfig{"GarbageWithNulBytes", Read(Files + "garbage_config.ini")},
                      TDamagedConfig{"LoneBracketAtTheEnd", "["},
                      TDamagedConfig{"LoneBracketsAndBlanksAtTheEnd", "Junk=1\n[\n \n[\n"},
                      TDamagedConfig{"LoneBracketBeforeTheName", "[\n\nGamePlay]\nPrefill=70\nDifficulty=Easy\n"},
                      TDamagedConfig{"LoneBracketBeforeAHeader", "[\n[GamePlay]\nPrefill=70\n"}),
    [](const ::testing::TestParamInfo<TDamagedConfig>& c) { return std::string(c.param.Name); });

// ---- the score file ---------------------------------------------------------------------------------

TEST(BadScores, BinaryFileGivesOnlyItsWellFormedLines) {
  TScoreList list;
  ASSERT_TRUE(TScoreFile(Files + "binary_scores.dat").LoadScores(list));
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].Difficulty, 3);
  EXPECT_EQ(list[0].Name, std::string("\x00\xff", 2));
  EXPECT_EQ(list[0].Points, 10);
}


// ---- whole start-ups on a broken game folder --------------------------------------------------------

constexpr uint16_t KeyF2 = 113;
constexpr char KeyEscape = 27;

const std::string PlayerConfig =
    "[Display]\r\nSkin=Default\r\n[Advanced]\r\nFullScreen=False\r\n[GamePlay]\r\nDifficulty=Easy\r\n"
    "EnableSpecialBlocks=YES\r\nPrefill=40\r\n";
const std::string PlayerScores = "3,ACE,950,37,48\r\n2,BOB,400,10,20\r\n1,CY,12,1,4\r\n";

struct TBreakCase {
  const char* Name;
  std::function<void(const std::string& folder)> Break;
  const char* Named;  // what the first error box must name; empty when there is nothing to say
};

void CopyFixture(const char* fixture, const std::string& to) {
  fs::remove_all(to);
  fs::copy_file(Files + fixture, to);
}

std::string LongLines(const std::string& section, const std::string& key) {
  // Long, but inside the size a configuration file may have (1 MiB).
  return "; " + std::string(1 << 18, '#') + "\n[" + section + "]\n" + key + "=" + std::string(1 << 18, '9') + "\n";
}

const TBreakCase BreakCases[] = {
    {"GarbageConfig", [](const std::string& f) { CopyFixture("garbage_config.ini", f + "glintfall.ini"); }, ""},
    // A skin name of a quarter megabyte is no folder name: refused with a box naming the file.
    {"LongLineConfig", [](const std::string& f) { Write(f + "glintfall.ini", LongLines("Display", "Skin")); },
     "glintfall.ini"},
    {"GarbageSkinIni",
     [](const std::string& f) { CopyFixture("garbage_skin.ini", f + "Skins/Default/skin.ini"); }, "skin.ini"},
    {"LongLineSkinIni",
     [](const std::string& f) { Write(f + "Skins/Default/skin.ini", LongLines("Skin", "GameZoneBox")); },
     "skin.ini"},
    {"HugeWell", [](const std::string& f) { Write(f + "Skins/Default/skin.ini", "[Skin]\nGameZoneBox=0,0,100000,100000\n"); },
     "GameZoneBox"},
    {"TruncatedBlock",
     [](const std::string& f) { CopyFixture("truncated_pixels.bmp", f + "Skins/Default/block3.bmp"); }, "block3.bmp"},
    {"EmptyBackground",
     [](const std::string& f) { CopyFixture("empty.bmp", f + "Skins/Default/background.bmp"); }, "background.bmp"},
    {"ZeroByZeroPause",
     [](const std::string& f) { CopyFixture("zero_by_zero.bmp", f + "Skins/Default/pause.bmp"); }, "pause.bmp"},
    {"SevenBitFont", [](const std::string& f) { CopyFixture("seven_bit.bmp", f + "Skins/Default/texton.bmp"); },
     "texton.bmp"},
    {"HugeBrick", [](const std::string& f) { CopyFixture("huge_dimensions.bmp", f + "Skins/Default/brick.bmp"); },
     "brick.bmp"},
    // Files of 3 GB that are sound at their start and hold nothing (sparse) after: refused by their size,
    // before they are read.
    {"SparseBackground", [](const std::string& f) { fs::resize_file(f + "Skins/Default/background.bmp", 3ull << 30); },
     "background.bmp"},
    {"SparseBitfieldBlock",
     [](const std::string& f) {
       CopyFixture("bitfields32_10_10_10.bmp", f + "Skins/Default/block0.bmp");
       fs::resize_file(f + "Skins/Default/block0.bmp", 3ull << 30);
     },
     "block0.bmp"},
    {"SparseSound", [](const std::string& f) { fs::resize_file(f + "Sounds/default/blast.wav", 3ull << 30); },
     "blast.wav"},
    {"TruncatedSound", [](const std::string& f) { CopyFixture("cut_in_fmt.wav", f + "Sounds/default/blast.wav"); },
     "blast.wav"},
    {"EmptySound", [](const std::string& f) { CopyFixture("empty.wav", f + "Sounds/default/go.wav"); }, "go.wav"},
    {"BinaryScores", [](const std::string& f) { CopyFixture("binary_scores.dat", f + "scores.dat"); }, ""},
    {"ChosenSkinFolderIsAFile",
     [](const std::string& f) {
       Write(f + "Skins/Broken", "not a folder");
       Write(f + "glintfall.ini", "[Display]\r\nSkin=Broken\r\n");
     },
     ""},
    {"DefaultSkinFolderIsAFile",
     [](const std::string& f) {
       fs::remove_all(f + "Skins/Default");
       Write(f + "Skins/Default", "not a folder");
     },
     "block0.bmp"},
    {"EverythingAtOnce",
     [](const std::string& f) {
       CopyFixture("garbage_config.ini", f + "glintfall.ini");
       CopyFixture("garbage_skin.ini", f + "Skins/Default/skin.ini");
       CopyFixture("cut_in_data.wav", f + "Sounds/default/newcolor.wav");
       CopyFixture("riff_only.wav", f + "Sounds/default/markline.wav");
       CopyFixture("binary_scores.dat", f + "scores.dat");
     },
     "skin.ini"},
};

// Starts a game and drops the pieces until it ends and the score is ranked.
void PlayOneGame(TTestGame& t) {
  t.Game->FormKeyUp(KeyF2);
  EXPECT_NE(t.Game->GameState, TGameState::Idle);
  t.Input.States.Down = true;
  int pieces = 0;
  const TBlockSprite* last = nullptr;
  for (int i = 0; i < 3000 && t.Game->GameState != TGameState::Idle; ++i) {
    t.Tick(4);
    if (t.Game->CurrentPiece && t.Game->CurrentPiece != last) ++pieces;
    last = t.Game->CurrentPiece;
  }
  t.Input.States.Down = false;
  EXPECT_GE(pieces, 5);
  EXPECT_EQ(t.Game->GameState, TGameState::Idle) << "the game did not come to its end";
}

size_t ColourCount(const TSurface& s) {
  std::set<TColor> colours;
  for (int i = 0; i < s.Width() * s.Height(); ++i) colours.insert(s.Pixels()[i]);
  return colours.size();
}

class BrokenFolder : public ::testing::TestWithParam<TBreakCase> {
protected:
  // The game's folder as it ships, with a player's configuration and scores, then broken.
  BrokenFolder() : Folder(MakeTempFolder()) {
    for (const char* data : {"Skins", "Sounds"})
      fs::copy(GameDataFolder() + data, Folder + data, fs::copy_options::recursive);
    Write(Folder + "glintfall.ini", PlayerConfig);
    Write(Folder + "scores.dat", PlayerScores);
  }
  ~BrokenFolder() override { RemoveTree(Folder); }
  std::string Folder;
};

TEST_P(BrokenFolder, StartsSaysWhatIsWrongPlaysAndKeepsTheFiles) {
  GetParam().Break(Folder);
  const std::string config = Read(Folder + "glintfall.ini");
  const std::string scores = Read(Folder + "scores.dat");
  TScoreList before;
  TScoreFile(Folder + "scores.dat").LoadScores(before);

  TTestGame t(Folder);
  t.Start();
  const std::string named = GetParam().Named;
  if (named.empty()) {
    EXPECT_TRUE(t.Dialogs.Messages.empty()) << t.Dialogs.Messages.front();
  } else {
    ASSERT_FALSE(t.Dialogs.Messages.empty());
    EXPECT_NE(t.Dialogs.Messages.front().find(named), std::string::npos) << t.Dialogs.Messages.front();
  }
  const size_t startMessages = t.Dialogs.Messages.size();

  PlayOneGame(t);
  EXPECT_EQ(t.Dialogs.Messages.size(), startMessages) << t.Dialogs.Messages.back();
  EXPECT_GT(ColourCount(t.Display.LastFrame), 8) << "no picture was presented";

  // Nothing is written while the game runs; leaving saves the table: every earlier entry and the new one.
  EXPECT_EQ(Read(Folder + "glintfall.ini"), config);
  EXPECT_EQ(Read(Folder + "scores.dat"), scores);
  t.Game->FormKeyPress(KeyEscape);
  EXPECT_TRUE(t.Display.Closed);
  EXPECT_EQ(Read(Folder + "glintfall.ini"), config);
  TScoreList after;
  TScoreFile(Folder + "scores.dat").LoadScores(after);
  EXPECT_EQ(after.size(), before.size() + 1);
  for (const TScore& s : before)
    EXPECT_NE(std::find(after.begin(), after.end(), s), after.end()) << s.Name << " " << s.Points;
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenFolder, ::testing::ValuesIn(BreakCases),
                         [](const ::testing::TestParamInfo<TBreakCase>& c) { return std::string(c.param.Name); });

// A score file that is there but cannot be read starts an empty table; leaving must not replace the
// file with that table. Once the file reads again its entries and the session's are saved together.
TEST(UnreadableScores, TheFileIsNeverReplacedByTheSessionsTable) {
  for (const bool readableAtExit : {false, true}) {
    SCOPED_TRACE(readableAtExit ? "readable again at exit" : "still unreadable at exit");
    const std::string folder = MakeTempFolder();
    for (const char* data : {"Skins", "Sounds"})
      fs::copy(GameDataFolder() + data, folder + data, fs::copy_options::recursive);
    Write(folder + "glintfall.ini", PlayerConfig);
    // A folder where the file should be cannot be read, even by root.
    Write(folder + "scores.dat/held", "the player's table");

    TTestGame t(folder);
    t.Start();
    ASSERT_EQ(t.Dialogs.Messages.size(), 1u);
    EXPECT_NE(t.Dialogs.Messages[0].find("scores.dat"), std::string::npos) << t.Dialogs.Messages[0];
    EXPECT_TRUE(t.Game->HighScores.empty());
    PlayOneGame(t);
    ASSERT_EQ(t.Game->HighScores.size(), 1u);
    const TScore played = t.Game->HighScores[0];

    if (readableAtExit) {
      fs::remove_all(folder + "scores.dat");
      Write(folder + "scores.dat", PlayerScores);
    }
    t.Game->FormKeyPress(KeyEscape);
    EXPECT_TRUE(t.Display.Closed);
    if (readableAtExit) {
      EXPECT_EQ(t.Dialogs.Messages.size(), 1u) << t.Dialogs.Messages.back();
      TScoreList after, before;
      ParseScores(PlayerScores, before);
      TScoreFile(folder + "scores.dat").LoadScores(after);
      EXPECT_EQ(after.size(), before.size() + 1);
      for (const TScore& s : before) EXPECT_NE(std::find(after.begin(), after.end(), s), after.end()) << s.Name;
      EXPECT_NE(std::find(after.begin(), after.end(), played), after.end());
    } else {
      ASSERT_EQ(t.Dialogs.Messages.size(), 2u);
      EXPECT_NE(t.Dialogs.Messages[1].find("not saved"), std::string::npos) << t.Dialogs.Messages[1];
      EXPECT_EQ(Read(folder + "scores.dat/held"), "the player's table");
    }
    RemoveTree(folder);
  }
}

} // namespace
