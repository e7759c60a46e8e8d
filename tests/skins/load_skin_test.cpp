// LoadSkin on small hand-made skin folders: fallbacks to Default, skin.ini keys and malformed values.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/game.h"
#include "skins/skin_values.h"
#include "support/support.h"

namespace {

void WriteBmp(const std::string& path, int w, int h, TColor c) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
  SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, ColorR(c), ColorG(c), ColorB(c)));
  SDL_SaveBMP(s, path.c_str());
  SDL_FreeSurface(s);
}

void WriteText(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

class LoadSkin : public ::testing::Test {
protected:
  // A folder of its own, so the game's real skins are neither used nor touched.
  LoadSkin() : t(MakeTempFolder()) {}
  ~LoadSkin() override { RemoveTree(t.Folder); }
  void SetUp() override {
    t.Game->AppFolder = t.Folder;
    t.Game->LoadBuiltinImages();
    // Default: every image 2 x 2 grey.
    for (int i = 0; i < t.Game->ImageList.Count(); ++i)
      WriteBmp(t.Folder + "Skins/Default/" + t.Game->ImageList[i].Name + ".bmp", 2, 2, MakeColor(9, 9, 9));
    t.Game->ConfiguredOptions.AllowSkinTransparency = true;
  }
  // Loads skin "Test" with the given skin.ini; returns the error text, empty when none.
  std::string Load(const std::string& ini) {
    WriteText(t.Folder + "Skins/Test/skin.ini", "[Skin]\r\n" + ini);
    try {
      t.Game->LoadSkin("Test");
    } catch (const std::exception& e) {
      return e.what();
    }
    return "";
  }
  TTestGame t;
};

TEST_F(LoadSkin, FolderWithOnlyBackgroundTakesTheRestFromDefault) {
  WriteBmp(t.Folder + "Skins/Test/background.bmp", 4, 3, MakeColor(200, 0, 0));
  EXPECT_EQ(Load("IdleBGColor=1,2,3\r\n"), "");
  EXPECT_EQ(t.Game->Image("background").Picture.Width(), 4);
  EXPECT_EQ(t.Game->Image("background").Picture.GetPixel(0, 0), MakeColor(200, 0, 0));
  EXPECT_EQ(t.Game->Image("block3").Picture.Width(), 2);
  EXPECT_EQ(t.Game->IdleBGColor, MakeColor(1, 2, 3));
}

TEST_F(LoadSkin, SkinNameAndFoldersMatchWithoutRegardToCase) {
  WriteBmp(t.Folder + "Skins/Test/BACKGROUND.BMP", 5, 5, MakeColor(0, 0, 200));
  EXPECT_NO_THROW(t.Game->LoadSkin("test"));
  EXPECT_EQ(t.Game->Image("background").Picture.Width(), 5);
  EXPECT_NO_THROW(t.Game->LoadSkin("default"));
  EXPECT_EQ(t.Game->Image("background").Picture.Width(), 2);
}

TEST_F(LoadSkin, TransparencyNoneKeepsTheColourAndMakesBlocksOpaque) {
  EXPECT_EQ(Load("TransparentColor=none\r\n"), "");
  EXPECT_FALSE(t.Game->SkinTransparent);
  EXPECT_EQ(t.Game->TransparentColor, MakeColor(0, 0, 0));
  EXPECT_FALSE(t.Game->Image("block1").Transparent);
  EXPECT_EQ(Load("TransparentColor=255,0,255\r\n"), "");
  EXPECT_TRUE(t.Game->SkinTransparent);
  EXPECT_TRUE(t.Game->Image("sp-bomb").Transparent);
  EXPECT_TRUE(t.Game->Image("blockcluster").Transparent);
  EXPECT_FALSE(t.Game->Image("brick").Transparent);
  EXPECT_EQ(t.Game->Image("block1").TransparentColor, MakeColor(255, 0, 255));
}

TEST_F(LoadSkin, TransparencyOptionOffLeavesTheColourUnread) {
  t.Game->ConfiguredOptions.AllowSkinTransparency = false;
  EXPECT_EQ(Load("TransparentColor=255,0,255\r\n"), "");
  EXPECT_FALSE(t.Game->SkinTransparent);
  EXPECT_EQ(t.Game->TransparentColor, MakeColor(0, 0, 0));
}

TEST_F(LoadSkin, GameZoneBoxAloneMovesOnlyTheWell) {
  EXPECT_EQ(Load("GameZoneBox=50,20,250,500\r\n"), "");
  EXPECT_EQ(t.Game->WellRect, (TRect{50, 20, 250, 500}));
  EXPECT_EQ(t.Game->StatusBox, (TRect{100, 490, 300, 598}));
  EXPECT_EQ(t.Game->NextBlockBox, (TRect{10, 0, 90, 80}));
  // A later skin without the key gets the defaults back.
  EXPECT_EQ(Load(""), "");
  EXPECT_EQ(t.Game->WellRect, (TRect{100, 0, 300, 480}));
}

TEST_F(LoadSkin, FontSizesSetBothSmallFontsAndTheBigOne) {
  EXPECT_EQ(Load("FontCharWidth=10\r\nFontCharHeight=12\r\nBigFontCharWidth=20\r\nBigFontCharHeight=24\r\n"), "");
  EXPECT_EQ(t.Game->Image("texton").PatternWidth, 10);
  EXPECT_EQ(t.Game->Image("textoff").PatternHeight, 12);
  EXPECT_EQ(t.Game->Image("textbig").PatternWidth, 20);
  EXPECT_EQ(t.Game->Image("textbig").PatternHeight, 24);
}

struct TBadValue {
  const char* Ini;
  const char* Key;
};

class LoadSkinBadValue : public LoadSkin, public ::testing::WithParamInterface<TBadValue> {};

TEST_P(LoadSkinBadValue, StopsAtTheKeyWithAMessageNamingFileAndKey) {
  // The last key read must not be applied once an earlier one failed.
  const std::string err = Load(std::string(GetParam().Ini) + "\r\nBigFontCharHeight=33\r\n");
  EXPECT_NE(err.find("skin.ini"), std::string::npos) << err;
  EXPECT_NE(err.find(GetParam().Key), std::string::npos) << err;
  EXPECT_NE(t.Game->Image("textbig").PatternHeight, 33);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoadSkinBadValue,
    ::testing::Values(TBadValue{"NextBlockBox=10,0,90", "NextBlockBox"}, TBadValue{"IdleBGColor=1,2", "IdleBGColor"},
                      TBadValue{"IdleBGColor=1,2,3,4", "IdleBGColor"}, TBadValue{"IdleBGColor=a,b,c", "IdleBGColor"},
                      TBadValue{"StatusBox=10,20,10,40", "StatusBox"}, TBadValue{"GameZoneBox=0,50,200,40", "GameZoneBox"},
                      TBadValue{"BlitzBonusBox=1,,3,4", "BlitzBonusBox"}, TBadValue{"FontCharHeight=0", "FontCharHeight"},
                      TBadValue{"FontCharHeight=-3", "FontCharHeight"}, TBadValue{"BigFontCharWidth=x", "BigFontCharWidth"},
                      TBadValue{"TransparentColor=9999999999,0,0", "TransparentColor"}));

TEST_F(LoadSkin, MissingBitmapInBothFoldersNamesTheImage) {
  std::filesystem::remove(t.Folder + "Skins/Default/sp-bomb.bmp");
  const std::string err = Load("");
  EXPECT_NE(err.find("sp-bomb.bmp"), std::string::npos) << err;
  // Entries before it already have their new pictures.
  EXPECT_EQ(t.Game->Image("sp-virus").Picture.Width(), 2);
}

TEST_F(LoadSkin, UnreadableBitmapIsAnErrorNamingTheFile) {
  WriteText(t.Folder + "Skins/Test/block2.bmp", "BM not really a bitmap");
  const std::string err = Load("");
  EXPECT_NE(err.find("block2.bmp"), std::string::npos) << err;
}

TEST_F(LoadSkin, SkinFolderThatIsAFileFallsBackToDefault) {
  WriteText(t.Folder + "Skins/Odd", "not a folder");
  EXPECT_NO_THROW(t.Game->LoadSkin("Odd"));
  EXPECT_EQ(t.Game->Image("block1").Picture.Width(), 2);
}

struct TColorCase {
  const char* Text;
  bool Ok;
  TColor Color;
};

class ParseColorCases : public ::testing::TestWithParam<TColorCase> {};

TEST_P(ParseColorCases, Parse) {
  const auto c = ParseColor(GetParam().Text);
  ASSERT_EQ(c.has_value(), GetParam().Ok) << GetParam().Text;
  if (c) {
    EXPECT_EQ(*c, GetParam().Color);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, ParseColorCases,
                         ::testing::Values(TColorCase{"300,0,0", true, MakeColor(44, 0, 0)},
                                           TColorCase{"0,0,0", true, 0}, TColorCase{"255,255,0", true, MakeColor(255, 255, 0)},
                                           TColorCase{"-1,0,0", true, MakeColor(255, 0, 0)}, TColorCase{"1, 2,3", false, 0},
                                           TColorCase{"", false, 0}, TColorCase{"1,2", false, 0},
                                           TColorCase{"1,2,3,4", false, 0}));

} // namespace
