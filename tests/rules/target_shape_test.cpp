// The target shapes: every orientation of each of the six matches, other groups do not, and the sprite
// that shows the target draws it upright and fades out.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "rules/target_shape.h"
#include "support/support.h"

namespace {

using TCells = std::vector<std::pair<int, int>>;

// The group drawn by a picture: rows top to bottom, '#' a block; placed with its top-left at (col, row).
TCells FromPicture(const std::vector<std::string>& rows, int col = 2, int row = 10) {
  // Cells are (column, row) pairs. With the default corner, {"##", ".#"} gives (2,10), (3,10) and
  // (3,11). The corner lies away from (0,0), so a match cannot depend on where the group stands in
  // the well.
  TCells cells;
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c)
      if (rows[r][c] == '#') cells.emplace_back(col + static_cast<int>(c), row + static_cast<int>(r));
  return cells;
}

// The pattern laid horizontally as the table gives it: pattern row r is well row r.
TCells FromPattern(const TShapePattern& p) {
  // The first pattern index becomes the row and the second the column, so 11000 / 01100 / 00110
  // gives (0,0), (1,0), (1,1), (2,1), (2,2), (3,2).
  TCells cells;
  for (int r = 0; r < 3; ++r)
    for (int k = 0; k < 5; ++k)
      if (p[static_cast<size_t>(r)][static_cast<size_t>(k)]) cells.emplace_back(k, r);
  return cells;
}

// One of the eight symmetries of the square (four turns, each with or without a mirror), moved so that
// its bounding box starts at (col, row).
TCells Orient(const TCells& cells, int turns, bool mirror, int col, int row) {
  TCells out;
  // The pair is copied, so mirroring and turning leave the caller's cells as they were.
  for (auto [c, r] : cells) {
    if (mirror) c = -c;
    // A quarter turn maps (c, r) to (-r, c), for example (2,1) to (-1,2). The new pair is built in
    // full before tie assigns it, so the old c is still there for the second half.
    for (int t = 0; t < turns; ++t) std::tie(c, r) = std::pair{-r, c};
    out.emplace_back(c, r);
  }
  // The group must not be empty, as its first cell starts the search for the smallest column and
  // row.
  int c0 = out[0].first, r0 = out[0].second;
  for (const auto& [c, r] : out) {
    c0 = std::min(c0, c);
    r0 = std::min(r0, r);
  }
  for (auto& [c, r] : out) {
    // Turns and mirrors leave negative coordinates. If the smallest column is -2 and col is 3,
    // each column moves by 5.
    c += col - c0;
    r += row - r0;
  }
  // The flood fill may list a group's cells in any order.
  std::reverse(out.begin(), out.end());
  return out;
}

// One of the six patterns: Difficulty runs from 1 to 3 and Shape from 1 to 2.
struct TShapeId {
  int Difficulty;
  int Shape;
};

class EveryOrientation : public testing::TestWithParam<TShapeId> {};

TEST_P(EveryOrientation, MatchesInAllEightOrientationsAndNotAsTheOtherShape) {
  const TShapeId id = GetParam();
  const TShapePattern* p = TargetPattern(id.Difficulty, id.Shape);
  ASSERT_NE(p, nullptr);
  for (int turns = 0; turns < 4; ++turns)
    for (bool mirror : {false, true}) {
      const TCells group = Orient(FromPattern(*p), turns, mirror, 3, 12);
      SCOPED_TRACE("turns " + std::to_string(turns) + (mirror ? " mirrored" : ""));
      EXPECT_TRUE(MatchTargetShape(group, id.Shape, id.Difficulty));
      // 3 - Shape swaps 1 and 2, which gives the other shape of the same difficulty.
      EXPECT_FALSE(MatchTargetShape(group, 3 - id.Shape, id.Difficulty));
      // The range goes one past each end on purpose: 0 and 4 have no pattern and must not match
      // either. The other difficulties ask for a different number of blocks.
      for (int d = 0; d <= 4; ++d) {
        if (d != id.Difficulty) {
          EXPECT_FALSE(MatchTargetShape(group, id.Shape, d)) << d;
        }
      }
    }
}

INSTANTIATE_TEST_SUITE_P(Rules, EveryOrientation,
                         testing::Values(TShapeId{1, 1}, TShapeId{1, 2}, TShapeId{2, 1}, TShapeId{2, 2},
                                         TShapeId{3, 1}, TShapeId{3, 2}));

TEST(TargetPattern, EachShapeHoldsTheGroupSizeOfItsDifficulty) {
  for (int d = 1; d <= 3; ++d)
    for (int s = 1; s <= 2; ++s) {
      const TShapePattern* p = TargetPattern(d, s);
      ASSERT_NE(p, nullptr);
      // The sizes are 6, 8 and 10 blocks, by the same formula TRuleGame uses for GroupSize.
      EXPECT_EQ(FromPattern(*p).size(), static_cast<size_t>(4 + 2 * d));
    }
  // Outside difficulty 1 to 3 or shape 1 to 2 there is no pattern, and callers get a null pointer.
  EXPECT_EQ(TargetPattern(0, 1), nullptr);
  EXPECT_EQ(TargetPattern(1, 0), nullptr);
  EXPECT_EQ(TargetPattern(1, 3), nullptr);
  EXPECT_EQ(TargetPattern(4, 1), nullptr);
}

struct TGroupCase {
  // It becomes part of the test's name, so it has to be unique in the list and made of letters and
  // digits.
  const char* Name;
  int Difficulty;
  int Shape;
  std::vector<std::string> Picture;
  bool Match;
};

class Groups : public testing::TestWithParam<TGroupCase> {};

TEST_P(Groups, MatchOnlyInTheTargetShape) {
  const TGroupCase& c = GetParam();
  EXPECT_EQ(MatchTargetShape(FromPicture(c.Picture), c.Shape, c.Difficulty), c.Match);
}

// The misses cover more than a wrong count. EasyLOfSix and MediumCWithTheHsCount have exactly the
// target's number of blocks in another outline, and the two SevenOnEasy groups contain the whole
// target plus one block, so holding the shape is not enough.
INSTANTIATE_TEST_SUITE_P(
    Rules, Groups,
    testing::Values(
        TGroupCase{"EasyBoxThreeWideTwoTall", 1, 2, {"###", "###"}, true},
        TGroupCase{"EasyBoxTwoWideThreeTall", 1, 2, {"##", "##", "##"}, true},
        TGroupCase{"EasyLOfSix", 1, 2, {"#..", "#..", "#..", "###"}, false},
        TGroupCase{"EasyStairDownRightLying", 1, 1, {"##..", ".##.", "..##"}, true},
        TGroupCase{"EasyStairUpRightLying", 1, 1, {"..##", ".##.", "##.."}, true},
        TGroupCase{"EasyStairDownRightStanding", 1, 1, {"#..", "##.", ".##", "..#"}, true},
        TGroupCase{"EasyStairUpRightStanding", 1, 1, {"..#", ".##", "##.", "#.."}, true},
        TGroupCase{"EasyBrokenStair", 1, 1, {"##..", ".###", "...#"}, false},
        TGroupCase{"HardCombOnTop", 3, 2, {"#.#.#", "#####", ".#.#."}, true},
        TGroupCase{"HardCombAtTheBottom", 3, 2, {".#.#.", "#####", "#.#.#"}, true},
        TGroupCase{"SixLong", 1, 2, {"######"}, false},
        TGroupCase{"SixLongStanding", 1, 1, {"#", "#", "#", "#", "#", "#"}, false},
        TGroupCase{"FourByFourRing", 2, 1, {"####", "#..#", "#..#", "####"}, false},
        TGroupCase{"FourByFourHollowCorner", 2, 2, {"#..#", "####", "#...", "#..."}, false},
        TGroupCase{"SevenOnEasyHoldingTheBox", 1, 2, {"###", "###", "#.."}, false},
        TGroupCase{"SevenOnEasyHoldingTheStair", 1, 1, {"##..", ".##.", "..##", "...#"}, false},
        TGroupCase{"MediumRing", 2, 1, {"###", "#.#", "###"}, true},
        TGroupCase{"MediumHStanding", 2, 2, {"###", ".#.", ".#.", "###"}, true},
        TGroupCase{"MediumCWithTheHsCount", 2, 2, {"###", "#..", "#..", "###"}, false}),
    [](const testing::TestParamInfo<TGroupCase>& i) { return std::string(i.param.Name); });

TEST(MatchTargetShape, AnEmptyGroupNeverMatches) { EXPECT_FALSE(MatchTargetShape({}, 1, 1)); }

class TargetShapeSprite : public testing::Test {
protected:
  // Screen comes before Engine, which takes its address. It is filled with 0, so a pixel that is
  // not 0 was drawn by a sprite.
  TSurface Screen{60, 80, 0};
  TSpriteEngine Engine{&Screen};
  TPictureItem Block;
  void SetUp() override {
    Block.Picture = TSurface(20, 20, MakeColor(200, 0, 0));
  }
};

TEST_F(TargetShapeSprite, TakesItsSizeFromTheImage) {
  auto* s = Engine.Add<TTargetShapeSprite>(5, 30.0, 10.0, 900, 2, 1, &Block);
  // The size is one and a half image widths by two and a half heights: 20 by 20 gives 30 by 50.
  EXPECT_EQ(s->Width, 30);
  EXPECT_EQ(s->Height, 50);
  // A pattern size, once set, counts instead of the picture's 20 by 20. 7 * 1.5 = 10.5 and 9 * 2.5
  // = 22.5 end as 10 and 22.
  Block.PatternWidth = 7;
  Block.PatternHeight = 9;
  auto* t = Engine.Add<TTargetShapeSprite>(5, 30.0, 10.0, 900, 2, 1, &Block);
  EXPECT_EQ(t->Width, 10);
  EXPECT_EQ(t->Height, 22);
}

TEST_F(TargetShapeSprite, DrawsThePatternRowsAsColumnsInTenPixelBlocks) {
  Block.PatternWidth = 10;
  Block.PatternHeight = 10;
  Block.Picture = TSurface(10, 10, MakeColor(200, 0, 0));
  // Width 15: the first column starts at round(30 - 7.5) = 22, the even neighbour of 22.5.
  Engine.Add<TTargetShapeSprite>(5, 30.0, 10.0, 900, 1, 1, &Block);
  Engine.Draw();
  // Easy shape 1, pattern rows 11000 / 01100 / 00110, shown as columns.
  const std::vector<std::string> expected = {"#..", "##.", ".##", "..#", "..."};
  for (int k = 0; k < 5; ++k)
    for (int r = 0; r < 3; ++r) {
      // This samples the middle of each ten-pixel place: r = 1, k = 2 reads (37, 35), which ".##"
      // expects to be filled. X is the middle of the sprite, while Y is its top edge.
      const TColor inside = Screen.GetPixel(22 + r * 10 + 5, 10 + k * 10 + 5);
      const bool block = expected[static_cast<size_t>(k)][static_cast<size_t>(r)] == '#';
      EXPECT_EQ(inside != 0, block) << r << "," << k;
    }
  // The corner pixel and its two outer neighbours fix the exact start; had 22.5 been rounded up to
  // 23, this pixel would be empty.
  EXPECT_EQ(Screen.GetPixel(22, 10), MakeColor(200, 0, 0));
  EXPECT_EQ(Screen.GetPixel(21, 10), 0u);
  EXPECT_EQ(Screen.GetPixel(22, 9), 0u);
}

TEST_F(TargetShapeSprite, FadesOutAndDiesAfterItsLifetime) {
  auto* s = Engine.Add<TTargetShapeSprite>(5, 30.0, 10.0, 900, 2, 1, &Block);
  Engine.Draw();
  EXPECT_EQ(s->Alpha, 255);
  // The sprite is 30 wide around x = 30, so its first column starts at 15 and this pixel lies
  // inside the first block. At full alpha the colour arrives unmixed.
  EXPECT_EQ(Screen.GetPixel(20, 12), MakeColor(200, 0, 0));
  Engine.Move(450);
  Engine.Draw();
  // Half of the 900 has passed, and 255 * 0.5 = 127.5 is rounded up.
  EXPECT_EQ(s->Alpha, 128);
  Engine.Move(450);
  // At exactly 900 it still lives; death needs the elapsed time to exceed the lifetime.
  EXPECT_FALSE(s->IsDead());
  Engine.Move(1);
  EXPECT_TRUE(s->IsDead());
}

TEST_F(TargetShapeSprite, AnUnknownDifficultyFillsEveryPlace) {
  Engine.Add<TTargetShapeSprite>(5, 30.0, 10.0, 900, 1, 0, &Block);
  Engine.Draw();
  // TargetPattern has nothing for difficulty 0, and the sprite then draws all 3 * 5 = 15 places.
  for (int r = 0; r < 3; ++r)
    for (int k = 0; k < 5; ++k) EXPECT_NE(Screen.GetPixel(15 + r * 10 + 5, 10 + k * 10 + 5), 0u);
}

TEST(NewTargetShapeSprite, ShowsTheWellsBlockClusterImageWithTheMessages) {
  TTestGame t;
  t.Start();
  TTargetShapeSprite* s = NewTargetShapeSprite(*t.Game, 200, 67, 3, 2, 900);
  // The addresses are compared, so the sprite has to point at the game's own image item and not at
  // a copy.
  EXPECT_EQ(s->Image, &t.Game->Image("blockcluster"));
  EXPECT_EQ(s->Z(), 5);
  EXPECT_DOUBLE_EQ(s->X, 200);
  EXPECT_DOUBLE_EQ(s->Y, 67);
  EXPECT_EQ(s->Difficulty, 3);
  EXPECT_EQ(s->TargetShape, 2);
  EXPECT_EQ(s->Lifetime, 900);
}

} // namespace
