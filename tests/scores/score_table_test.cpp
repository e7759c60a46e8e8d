// The drawing of the high-score table: column edges from the surface width and the font's cell, the
// heading, one line per entry with its texts in place, and the brightened highlighted line.
#include <gtest/gtest.h>

#include "effects/synthetic_font.h"
#include "scores/score_table.h"

namespace {

class ScoreTable : public testing::Test {
protected:
  TSurface Screen{400, 600, 0};
  TPictureItem Font = SyntheticFont(10, 12);

  std::string Read(int x, int y, const std::string& text) const {
    return ReadText(Screen, x, y, 10, static_cast<int>(text.size()), 0);
  }
};

TEST_F(ScoreTable, HeadingSitsOnColumnsPackedAgainstTheRightEdge) {
  DrawScoreTable(Screen, {}, Font, -1);
  // Columns start at 120, 210, 270 and 330 for a 10-pixel cell on 400 pixels.
  EXPECT_EQ(Read(60, 12, "Player"), "Player");
  EXPECT_EQ(Read(142, 12, "Score"), "Score");
  EXPECT_EQ(Read(217, 12, "Level"), "Level");
  EXPECT_EQ(Read(277, 12, "Lines"), "Lines");
  EXPECT_EQ(Read(335, 12, "Colors"), "Colors");
  EXPECT_EQ(Screen.GetPixel(59, 12), 0u);
  EXPECT_EQ(Screen.GetPixel(60, 11), 0u);
}

struct TLineCase {
  const char* Name;
  // The entry, in TScore's order; kept as plain values because GCC 12 at -O2 warns falsely
  // (-Wmaybe-uninitialized) on a table of aggregates that hold a string.
  const char* Player;
  int32_t Points, Lines, ColorsPercent, Difficulty;
  // Texts and where each starts: name, points, level, lines, colours.
  std::vector<std::pair<std::string, int>> Texts;
};

class ScoreTableLine : public ScoreTable, public testing::WithParamInterface<TLineCase> {};

TEST_P(ScoreTableLine, TextsStandInTheirColumns) {
  const TLineCase& c = GetParam();
  DrawScoreTable(Screen, {TScore{"X", 1, 1, 1, 1}, TScore{c.Player, c.Points, c.Lines, c.ColorsPercent, c.Difficulty}},
                 Font, -1);
  // The second entry's line: 12 + 10 + 2 * (12 + 5).
  for (const auto& [text, x] : c.Texts) {
    EXPECT_EQ(Read(x, 56, text), AsDrawn(text)) << text;
    // Nothing of the line starts a pixel early.
    EXPECT_EQ(Screen.GetPixel(x - 1, 56), 0u) << text;
  }
}

const TLineCase LineCases[] = {
    TLineCase{"Medium", "ACE", 950, 37, 48, 2,
              {{"ACE", 90}, {"950", 152}, {"Medium", 212}, {"37", 292}, {"48%", 350}}},
    TLineCase{"VantorHasNoColours", "Zed", 7, 120, 0, 0,
              {{"Zed", 90}, {"7", 162}, {"Vantor", 212}, {"120", 287}, {"---", 350}}},
    TLineCase{"Hard", "Bo", 12345, 5, 300, 3,
              {{"Bo", 100}, {"12345", 142}, {"Hard", 222}, {"5", 297}, {"300%", 345}}},
    // A text wider than its column: the halving truncates toward zero, so -15 div 2 moves 7 left, not 8.
    TLineCase{"LongPointsTruncateTowardZero", "", -2147483647 - 1, 0, 4, 1, {{"-2147483648", 113}}},
    TLineCase{"UnknownLevelIsBlank", "Ann", 50, 2, 9, 7, {{"Ann", 90}, {"      ", 212}, {"9%", 355}}},
};

INSTANTIATE_TEST_SUITE_P(
    Scores, ScoreTableLine, testing::ValuesIn(LineCases),
    [](const testing::TestParamInfo<TLineCase>& i) { return std::string(i.param.Name); });

TEST_F(ScoreTable, LinesFollowEachOtherSeventeenPixelsApart) {
  TScoreList list;
  for (int i = 0; i < 4; ++i) list.push_back({std::string(1, static_cast<char>('A' + i)), 10 * i, 0, 0, 1});
  DrawScoreTable(Screen, list, Font, -1);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(Read(110, 39 + 17 * i, "A"), std::string(1, static_cast<char>('A' + i))) << i;
}

TEST_F(ScoreTable, TheHighlightedLineIsDrawnASecondTimeAdditively) {
  const TScoreList list = {{"ONE", 3, 3, 3, 1}, {"TWO", 2, 2, 2, 1}, {"Last score", 1, 1, 1, 1, true}};
  DrawScoreTable(Screen, list, Font, 1);
  EXPECT_EQ(Read(90, 39, "ONE"), "ONE");
  EXPECT_EQ(Read(20, 73, "Last score"), AsDrawn("Last score"));
  // 'T' is cell 19, drawn as (20, 64, 128); the second pass adds 192/255 of it on top.
  const TColor once = CellColor(19);
  const TColor twice = Screen.GetPixel(90, 56);
  EXPECT_GT(ColorR(twice), ColorR(once));
  EXPECT_GT(ColorG(twice), ColorG(once));
  EXPECT_GT(ColorB(twice), ColorB(once));
  // The keyed column of each cell stays black in both passes.
  EXPECT_EQ(Screen.GetPixel(99, 56), 0u);
}

TEST_F(ScoreTable, NoHighlightLeavesEveryLinePlain) {
  const TScoreList list = {{"ONE", 3, 3, 3, 1}, {"TWO", 2, 2, 2, 1}};
  DrawScoreTable(Screen, list, Font, -1);
  EXPECT_EQ(Read(90, 39, "ONE"), "ONE");
  EXPECT_EQ(Read(90, 56, "TWO"), "TWO");
}

TEST_F(ScoreTable, ColumnsFollowTheFontsCell) {
  // The built-in 14-pixel cell leaves the name column 24 pixels: one cell, the first letter.
  const TPictureItem wide = SyntheticFont(14, 17);
  DrawScoreTable(Screen, {{"ABCD", 5, 5, 5, 1}}, wide, -1);
  EXPECT_EQ(ReadText(Screen, 10, 17 + 10 + 22, 14, 1, 0), "A");
  EXPECT_EQ(ScoreTableNameChars(400, wide), 1);
  // Colours at 400 - 84 - 10 = 306, centred in 94 pixels: "5%" starts at 306 + 33.
  EXPECT_EQ(ReadText(Screen, 339, 49, 14, 2, 0), "5%");
}

TEST_F(ScoreTable, NameColumnHoldsTheCellsLeftOfTheScoreColumn) {
  const struct {
    int Width, Cell, Chars;
  } cases[] = {{400, 10, 12}, {400, 8, 21}, {400, 14, 1}, {640, 10, 36}, {200, 10, 0}, {100, 10, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(ScoreTableNameChars(c.Width, SyntheticFont(c.Cell, 12)), c.Chars) << c.Width << " " << c.Cell;
}

// A name typed with letters the font lacks used to show blanks ("Zoë" as "Zo" and two empty cells) and
// a long one ran off the left edge; the file keeps the name as typed.
TEST_F(ScoreTable, NamesShowInTheFontsLettersAndStayInsideTheSurface) {
  const struct {
    const char* Typed;
    const char* Shown;
  } cases[] = {
      {"Zo\xC3\xAB", "Zoe"},
      {"Stra\xC3\x9F" "e", "Strasse"},
      {"\xE2\x82\xAC" "uro", "-uro"},
      {"\xC5\x81ukasz \xC5\xBB\xC3\xB3\xC5\x82w", "Lukasz Zolw"},
      {"ABCDEFGHIJKL", "ABCDEFGHIJKL"},          // the column's 12 cells exactly
      {"ABCDEFGHIJKLM", "ABCDEFGHIJK."},
      {"Bartholomew Smith", "Bartholomew."},
      {"\xC3\x86r\xC3\xB8sk\xC3\xB8" "bing \xC3\x85" "dals\xC3\xB8", "AEroskobing."},
  };
  for (const auto& c : cases) {
    Screen.FillRect({0, 0, 400, 600}, 0);
    const TScoreList list = {TScore{c.Typed, 1, 1, 1, 1}};
    DrawScoreTable(Screen, list, Font, -1);
    const std::string shown = c.Shown;
    const int x = 120 - 10 * static_cast<int>(shown.size());
    ASSERT_GE(x, 0) << c.Typed;
    EXPECT_EQ(Read(x, 39, shown), shown) << c.Typed;
    if (x > 0) EXPECT_EQ(Screen.GetPixel(x - 1, 39), 0u) << c.Typed;
  }
}

} // namespace
