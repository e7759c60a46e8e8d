// Bitmap-font text: the character mapping, the pen, opacity, alignment, short and odd-sized fonts, and
// the key-help panel.
#include "effects/bitmap_text.h"

#include <gtest/gtest.h>

#include "effects/synthetic_font.h"

namespace {

constexpr TColor Background = MakeColor(0, 0x10, 0x20);

TSurface Screen() { return TSurface(400, 600, Background); }

// Leftmost column of row y that is not background, or -1.
int FirstInkX(const TSurface& s, int y) {
  for (int x = 0; x < s.Width(); ++x)
    if (s.GetPixel(x, y) != Background) return x;
  return -1;
}

int InkPixels(const TSurface& s) {
  int n = 0;
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x) n += s.GetPixel(x, y) != Background;
  return n;
}

TEST(GlyphCell, EveryCharacterMapsToItsCellOrNone) {
  for (int c = 0; c < 256; ++c) {
    const size_t at = GlyphOrder.find(static_cast<char>(c));
    const int expected = at == std::string::npos ? -1 : static_cast<int>(at);
    EXPECT_EQ(GlyphCell(static_cast<unsigned char>(c)), expected) << "character " << c;
  }
}

TEST(GlyphCell, LandmarkCells) {
  const struct {
    unsigned char C;
    int Cell;
  } cases[] = {{'A', 0}, {'Z', 25}, {'0', 26}, {'9', 35}, {'a', 36}, {'x', 59}, {'z', 61}, {',', 62},
               {'.', 63}, {':', 64}, {'%', 65}, {'-', 66}, {' ', -1}, {'!', -1}, {'/', -1}, {0xC9, -1}};
  for (const auto& c : cases) EXPECT_EQ(GlyphCell(c.C), c.Cell) << "character " << int(c.C);
}

TEST(DrawText, DrawsOneCellPerCharacterAndAdvancesOverBlanks) {
  const TPictureItem font = SyntheticFont(14, 17);
  const struct {
    std::string Text;
    std::string Seen;
  } cases[] = {
      {"2x1500", "2x1500"},
      {"INCREDIBLE !!!", "INCREDIBLE    "},
      {"A B", "A B"},
      {"97%, -1.5:", "97%, -1.5:"},
  };
  for (const auto& c : cases) {
    TSurface s = Screen();
    DrawText(s, 30, 100, font, c.Text);
    const int cells = static_cast<int>(c.Text.size()) + 1;
    EXPECT_EQ(ReadText(s, 30, 100, 14, cells, Background), c.Seen + " ") << c.Text;
  }
}

TEST(DrawText, GlyphIsKeyedAndCoversItsCellOnly) {
  const TPictureItem font = SyntheticFont(14, 17);
  TSurface s = Screen();
  DrawText(s, 30, 100, font, "x");
  EXPECT_EQ(s.GetPixel(30, 100), CellColor(59));
  EXPECT_EQ(s.GetPixel(42, 116), CellColor(59));
  EXPECT_EQ(s.GetPixel(43, 100), Background) << "the transparent column must be keyed out";
  EXPECT_EQ(InkPixels(s), 13 * 17);
}

TEST(DrawTextAlpha, OpacityScale) {
  const TPictureItem font = SyntheticFont(14, 17);
  const TColor glyph = CellColor(0);
  // Each channel of the background gains the glyph's channel times alpha / 255, saturating.
  auto added = [&](int alpha) {
    return MakeColor(ColorR(Background) + ColorR(glyph) * alpha / 255,
                     ColorG(Background) + ColorG(glyph) * alpha / 255,
                     ColorB(Background) + ColorB(glyph) * alpha / 255);
  };
  const struct {
    int Alpha;
    TColor Expected;
  } cases[] = {
      {-5, Background},  {0, Background},    {1, added(1)},   {128, added(128)},
      {254, added(254)}, {255, glyph},       {1000, glyph},
  };
  for (const auto& c : cases) {
    TSurface s = Screen();
    DrawTextAlpha(s, 10, 10, c.Alpha, font, "A");
    EXPECT_EQ(s.GetPixel(10, 10), c.Expected) << "alpha " << c.Alpha;
    EXPECT_EQ(s.GetPixel(23, 10), Background) << "alpha " << c.Alpha << ": the keyed column adds nothing";
    EXPECT_EQ(s.GetPixel(10, 27), Background) << "alpha " << c.Alpha << ": one cell high";
  }
  EXPECT_EQ(added(128), MakeColor(0, 0x10 + 32, 0x20 + 64));
}

TEST(DrawTextAlpha, AddingSaturatesAtFullChannel) {
  const TPictureItem font = SyntheticFont(14, 17);
  TSurface s(40, 40, MakeColor(250, 250, 250));
  DrawTextAlpha(s, 0, 0, 200, font, "A");
  EXPECT_EQ(s.GetPixel(0, 0), MakeColor(250, 255, 255));
}

TEST(DrawTextAlpha, FadedTextKeepsThePenAndMapping) {
  const TPictureItem font = SyntheticFont(10, 10);
  TSurface black(200, 20, 0);
  DrawTextAlpha(black, 0, 0, 51, font, "Ab c");
  // On black the added colour is the glyph's own scaled by 51 / 255.
  auto faded = [](TColor c) {
    return MakeColor(ColorR(c) * 51 / 255, ColorG(c) * 51 / 255, ColorB(c) * 51 / 255);
  };
  EXPECT_EQ(black.GetPixel(0, 0), faded(CellColor(0)));
  EXPECT_EQ(black.GetPixel(10, 0), faded(CellColor(37)));
  EXPECT_EQ(black.GetPixel(20, 0), 0u);
  EXPECT_EQ(black.GetPixel(30, 0), faded(CellColor(38)));
  EXPECT_EQ(black.GetPixel(40, 0), 0u);
}

TEST(DrawTextAlpha, FontWithFewerCellsDropsTheMissingCharacters) {
  TPictureItem letters;
  // 26 letter cells, 13 to a row, with partial cells at the right and bottom edges that must not count.
  FillSyntheticFont(letters, 12, 15, 26, 13, 7, 9);
  ASSERT_EQ(letters.PatternCount(), 26);
  // Faded glyphs read as '?' since their colour is no longer a cell's own.
  const struct {
    int Alpha;
    std::string Seen;
  } cases[] = {{255, "AZ     M "}, {100, "??     ? "}};
  for (const auto& c : cases) {
    TSurface s = Screen();
    DrawTextAlpha(s, 0, 50, c.Alpha, letters, "AZ09az-M");
    EXPECT_EQ(ReadText(s, 0, 50, 12, 9, Background), c.Seen) << "alpha " << c.Alpha;
  }
}

// A cell size of 0 or less makes the font one cell as large as its picture in that direction.
TEST(DrawTextAlpha, NonPositiveCellSizeMeansOneCellAsLargeAsThePicture) {
  const struct {
    int PatternW, PatternH;
    int CellW, CellH;
  } cases[] = {{0, 0, 30, 20}, {-3, -7, 30, 20}, {0, 10, 30, 10}, {15, -1, 15, 20}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "pattern " << c.PatternW << " x " << c.PatternH);
    TPictureItem font;
    font.Picture = TSurface(30, 20, 0);
    font.Picture.FillRect({0, 0, 30, 20}, CellColor(0));
    font.Picture.FillRect({15, 10, 30, 20}, CellColor(1));
    font.PatternWidth = c.PatternW;
    font.PatternHeight = c.PatternH;
    font.Transparent = true;
    EXPECT_EQ(CharWidth(font), c.CellW);
    EXPECT_EQ(CharHeight(font), c.CellH);
    for (int alpha : {255, 128}) {
      TSurface s = Screen();
      DrawTextAlpha(s, 100, 100, alpha, font, "AA");
      EXPECT_NE(s.GetPixel(100, 100), Background);
      EXPECT_NE(s.GetPixel(100 + c.CellW + c.CellW - 1, 100 + c.CellH - 1), Background) << "second cell";
      EXPECT_EQ(s.GetPixel(100 + 2 * c.CellW, 100), Background) << "two cells only";
      EXPECT_EQ(s.GetPixel(100, 100 + c.CellH), Background) << "one cell high";
    }
  }
}

TEST(DrawTextAlpha, EmptyPictureDrawsNothingWhateverTheCellSize) {
  for (int pattern : {0, -4, 14}) {
    TPictureItem font;
    font.PatternWidth = pattern;
    font.PatternHeight = pattern;
    font.Transparent = true;
    TSurface s = Screen();
    DrawTextAlpha(s, 0, 0, 255, font, "ABC");
    DrawTextAlpha(s, 0, 0, 100, font, "ABC");
    DrawTextAligned(s, 200, 0, AlignCenter, font, "ABC");
    DrawTextAligned(s, 200, 0, AlignRight, font, "ABC");
    DrawKeyHelp(s, {100, 0, 300, 480}, font);
    EXPECT_EQ(InkPixels(s), 0) << "pattern size " << pattern;
  }
}

TEST(DrawTextAligned, MovesTheStartByTheAlignmentCode) {
  const TPictureItem font = SyntheticFont(15, 15);
  const struct {
    int X;
    int Alignment;
    int Start;
  } cases[] = {
      {200, AlignLeft, 200},   {200, AlignRight, 155},  {200, AlignCenter, 178},
      {201, AlignCenter, 178}, {202, AlignCenter, 180}, {203, AlignCenter, 180},
  };
  for (const auto& c : cases) {
    TSurface s = Screen();
    DrawTextAligned(s, c.X, 30, c.Alignment, font, "ABC");
    EXPECT_EQ(FirstInkX(s, 30), c.Start) << "x " << c.X << " alignment " << c.Alignment;
    EXPECT_EQ(ReadText(s, c.Start, 30, 15, 3, Background), "ABC");
  }
}

TEST(DrawTextAligned, EvenLengthCentresExactly) {
  const TPictureItem font = SyntheticFont(14, 17);
  TSurface s = Screen();
  DrawTextAligned(s, 200, 0, AlignCenter, font, "GO");
  EXPECT_EQ(FirstInkX(s, 0), 186);
}

TEST(DrawKeyHelp, RowsOfKeysAndDescriptionsBesideTheBoxEdge) {
  const TPictureItem font = SyntheticFont(14, 17);
  TSurface s = Screen();
  const TRect well{100, 0, 300, 480};
  DrawKeyHelp(s, well, font);
  const int x = 300 - 14 * 14;
  const struct {
    int Y;
    std::string Key, Description;
  } rows[] = {
      {51, "Esc", "Exit game"},     {76, "F1", "Show help"},     {102, "F2", "New game"},
      {128, "F3", "Config"},        {153, "F4", "Abort game"},   {178, "F5", "show scores"},
      {204, "F10", "Full screen"},  {230, "P", "Pause"},         {255, "S", "Sound on/off"},
      {280, "M", "Music on/off"},
  };
  int glyphs = 0;
  for (const auto& r : rows) {
    const std::string key = r.Key + ": ";
    const int keyLen = static_cast<int>(key.size()), descLen = static_cast<int>(r.Description.size());
    const int keyX = x - 14 * keyLen;
    // Built by appending: GCC 12 at -O2 warns falsely (-Wrestrict) on a one-letter literal + string.
    std::string spaceThenKey = " ";
    spaceThenKey += AsDrawn(key);
    EXPECT_EQ(ReadText(s, keyX - 14, r.Y, 14, keyLen + 1, Background), spaceThenKey) << r.Key;
    EXPECT_EQ(ReadText(s, x, r.Y, 14, descLen + 1, Background), AsDrawn(r.Description) + " ") << r.Key;
    EXPECT_EQ(ReadText(s, keyX, r.Y - 1, 14, keyLen + descLen, Background),
              std::string(static_cast<size_t>(keyLen + descLen), ' '))
        << r.Key << ": the row starts at " << r.Y;
    for (char c : key + r.Description) glyphs += GlyphCell(static_cast<unsigned char>(c)) >= 0;
  }
  EXPECT_EQ(InkPixels(s), glyphs * 13 * 17) << "nothing drawn but the ten rows";
}

TEST(DrawKeyHelp, OnlyTheBoxRightEdgeCounts) {
  const TPictureItem font = SyntheticFont(10, 10);
  TSurface a = Screen(), b = Screen();
  DrawKeyHelp(a, {100, 0, 300, 480}, font);
  DrawKeyHelp(b, {0, 200, 300, 250}, font);
  EXPECT_EQ(InkPixels(a), InkPixels(b));
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 400; ++x) ASSERT_EQ(a.GetPixel(x, y), b.GetPixel(x, y)) << x << "," << y;
  // Rows 1.5 cells apart from 3 cells down: 30, 45, 60 ...; descriptions start 14 cells left of the edge.
  EXPECT_EQ(ReadText(a, 160, 30, 10, 9, Background), "Exit game");
  EXPECT_EQ(ReadText(a, 160, 45, 10, 9, Background), "Show help");
  EXPECT_EQ(ReadText(a, 160, 165, 10, 12, Background), "Music on off");
}

// A name typed in any script, as the fonts show it: one shown byte per cell.
TEST(FontText, AccentsFallAwayAndEveryOtherCharacterIsOneMark) {
  const struct {
    const char* Typed;
    const char* Shown;
  } cases[] = {
      {"Zo\xC3\xAB", "Zoe"},                         // e with diaeresis, two bytes
      {"Stra\xC3\x9F" "e", "Strasse"},               // sharp s
      {"\xC3\x86sir \xC3\x98ye", "AEsir Oye"},       // ligature, slashed O
      {"\xC5\x81ukasz \xC5\xBB\xC3\xB3\xC5\x82w", "Lukasz Zolw"},
      {"\xC3\x89MILE \xC3\xA9mile", "EMILE emile"},
      {"Nguy\xE1\xBB\x85n", "Nguyen"},               // Latin Extended Additional, three bytes
      {"Jose\xCC\x81", "Jose"},                      // an accent typed after its letter
      {"\xE2\x82\xAC", "-"},                         // euro sign
      {"\xE6\x97\xA5\xE6\x9C\xAC", "--"},            // two CJK characters, one mark each
      {"ok \xF0\x9F\x98\x80", "ok -"},               // four-byte character
      {"A!B?C_", "A-B-C-"},                          // ASCII without a glyph
      {"a,b.c:d%e-f 9", "a,b.c:d%e-f 9"},            // everything the font has stays
      {"Zo\xC3", "Zo-"},                             // a sequence cut short
      {"\xC0\xAF", "--"},                            // an overlong slash: two stray bytes
      {"\xED\xA0\x80", "---"},                       // a surrogate is no character
      {"\xFFx\x80", "-x-"},                          // bytes that start nothing
      {"\xCC\x81" "A", "-A"},                        // an accent with no letter before it shows
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FontText(c.Typed), c.Shown) << c.Typed;
}

TEST(FontText, FitCutsBetweenCharactersByTheCellsTheyFill) {
  const struct {
    const char* Text;
    int Cells;
    size_t Bytes;
  } cases[] = {
      {"ABCDEFG", 5, 5},
      {"ABC", 5, 3},
      {"Zo\xC3\xAB" "X", 3, 4},        // the two-byte letter is kept whole
      {"Zo\xC3\xAB" "X", 2, 2},        // and dropped whole
      {"a\xC3\x9F", 2, 1},             // sharp s needs two cells
      {"a\xC3\x9F", 3, 3},
      {"Jose\xCC\x81" "x", 4, 6},      // a trailing accent costs nothing
      {"\xE2\x82\xAC\xE2\x82\xAC", 1, 3},
      {"ABC", 0, 0},
      {"ABC", -3, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(FontTextFit(c.Text, c.Cells), c.Bytes) << c.Text << " in " << c.Cells;
}

} // namespace
