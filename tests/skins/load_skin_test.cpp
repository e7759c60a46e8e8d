// LoadSkin on small hand-made skin folders: fallbacks to Default, skin.ini keys and malformed values.
#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <vector>

#include "app/game.h"
#include "skins/skin_values.h"
#include "support/support.h"

namespace {

// Makes a picture of one solid colour, so a test can tell from its size and a single pixel which
// folder an image was taken from. The parent folders are created first, so a test can name a skin
// that does not exist yet.
void WriteBmp(const std::string& path, int w, int h, TColor c) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
  // The colour goes through its separate channels and SDL_MapRGB, so TColor need not share the
  // surface's pixel layout.
  SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, ColorR(c), ColorG(c), ColorB(c)));
  SDL_SaveBMP(s, path.c_str());
  SDL_FreeSurface(s);
}

// Replaces a file that is already there. Binary mode keeps the "\r\n" of the ini texts as written;
// in text mode Windows would turn it into "\r\r\n".
void WriteText(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// The cell cases are built around this size: 201 and 101 are one pixel too large, and the expected
// pattern counts are divided out of it.
constexpr int FontWidth = 200, FontHeight = 100;

// Gives each test a game whose Default skin has a picture for every entry of the image list, so a
// Test skin needs only the files its case is about.
class LoadSkin : public ::testing::Test {
protected:
  // A folder of its own, so the game's real skins are neither used nor touched.
  LoadSkin() : t(MakeTempFolder()) {}
  ~LoadSkin() override { RemoveTree(t.Folder); }
  // The image list must be filled before the loop, which takes the file names for Default from its
  // entries. Default gets no skin.ini here; tests that need one write it themselves.
  void SetUp() override {
    t.Game->AppFolder = t.Folder;
    t.Game->LoadBuiltinImages();
    // Default: every image 2 x 2 grey, but the fonts, which are large enough for every cell size used here.
    for (int i = 0; i < t.Game->ImageList.Count(); ++i) {
      const std::string& name = t.Game->ImageList[i].Name;
      // The prefix catches texton, textoff and textbig.
      const bool font = name.compare(0, 4, "text") == 0;
      WriteBmp(t.Folder + "Skins/Default/" + name + ".bmp", font ? FontWidth : 2, font ? FontHeight : 2,
               MakeColor(9, 9, 9));
    }
    // With this off, the TransparentColor key has no effect, so the transparency tests need it on.
    t.Game->ConfiguredOptions.AllowSkinTransparency = true;
  }
  // Loads skin "Test" with the given skin.ini; returns the error text, empty when none.
  std::string Load(const std::string& ini) {
    // A second call in the same test replaces the whole skin.ini but keeps the game and the
    // pictures already in the folder, which is how tests check what a later load resets.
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
  // Red and 4 x 3, against Default's grey 2 x 2, so size and colour both show whose background was
  // loaded.
  WriteBmp(t.Folder + "Skins/Test/background.bmp", 4, 3, MakeColor(200, 0, 0));
  EXPECT_EQ(Load("IdleBGColor=1,2,3\r\n"), "");
  EXPECT_EQ(t.Game->Image("background").Picture.Width(), 4);
  EXPECT_EQ(t.Game->Image("background").Picture.GetPixel(0, 0), MakeColor(200, 0, 0));
  EXPECT_EQ(t.Game->Image("block3").Picture.Width(), 2);
  EXPECT_EQ(t.Game->IdleBGColor, MakeColor(1, 2, 3));
}

TEST_F(LoadSkin, SkinNameAndFoldersMatchWithoutRegardToCase) {
  // Neither folder has a skin.ini here, so this also shows that a skin loads without one.
  WriteBmp(t.Folder + "Skins/Test/BACKGROUND.BMP", 5, 5, MakeColor(0, 0, 200));
  EXPECT_NO_THROW(t.Game->LoadSkin("test"));
  EXPECT_EQ(t.Game->Image("background").Picture.Width(), 5);
  EXPECT_NO_THROW(t.Game->LoadSkin("default"));
  EXPECT_EQ(t.Game->Image("background").Picture.Width(), 2);
}

// A skin outside Skins/ is never loaded: a name that climbs out of the folder is refused before any
// file is opened, even when the folder it names holds a whole skin.
TEST_F(LoadSkin, ANameThatIsAPathIsRefused) {
  // No other picture in the test is 7 wide, so that width could only come from the folder outside
  // Skins.
  WriteBmp(t.Folder + "Outside/background.bmp", 7, 7, MakeColor(0, 200, 0));
  for (const std::string name : {"../Outside", "Test/../../Outside", ".."}) {
    SCOPED_TRACE(name);
    try {
      t.Game->LoadSkin(name);
      // This records a failure without leaving the loop, so the remaining names are still tried.
      ADD_FAILURE() << "loaded";
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find("not a folder name"), std::string::npos) << e.what();
    }
    EXPECT_NE(t.Game->Image("background").Picture.Width(), 7);
  }
}

// Loads twice on one game, so the blocks must also change from opaque back to transparent. The key
// colour is handed to the images themselves, and brick stays opaque even when the skin is
// transparent.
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

// The four numbers are left, top, right and bottom edges, not a size: 50,20,250,500 is a well of
// 200 x 480, as large as the default one at 100,0,300,480.
TEST_F(LoadSkin, GameZoneBoxAloneMovesOnlyTheWell) {
  EXPECT_EQ(Load("GameZoneBox=50,20,250,500\r\n"), "");
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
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

// Ini is one whole key=value line; Key is the text the error message has to contain.
struct TBadValue {
  const char* Ini;
  const char* Key;
};

class LoadSkinBadValue : public LoadSkin, public ::testing::WithParamInterface<TBadValue> {};

// The height 33 appended to each case is a marker: if it reaches textbig, reading went on past the
// bad value.
TEST_P(LoadSkinBadValue, StopsAtTheKeyWithAMessageNamingFileAndKey) {
  // The last key read must not be applied once an earlier one failed.
  const std::string err = Load(std::string(GetParam().Ini) + "\r\nBigFontCharHeight=33\r\n");
  EXPECT_NE(err.find("skin.ini"), std::string::npos) << err;
  EXPECT_NE(err.find(GetParam().Key), std::string::npos) << err;
  EXPECT_NE(t.Game->Image("textbig").PatternHeight, 33);
}

// The first cases have too few or too many numbers, text, or an empty field. 10,20,10,40 has no
// width, and 0,50,200,40 has its bottom above its top. Numbers may reach 4096 either way, so 4097
// is refused even where the box would overlap the surface. On a 400 x 600 surface, a box starting
// at x 400 or y 600, or ending at 0 or below, shows nothing and is an error rather than being
// clipped.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadSkinBadValue,
    ::testing::Values(TBadValue{"NextBlockBox=10,0,90", "NextBlockBox"}, TBadValue{"IdleBGColor=1,2", "IdleBGColor"},
                      TBadValue{"IdleBGColor=1,2,3,4", "IdleBGColor"}, TBadValue{"IdleBGColor=a,b,c", "IdleBGColor"},
                      TBadValue{"StatusBox=10,20,10,40", "StatusBox"}, TBadValue{"GameZoneBox=0,50,200,40", "GameZoneBox"},
                      TBadValue{"BlitzBonusBox=1,,3,4", "BlitzBonusBox"}, TBadValue{"FontCharHeight=4097", "FontCharHeight"},
                      TBadValue{"FontCharHeight=-4097", "FontCharHeight"}, TBadValue{"BigFontCharWidth=x", "BigFontCharWidth"},
                      TBadValue{"TransparentColor=9999999999,0,0", "TransparentColor"},
                      // Off the surface altogether, on each side, or with a number no skin needs.
                      TBadValue{"StatusBox=400,0,500,80", "StatusBox"}, TBadValue{"NextBlockBox=-500,0,0,80", "NextBlockBox"},
                      TBadValue{"GameZoneBox=0,600,100,700", "GameZoneBox"},
                      TBadValue{"BlitzBonusBox=10,-90,90,-1", "BlitzBonusBox"},
                      TBadValue{"GameZoneBox=0,0,4097,480", "GameZoneBox"},
                      TBadValue{"StatusBox=-4097,490,300,598", "StatusBox"},
                      TBadValue{"BigFontCharWidth=2147483647", "BigFontCharWidth"}));

TEST_F(LoadSkin, EmptyColourValuesCountAsTheirDefaults) {
  // Sets both colours to something other than their defaults first, so the second load has
  // something to reset.
  EXPECT_EQ(Load("IdleBGColor=1,2,3\r\nTransparentColor=255,0,255\r\n"), "");
  // The keys after the empty ones are read too.
  EXPECT_EQ(Load("IdleBGColor=\r\nTransparentColor=\r\nGameZoneBox=50,20,250,500\r\nBigFontCharHeight=33\r\n"), "");
  EXPECT_EQ(t.Game->IdleBGColor, MakeColor(0, 0, 0));
  EXPECT_FALSE(t.Game->SkinTransparent);
  EXPECT_FALSE(t.Game->Image("block1").Transparent);
  // As with "none", the colour itself is kept.
  EXPECT_EQ(t.Game->TransparentColor, MakeColor(255, 0, 255));
  EXPECT_EQ(t.Game->WellRect, (TRect{50, 20, 250, 500}));
  EXPECT_EQ(t.Game->Image("textbig").PatternHeight, 33);
}

// Field is a pointer to member that picks which of the game's boxes the case checks.
struct TClipCase {
  const char* Ini;
  TRect TGame::*Field;
  TRect Box;
};

class LoadSkinClip : public LoadSkin, public ::testing::WithParamInterface<TClipCase> {};

// Here the marker height must arrive: a box that is partly visible is cut silently and the later
// keys are still read.
TEST_P(LoadSkinClip, ABoxReachingPastTheSurfaceIsCutToIt) {
  EXPECT_EQ(Load(std::string(GetParam().Ini) + "\r\nBigFontCharHeight=33\r\n"), "");
  // GetParam().Field is evaluated before the .* operator, so the member pointer needs no
  // parentheses of its own.
  EXPECT_EQ((*t.Game).*GetParam().Field, GetParam().Box);
  EXPECT_EQ(t.Game->Image("textbig").PatternHeight, 33);
}

// With a right edge of 90, -500 is just pulled to 0; the same left edge with a right edge of 0 is
// refused above. The last case uses the largest numbers allowed and ends up as the whole surface.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadSkinClip,
    ::testing::Values(TClipCase{"StatusBox=100,490,300,610", &TGame::StatusBox, {100, 490, 300, 600}},
                      TClipCase{"NextBlockBox=-500,0,90,80", &TGame::NextBlockBox, {0, 0, 90, 80}},
                      TClipCase{"BlitzBonusBox=390,590,500,700", &TGame::BlitzBonusBox, {390, 590, 400, 600}},
                      TClipCase{"GameZoneBox=-4096,-4096,4096,4096", &TGame::WellRect, {0, 0, 400, 600}}));

struct TCellCase {
  const char* Ini;
  const char* Font;
  int Width, Height;  // the cell the font is cut into
};

class LoadSkinCell : public LoadSkin, public ::testing::WithParamInterface<TCellCase> {};

// Width and height are judged separately: a width of 0 with a height of 10 gives cells of 200 x
// 10, so 1 * 10 = 10 patterns.
TEST_P(LoadSkinCell, ACellOfNothingOrLargerThanThePictureIsTheWholePicture) {
  EXPECT_EQ(Load(GetParam().Ini), "");
  const TPictureItem& font = t.Game->Image(GetParam().Font);
  EXPECT_EQ(font.Width(), GetParam().Width);
  EXPECT_EQ(font.Height(), GetParam().Height);
  EXPECT_EQ(font.PatternCount(), (FontWidth / GetParam().Width) * (FontHeight / GetParam().Height));
}

// Covers zero, negative, one pixel too large and the 4096 limit in both directions. A width of 200
// equals the picture and is kept as it is.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadSkinCell,
    ::testing::Values(TCellCase{"FontCharWidth=0\r\nFontCharHeight=10\r\n", "texton", FontWidth, 10},
                      TCellCase{"FontCharWidth=10\r\nFontCharHeight=-3\r\n", "textoff", 10, FontHeight},
                      TCellCase{"FontCharWidth=201\r\nFontCharHeight=10\r\n", "texton", FontWidth, 10},
                      TCellCase{"FontCharWidth=10\r\nFontCharHeight=4096\r\n", "textoff", 10, FontHeight},
                      TCellCase{"BigFontCharWidth=200\r\nBigFontCharHeight=101\r\n", "textbig", FontWidth, FontHeight},
                      TCellCase{"BigFontCharWidth=-4096\r\nBigFontCharHeight=100\r\n", "textbig", FontWidth, FontHeight}));

// The pattern sizes of the three fonts: texton, textoff, textbig, each as width and height.
using TFontSizes = std::array<int, 6>;

// Reads the stored pattern sizes rather than the cell in effect, so a font used as one whole
// picture shows up as 0 x 0.
TFontSizes FontSizes(TGame& g) {
  TFontSizes s{};
  int i = 0;
  for (const char* name : {"texton", "textoff", "textbig"}) {
    s[i++] = g.Image(name).PatternWidth;
    s[i++] = g.Image(name).PatternHeight;
  }
  return s;
}

// OwnFonts matters picture by picture: a size missing from the skin's ini comes from the image
// list for a font the skin brings, and from Default's skin.ini for one borrowed from Default.
struct TKeptCase {
  const char* Name;
  std::vector<const char*> OwnFonts;  // the font pictures the skin brings itself
  const char* Ini;                    // its skin.ini; none when null
  TFontSizes Sizes;
};

class LoadSkinFontSizes : public LoadSkin, public ::testing::WithParamInterface<TKeptCase> {};

// Default's pictures are cut for 9 x 11 and 13 x 19 cells, as its skin.ini says; the image list's own
// cells are 14 x 17, a whole-picture textoff and 10 x 10.
TEST_P(LoadSkinFontSizes, KeysTheSkinLacksDependOnWhereEachPictureComesFromNotOnTheSkinBefore) {
  WriteText(t.Folder + "Skins/Default/skin.ini",
            "[Skin]\r\nFontCharWidth=9\r\nFontCharHeight=11\r\nBigFontCharWidth=13\r\nBigFontCharHeight=19\r\n");
  // These sizes appear in no expected result for a key the skin lacks, so a value left over from
  // this skin would be noticed.
  WriteText(t.Folder + "Skins/Before/skin.ini",
            "[Skin]\r\nFontCharWidth=5\r\nFontCharHeight=6\r\nBigFontCharWidth=7\r\nBigFontCharHeight=8\r\n");
  for (const char* font : GetParam().OwnFonts)
    WriteBmp(t.Folder + "Skins/Test/" + font + ".bmp", FontWidth, FontHeight, MakeColor(200, 200, 200));
  // A null Ini leaves the Test folder without a skin.ini, which must give the same sizes as one
  // without font keys.
  if (GetParam().Ini) WriteText(t.Folder + "Skins/Test/skin.ini", std::string("[Skin]\r\n") + GetParam().Ini);
  // Whichever skin came before, the same sizes.
  for (const char* before : {"Before", "Default"}) {
    SCOPED_TRACE(before);
    ASSERT_NO_THROW(t.Game->LoadSkin(before));
    ASSERT_NO_THROW(t.Game->LoadSkin("Test"));
    EXPECT_EQ(FontSizes(*t.Game), GetParam().Sizes);
  }
}

// In EachKeyOnItsOwn, texton is the skin's own: width 14 from the image list, height 20 from the
// key. The borrowed textoff takes width 9 from Default and the same 20. The borrowed textbig takes
// 30 from the key and height 19 from Default.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadSkinFontSizes,
    ::testing::Values(
        TKeptCase{"OwnFontsNoKeys", {"texton", "textoff", "textbig"}, "IdleBGColor=1,2,3\r\n", {14, 17, 0, 0, 10, 10}},
        TKeptCase{"OwnFontsNoIni", {"texton", "textoff", "textbig"}, nullptr, {14, 17, 0, 0, 10, 10}},
        TKeptCase{"DefaultFontsNoKeys", {}, "IdleBGColor=1,2,3\r\n", {9, 11, 9, 11, 13, 19}},
        TKeptCase{"DefaultFontsNoIni", {}, nullptr, {9, 11, 9, 11, 13, 19}},
        TKeptCase{"EmptyKeysCountAsAbsent", {"textbig"}, "FontCharWidth=\r\nBigFontCharHeight=\r\n", {9, 11, 9, 11, 10, 10}},
        TKeptCase{"EachKeyOnItsOwn", {"texton"}, "FontCharHeight=20\r\nBigFontCharWidth=30\r\n", {14, 20, 9, 20, 30, 19}},
        TKeptCase{"TheSkinsKeysSizeDefaultsPicturesToo", {"textoff"},
                  "FontCharWidth=8\r\nFontCharHeight=9\r\nBigFontCharWidth=12\r\nBigFontCharHeight=14\r\n",
                  {8, 9, 8, 9, 12, 14}}),
    [](const ::testing::TestParamInfo<TKeptCase>& c) { return std::string(c.param.Name); });

// Default has no skin.ini here, so even borrowed fonts fall back to the image list's cells, and
// the 5 and 8 set by the skin before must be gone.
TEST_F(LoadSkin, FontsFromADefaultWithoutSizeKeysTakeTheImageListsOwnCells) {
  WriteText(t.Folder + "Skins/Before/skin.ini", "[Skin]\r\nFontCharWidth=5\r\nBigFontCharHeight=8\r\n");
  ASSERT_NO_THROW(t.Game->LoadSkin("Before"));
  EXPECT_EQ(Load("IdleBGColor=1,2,3\r\n"), "");
  EXPECT_EQ(FontSizes(*t.Game), (TFontSizes{14, 17, 0, 0, 10, 10}));
}

// The skin sets only the width, so the height is looked up in Default's file, and the error must
// blame that file rather than the skin's own.
TEST_F(LoadSkin, AMalformedSizeInDefaultsSkinIniNamesThatFileAndKey) {
  WriteText(t.Folder + "Skins/Default/skin.ini", "[Skin]\r\nFontCharHeight=twelve\r\n");
  const std::string err = Load("FontCharWidth=10\r\n");
  EXPECT_NE(err.find("Default/skin.ini"), std::string::npos) << err;
  EXPECT_NE(err.find("FontCharHeight"), std::string::npos) << err;
}

// Pictures are replaced one by one, and a failure does not undo those already done. The last check
// relies on sp-virus coming before sp-bomb in the image list.
TEST_F(LoadSkin, MissingBitmapInBothFoldersNamesTheImage) {
  std::filesystem::remove(t.Folder + "Skins/Default/sp-bomb.bmp");
  const std::string err = Load("");
  EXPECT_NE(err.find("sp-bomb.bmp"), std::string::npos) << err;
  // Entries before it already have their new pictures.
  EXPECT_EQ(t.Game->Image("sp-virus").Picture.Width(), 2);
}

// Default has a good block2, but it is used only when the skin has no such file; a broken one
// stops the load.
TEST_F(LoadSkin, UnreadableBitmapIsAnErrorNamingTheFile) {
  WriteText(t.Folder + "Skins/Test/block2.bmp", "BM not really a bitmap");
  const std::string err = Load("");
  EXPECT_NE(err.find("block2.bmp"), std::string::npos) << err;
}

// A plain file in place of the skin folder counts as a skin that brings nothing, not as an error.
TEST_F(LoadSkin, SkinFolderThatIsAFileFallsBackToDefault) {
  WriteText(t.Folder + "Skins/Odd", "not a folder");
  EXPECT_NO_THROW(t.Game->LoadSkin("Odd"));
  EXPECT_EQ(t.Game->Image("block1").Picture.Width(), 2);
}

// Color is compared only when Ok is true.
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

// Channels wrap to their low eight bits instead of being refused: 300 - 256 = 44, and -1 becomes
// 255. A space before a number is refused, and so is any count other than three.
INSTANTIATE_TEST_SUITE_P(Table, ParseColorCases,
                         ::testing::Values(TColorCase{"300,0,0", true, MakeColor(44, 0, 0)},
                                           TColorCase{"0,0,0", true, 0}, TColorCase{"255,255,0", true, MakeColor(255, 255, 0)},
                                           TColorCase{"-1,0,0", true, MakeColor(255, 0, 0)}, TColorCase{"1, 2,3", false, 0},
                                           TColorCase{"", false, 0}, TColorCase{"1,2", false, 0},
                                           TColorCase{"1,2,3,4", false, 0}));

} // namespace

namespace {

// Where nothing is drawn (a replay's check), a skin loaded whole is taken from memory when a dialog loads
// it again, whichever was loaded in between: its files are not read again (here they are gone), and the
// game holds that skin's pictures and boxes. Where frames are drawn, every load reads the files.
TEST_F(LoadSkin, WhereNothingIsDrawnASkinLoadedBeforeIsNotReadAgain) {
  WriteBmp(t.Folder + "Skins/Test/background.bmp", 4, 3, MakeColor(200, 0, 0));
  WriteText(t.Folder + "Skins/Test/skin.ini", "[Skin]\r\nGameZoneBox=50,20,250,500\r\nIdleBGColor=1,2,3\r\n");
  t.Game->ComposeFrames = false;
  ASSERT_NO_THROW(t.Game->LoadSkin("Test"));
  ASSERT_NO_THROW(t.Game->LoadSkin("Default"));
  std::filesystem::remove_all(t.Folder + "Skins");
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    ASSERT_NO_THROW(t.Game->LoadSkin("Test"));
    EXPECT_EQ(t.Game->Image("background").Picture.Width(), 4);
    EXPECT_EQ(t.Game->Image("background").Picture.GetPixel(0, 0), MakeColor(200, 0, 0));
    EXPECT_EQ(t.Game->Image("block3").Picture.Width(), 2);
    EXPECT_EQ(t.Game->WellRect, (TRect{50, 20, 250, 500}));
    EXPECT_EQ(t.Game->IdleBGColor, MakeColor(1, 2, 3));
    ASSERT_NO_THROW(t.Game->LoadSkin("Test"));
    EXPECT_EQ(t.Game->Image("background").Picture.Width(), 4);
    ASSERT_NO_THROW(t.Game->LoadSkin("Default"));
    EXPECT_EQ(t.Game->Image("background").Picture.Width(), 2);
    EXPECT_EQ(t.Game->WellRect, (TRect{100, 0, 300, 480}));
    // Default has no skin.ini: the colour stays as it was, as a load from the files leaves it.
    EXPECT_EQ(t.Game->IdleBGColor, MakeColor(1, 2, 3));
  }
  // A skin never loaded whole is still read, and its missing files still said.
  EXPECT_THROW(t.Game->LoadSkin("Other"), std::exception);
  t.Game->ComposeFrames = true;
  EXPECT_THROW(t.Game->LoadSkin("Test"), std::exception);
}

} // namespace
