// The pictures made by tools/gen_images: every built-in image is linked in whole and loads as a BMP
// of its size, the fonts match the cell sizes their skin.ini and the program declare, opaque skin
// pieces carry no transparent black, and the HighContrast blocks differ without colour.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/game.h"
#include "platform/builtin_data.h"
#include "support/support.h"

namespace {

const std::string GameDir = GLINTFALL_GAME_DIR;

struct TRgbImage {
  int W = 0, H = 0;
  std::vector<uint8_t> Rgb;  // 3 bytes per pixel, rows top-down
  const uint8_t* At(int x, int y) const { return &Rgb[(size_t(y) * W + x) * 3]; }
  bool Black(int x, int y) const { return At(x, y)[0] == 0 && At(x, y)[1] == 0 && At(x, y)[2] == 0; }
};

// Decodes through SDL as the game does; W stays 0 when SDL refuses the data.
TRgbImage Decode(SDL_RWops* rw) {
  TRgbImage image;
  SDL_Surface* loaded = SDL_LoadBMP_RW(rw, 1);
  if (loaded == nullptr) return image;
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
  SDL_FreeSurface(loaded);
  if (rgb == nullptr) return image;
  image.W = rgb->w;
  image.H = rgb->h;
  for (int y = 0; y < rgb->h; ++y) {
    const uint8_t* row = static_cast<const uint8_t*>(rgb->pixels) + size_t(y) * rgb->pitch;
    image.Rgb.insert(image.Rgb.end(), row, row + size_t(rgb->w) * 3);
  }
  SDL_FreeSurface(rgb);
  return image;
}

TRgbImage DecodeBuiltin(const std::string& name) {
  const TBuiltinFile* file = FindBuiltinImage(name);
  if (file == nullptr) return {};
  return Decode(SDL_RWFromConstMem(file->Data, int(file->Size)));
}

TRgbImage DecodeFile(const std::string& path) { return Decode(SDL_RWFromFile(path.c_str(), "rb")); }

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The [Skin] keys of a skin.ini as plain text.
std::map<std::string, std::string> SkinKeys(const std::string& skin) {
  std::map<std::string, std::string> keys;
  std::istringstream in(ReadFile(GameDir + "/Skins/" + skin + "/skin.ini"));
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t eq = line.find('=');
    if (eq != std::string::npos && line[0] != ';') keys[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return keys;
}

std::vector<int> Numbers(const std::string& text) {
  std::vector<int> out;
  std::istringstream in(text);
  std::string part;
  while (std::getline(in, part, ',')) out.push_back(std::stoi(part));
  return out;
}

struct TExpectedImage {
  const char* Name;
  int W, H;
};

// The 23 skin images, the ten effect images and the icon. Fonts hold 67 cells, 16 to a row in five
// rows: 10 x 12 cells for the small fonts, 14 x 20 for the big one.
const TExpectedImage Expected[] = {
    {"block0", 20, 20},      {"block1", 20, 20},     {"block2", 20, 20},    {"block3", 20, 20},
    {"block4", 20, 20},      {"block5", 20, 20},     {"block6", 20, 20},    {"block7", 20, 20},
    {"blockcluster", 10, 10}, {"pause", 180, 90},    {"background", 400, 600}, {"sp-digger", 20, 20},
    {"sp-virus", 20, 20},    {"sp-bomb", 20, 20},    {"sp-surprise", 20, 20}, {"sp-pusher", 20, 20},
    {"brick", 20, 10},       {"texton", 128, 60},    {"textoff", 128, 60},  {"textbig", 224, 100},
    {"brickmax", 14, 12},    {"brickcur", 14, 12},   {"bricktarget", 14, 12}, {"smoke1", 20, 20},
    {"smoke2", 20, 20},      {"smoke3", 20, 20},     {"boom1", 60, 60},     {"boom2", 70, 70},
    {"ball1", 7, 7},         {"ball2", 7, 7},        {"ball3", 7, 7},       {"ball4", 7, 7},
    {"sniperspot", 20, 20},  {"icon", 64, 64},
};

uint32_t LittleEndian32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }

TEST(BuiltinImages, EveryImageIsLinkedWholeAndLoadsWithItsSize) {
  for (const TExpectedImage& e : Expected) {
    SCOPED_TRACE(e.Name);
    const TBuiltinFile* file = FindBuiltinImage(e.Name);
    ASSERT_NE(file, nullptr);
    EXPECT_STREQ(file->Name, e.Name);
    // The linked bytes end exactly where the BMP says the file ends.
    ASSERT_GE(file->Size, 54u);
    EXPECT_EQ(file->Data[0], 'B');
    EXPECT_EQ(file->Data[1], 'M');
    EXPECT_EQ(LittleEndian32(file->Data + 2), file->Size);
    TRgbImage image = DecodeBuiltin(e.Name);
    EXPECT_EQ(image.W, e.W);
    EXPECT_EQ(image.H, e.H);
  }
}

TEST(BuiltinImages, LookupIgnoresCaseAndRefusesUnknownNames) {
  EXPECT_EQ(FindBuiltinImage("BLOCK1"), FindBuiltinImage("block1"));
  EXPECT_EQ(FindBuiltinImage("Sp-Virus"), FindBuiltinImage("sp-virus"));
  EXPECT_NE(FindBuiltinImage("SmOkE3"), nullptr);
  for (const char* unknown : {"", "block", "block8", "block1.bmp", "smoke", "texton "})
    EXPECT_EQ(FindBuiltinImage(unknown), nullptr) << unknown;
}

TEST(BuiltinImages, DefaultSkinFilesAreTheBuiltinPictures) {
  for (int i = 0; i < 23; ++i) {
    const TExpectedImage& e = Expected[i];
    SCOPED_TRACE(e.Name);
    const TBuiltinFile* file = FindBuiltinImage(e.Name);
    ASSERT_NE(file, nullptr);
    std::string onDisk = ReadFile(GameDir + "/Skins/Default/" + e.Name + ".bmp");
    EXPECT_EQ(onDisk, std::string(reinterpret_cast<const char*>(file->Data), file->Size));
  }
}

// With the cell size its skin declares, each font holds the 67 glyphs in its first 67 cells and
// nothing in the cells after them: a cell size that does not match the drawing shifts glyphs.
void ExpectFontMatchesCells(const TRgbImage& font, int cw, int ch) {
  ASSERT_GT(cw, 0);
  ASSERT_GT(ch, 0);
  const int perRow = font.W / cw, cells = perRow * (font.H / ch);
  ASSERT_GE(cells, 67);
  for (int cell = 0; cell < cells; ++cell) {
    int lit = 0;
    for (int y = 0; y < ch; ++y)
      for (int x = 0; x < cw; ++x) lit += font.Black((cell % perRow) * cw + x, (cell / perRow) * ch + y) ? 0 : 1;
    if (cell < 67)
      EXPECT_GT(lit, 0) << "empty glyph cell " << cell;
    else
      EXPECT_EQ(lit, 0) << "spare cell " << cell << " is drawn on";
  }
}

TEST(BuiltinImages, FontsMatchTheCellSizesTheirSkinsDeclare) {
  for (const char* skin : {"Default", "HighContrast"}) {
    SCOPED_TRACE(skin);
    std::map<std::string, std::string> keys = SkinKeys(skin);
    ASSERT_TRUE(keys.count("FontCharWidth") && keys.count("FontCharHeight"));
    ASSERT_TRUE(keys.count("BigFontCharWidth") && keys.count("BigFontCharHeight"));
    const int cw = std::stoi(keys["FontCharWidth"]), ch = std::stoi(keys["FontCharHeight"]);
    const std::string folder = GameDir + "/Skins/" + skin + "/";
    for (const char* small : {"texton", "textoff"}) {
      SCOPED_TRACE(small);
      ExpectFontMatchesCells(DecodeFile(folder + small + ".bmp"), cw, ch);
    }
    ExpectFontMatchesCells(DecodeFile(folder + "textbig.bmp"), std::stoi(keys["BigFontCharWidth"]),
                           std::stoi(keys["BigFontCharHeight"]));
  }
  // Eight pixels: the longest message centred on the 200-pixel well ("Color groups : 10 blocks", 24
  // cells) fits inside it, and the score table's columns still do.
  for (const char* skin : {"Default", "HighContrast"}) EXPECT_EQ(SkinKeys(skin)["FontCharWidth"], "8") << skin;
}

// Without a skin folder the game cuts its built-in fonts with the pattern sizes it carries itself.
TEST(BuiltinImages, BuiltinFontPatternSizesMatchTheBuiltinPictures) {
  TTestGame t;
  t.Game->LoadBuiltinImages();
  for (const char* name : {"texton", "textbig"}) {
    SCOPED_TRACE(name);
    const TPictureItem& font = t.Game->Image(name);
    ExpectFontMatchesCells(DecodeBuiltin(name), font.PatternWidth, font.PatternHeight);
  }
}

// Blocks are drawn into the well's picture whose transparent colour is black, or the skin's
// TransparentColor when it names one: such a pixel in them would show the background through a
// settled block.
TEST(BuiltinImages, OpaqueSkinPiecesHaveNoTransparentColour) {
  for (const char* skin : {"Default", "HighContrast"}) {
    std::vector<int> key = {0, 0, 0};
    std::map<std::string, std::string> keys = SkinKeys(skin);
    if (keys["TransparentColor"] != "none") key = Numbers(keys["TransparentColor"]);
    ASSERT_EQ(key.size(), 3u);
    for (const char* name : {"block0", "block1", "block2", "block3", "block4", "block5", "block6", "block7",
                             "blockcluster", "sp-digger", "sp-virus", "sp-bomb", "sp-surprise", "sp-pusher",
                             "brick", "brickmax", "brickcur", "bricktarget"}) {
      SCOPED_TRACE(std::string(skin) + "/" + name);
      TRgbImage image = DecodeFile(GameDir + "/Skins/" + skin + "/" + name + ".bmp");
      ASSERT_GT(image.W, 0);
      int keyed = 0;
      for (int y = 0; y < image.H; ++y)
        for (int x = 0; x < image.W; ++x) {
          const uint8_t* p = image.At(x, y);
          keyed += image.Black(x, y) || (p[0] == key[0] && p[1] == key[1] && p[2] == key[2]) ? 1 : 0;
        }
      EXPECT_EQ(keyed, 0);
    }
  }
}

// Seen without colour (luminance only), any two HighContrast blocks still differ clearly.
TEST(BuiltinImages, HighContrastBlocksDifferInLuminanceAlone) {
  std::vector<std::vector<double>> grey;
  for (int i = 0; i < 8; ++i) {
    TRgbImage image = DecodeFile(GameDir + "/Skins/HighContrast/block" + std::to_string(i) + ".bmp");
    ASSERT_EQ(image.W, 20);
    ASSERT_EQ(image.H, 20);
    std::vector<double> lum;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x) {
        const uint8_t* p = image.At(x, y);
        lum.push_back(0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2]);
      }
    grey.push_back(lum);
  }
  for (int a = 0; a < 8; ++a) {
    for (int b = a + 1; b < 8; ++b) {
      int differing = 0;
      for (size_t k = 0; k < grey[a].size(); ++k) differing += std::abs(grey[a][k] - grey[b][k]) > 60 ? 1 : 0;
      EXPECT_GE(differing, 30) << "block" << a << " and block" << b << " look alike without colour";
    }
  }
}

TEST(BuiltinImages, HighContrastSkinKeepsAWellOfTwoHundredByFourHundredEighty) {
  std::map<std::string, std::string> keys = SkinKeys("HighContrast");
  std::vector<int> well = Numbers(keys["GameZoneBox"]);
  ASSERT_EQ(well.size(), 4u);
  EXPECT_EQ(well[2] - well[0], 200);
  EXPECT_EQ(well[3] - well[1], 480);
  for (const char* box : {"NextBlockBox", "BlitzBonusBox", "StatusBox"}) {
    std::vector<int> r = Numbers(keys[box]);
    ASSERT_EQ(r.size(), 4u) << box;
    EXPECT_TRUE(r[0] >= 0 && r[1] >= 0 && r[0] < r[2] && r[1] < r[3] && r[2] <= 400 && r[3] <= 600) << box;
  }
  EXPECT_EQ(Numbers(keys["IdleBGColor"]).size(), 3u);
  EXPECT_EQ(Numbers(keys["TransparentColor"]).size(), 3u);
  // Every skin image is there, so the skin shows nothing of Default.
  for (int i = 0; i < 23; ++i)
    EXPECT_GT(DecodeFile(GameDir + "/Skins/HighContrast/" + Expected[i].Name + ".bmp").W, 0) << Expected[i].Name;
}

}  // namespace
