// The well's grid: its cached picture, and every operation that fills, marks, removes, pushes, infects,
// explodes and stamps cells.
#include "playfield/game_contents.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/game.h"
#include "playfield/cluster_sprites.h"
#include "support/support.h"

namespace {

// The fixture seeds Game.Random with this, and tests start a second TRandom from it to replay the
// same numbers. Such a comparison holds only while nothing draws from Game.Random before the
// operation under test.
constexpr uint32_t Seed = 777;
constexpr TColor Backdrop = MakeColor(10, 60, 30);
// 200 by 480 pixels, which is ten columns and 24 rows of 20-pixel cells. Column c starts at x =
// 100 + 20c and row r at y = 20r.
constexpr TRect DefaultWell{100, 0, 300, 480};

// A different flat colour for each image, none equal to Backdrop or to the magenta key, so one
// pixel tells which image was drawn. Image 0 is the grey one; image 3 gives (90, 140, 115).
TColor BlockColor(int n) {
  return n == 0 ? MakeColor(128, 128, 128) : MakeColor(30 * n, 200 - 20 * n, 40 + 25 * n);
}

// Dialogs that note, for every message box, whether it was asked to hold the ticks.
struct TWatchingDialogs : TScriptedDialogs {
  // One entry per box in the order shown, so it runs parallel to Messages; a test that clears one
  // has to clear the other.
  std::vector<bool> HeldTicks;
  void ShowMessage(const std::string& text) override {
    HeldTicks.push_back(false);
    TScriptedDialogs::ShowMessage(text);
  }
  // The base call is qualified on purpose. A plain ShowMessage would dispatch to the override
  // above and add a second entry, false, for the same box.
  void ShowHaltingMessage(const std::string& text) override {
    HeldTicks.push_back(true);
    TScriptedDialogs::ShowMessage(text);
  }
};

// Members are built in the order they are declared: the platform doubles must stand before Game,
// which is handed them, and Screen before Engine, which takes its address.
struct GameContents : ::testing::Test {
  THeadlessDisplay Display;
  TWatchingDialogs Dialogs;
  TRecordingSound Sound;
  TSettableInput Input;
  TScriptedClock Clock;
  TGame Game{TPlatform{Display, Dialogs, Sound, Input, Clock, ""}};
  TSurface Screen{400, 600, Backdrop};
  TSpriteEngine Engine{&Screen};
  TImageList Images;
  // Set from what Engine.Add returns. The sprite stays in the engine's list as Engine[0], and the
  // fixture never deletes it, so an engine with no fragments or falling blocks counts 1.
  TGameContents* Well = nullptr;

  GameContents() {
    Game.Random.Seed(Seed);
    // Adding block0 to block7 first and in this order makes the list index equal the block number,
    // which lets a test reach block1 as Images[1].
    for (int n = 0; n <= 7; ++n)
      Images.Add("block" + std::to_string(n)).Picture = TSurface(20, 20, BlockColor(n));
    // Width and height differ so that a mix-up of the two shows in the fragment tests.
    Images.Add("blockcluster").Picture = TSurface(6, 5, MakeColor(201, 201, 201));
    Well = Engine.Add<TGameContents>(0, Game, DefaultWell);
    Well->ImageList = &Images;
  }

  // Fills the bottom rows from text, top line first: '.' empty, '1'..'8' a block, 'a'..'h' marked -1..-8.
  void Load(const std::vector<std::string>& rows) {
    // Two lines land in rows 22 and 23. Rows above the text keep whatever they held, and Dirty is
    // not touched, so a test that wants to see the cells drawn must call Invalidate itself.
    const int top = TGameContents::Rows - static_cast<int>(rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
      for (int c = 0; c < TGameContents::Columns; ++c) {
        // The checked at() makes a line shorter than ten characters throw instead of reading past
        // its end.
        const char ch = rows[i].at(static_cast<size_t>(c));
        // The test for letters comes before the digit case because 'a' to 'h' sort after '0' to
        // '9'. For example 'c' becomes -(2 + 1) = -3, and '8' becomes 8.
        Well->Cells[c][top + static_cast<int>(i)] = ch == '.' ? 0 : ch >= 'a' ? -(ch - 'a' + 1) : ch - '0';
      }
  }
  // The inverse of Load for one row: -3 becomes 'a' + 3 - 1 = 'c'. It reads Cells directly, so it
  // shows the grid even when the picture is out of date.
  std::string Row(int r) const {
    std::string s;
    for (int c = 0; c < TGameContents::Columns; ++c) {
      const int v = Well->Cells[c][r];
      s += v == 0 ? '.' : v < 0 ? static_cast<char>('a' - v - 1) : static_cast<char>('0' + v);
    }
    return s;
  }
  // Runs to the bottom of the well, so an expected list needs exactly 24 - from lines.
  std::vector<std::string> Rows(int from) const {
    std::vector<std::string> out;
    for (int r = from; r < TGameContents::Rows; ++r) out.push_back(Row(r));
    return out;
  }
  // Writes the cells directly, without setting Dirty or drawing random numbers.
  void FillAll(int value) {
    for (auto& column : Well->Cells) column.fill(value);
  }
  // Collects by dynamic type and keeps the engine's order, which some tests rely on to match
  // sprites with the random draws or cells they came from.
  template <typename T>
  std::vector<T*> SpritesOf() const {
    std::vector<T*> out;
    for (int i = 0; i < Engine.Count(); ++i)
      if (auto* s = dynamic_cast<T*>(Engine[i])) out.push_back(s);
    return out;
  }
  // Surface colour at the centre of a cell, as drawn by the engine.
  TColor ShownAt(int c, int r) const {
    // Reads the screen and not the cache, so a Draw or Render must come first. The offset follows
    // WellRect, and so still holds after SetWell.
    return Screen.GetPixel(Well->WellRect.Left + 20 * c + 10, Well->WellRect.Top + 20 * r + 10);
  }
};

// ---- creation and drawing ------------------------------------------------------------------------

TEST_F(GameContents, NewGridIsEmptyAndDrawsOnlyTheBackdrop) {
  EXPECT_EQ(Well->KeyColor, MakeColor(255, 0, 255));
  for (int r = 0; r < 24; ++r) EXPECT_EQ(Row(r), "..........");
  EXPECT_EQ(Well->X, 100);
  EXPECT_EQ(Well->Y, 0);
  EXPECT_EQ(Well->Height, 480);
  EXPECT_EQ(Well->Z(), 0);
  EXPECT_FALSE(Well->IsImageSprite());

  Well->CreateSurface();
  EXPECT_FALSE(Well->Dirty);
  EXPECT_EQ(Well->GetTotal(), 0);
  const TSurface& cache = Well->CachedSurface();
  ASSERT_EQ(cache.Width(), 200);
  ASSERT_EQ(cache.Height(), 480);
  for (int y = 0; y < cache.Height(); ++y)
    for (int x = 0; x < cache.Width(); ++x) ASSERT_EQ(cache.GetPixel(x, y), MakeColor(255, 0, 255));

  // The cache is entirely key colour here, so a blit that leaves out the key must leave all 400 by
  // 600 pixels as they were.
  Engine.Draw();
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 400; ++x) ASSERT_EQ(Screen.GetPixel(x, y), Backdrop) << x << "," << y;
}

TEST_F(GameContents, EveryValueDrawsItsImageAtItsCell) {
  // value -> image number, one cell per column
  const std::map<int, int> imageOf = {{1, 1}, {2, 2}, {3, 3}, {4, 4},  {5, 5},
                                      {6, 6}, {7, 7}, {8, 0}, {-1, 0}, {-8, 0}};
  Well->CreateSurface();
  // The map iterates in ascending order, so column 0 gets -8 in row 23 and column 9 gets 8 in row
  // 14. The second loop walks the same map and so meets the same cells.
  int c = 0, total = 0;
  for (const auto& [value, image] : imageOf) {
    Well->Cells[c][23 - c] = value;
    total += value;
    ++c;
  }
  Well->Invalidate();
  Engine.Draw();
  c = 0;
  for (const auto& [value, image] : imageOf) {
    SCOPED_TRACE(value);
    const int r = 23 - c;
    EXPECT_EQ(ShownAt(c, r), BlockColor(image));
    // Whole cell, corners included, and nothing past it.
    EXPECT_EQ(Screen.GetPixel(100 + 20 * c, 20 * r), BlockColor(image));
    EXPECT_EQ(Screen.GetPixel(100 + 20 * c + 19, 20 * r + 19), BlockColor(image));
    // The blocks lie on a rising diagonal, so the cell above each one is empty and this pixel
    // shows any spill over the top edge.
    EXPECT_EQ(Screen.GetPixel(100 + 20 * c + 10, 20 * r - 1), Backdrop);
    ++c;
  }
  EXPECT_EQ(ShownAt(0, 0), Backdrop);
  // 1 to 8 add up to 36, less 1 and 8 for the marked cells: 27. Marks count with their negative
  // sign.
  EXPECT_EQ(Well->GetTotal(), total);
  EXPECT_FALSE(Well->Dirty);
}

TEST_F(GameContents, TotalFollowsTheGridOnlyAtTheNextRepaint) {
  Well->CreateSurface();
  Load({"123.......", "a.8......."});  // 1 + 2 + 3 - 1 + 8
  EXPECT_EQ(Well->GetTotal(), 0);
  Well->Invalidate();
  Well->Render();
  EXPECT_EQ(Well->GetTotal(), 13);
}

// A frame nobody looks at settles the grid: it counts what the bonus games read and leaves the repaint to
// the next frame that is drawn, which still shows the grid as counted.
TEST_F(GameContents, SettleCountsAtOnceAndTheNextDrawnFrameRepaints) {
  Well->CreateSurface();
  Load({"123.......", "a.8......."});
  Well->Invalidate();
  Engine.Settle();
  EXPECT_EQ(Well->GetTotal(), 13);
  // Dirty is already false while the cache still shows the old grid, so the repaint that is owed
  // has to be remembered separately from Dirty.
  EXPECT_FALSE(Well->Dirty);
  EXPECT_EQ(Well->CachedSurface().GetPixel(10, 20 * 22 + 10), MakeColor(255, 0, 255));
  EXPECT_EQ(Screen.GetPixel(110, 20 * 22 + 10), Backdrop);
  Engine.Draw();
  EXPECT_EQ(ShownAt(0, 22), BlockColor(1));
  EXPECT_EQ(ShownAt(2, 23), BlockColor(0));  // grey
  // Settling again with nothing changed keeps both.
  Well->Cells[0][23] = 5;  // behind the grid's back: neither count nor picture follows
  // The cell went from -1 to 5 without Invalidate, so the total stays 13 and the picture stays
  // grey. A recount here would give 19.
  Engine.Settle();
  Engine.Draw();
  EXPECT_EQ(Well->GetTotal(), 13);
  EXPECT_EQ(ShownAt(0, 23), BlockColor(0));
  // A hidden grid is neither drawn nor settled, as a drawn frame would skip it.
  Well->Visible = false;
  Well->Invalidate();
  Engine.Settle();
  EXPECT_EQ(Well->GetTotal(), 13);
  // Dirty has to survive the skipped frame, or the change would be lost once the grid is shown
  // again.
  EXPECT_TRUE(Well->Dirty);
}

TEST_F(GameContents, CachedPictureIsReusedUntilSomethingChanges) {
  Well->CreateSurface();
  Well->Cells[0][23] = 1;  // written behind the grid's back: no Dirty
  // With Dirty false, Render copies the old cache, which is why the new block is absent until
  // Invalidate.
  Well->Render();
  EXPECT_EQ(ShownAt(0, 23), Backdrop);
  Well->Invalidate();
  Well->Render();
  EXPECT_EQ(ShownAt(0, 23), BlockColor(1));
}

TEST_F(GameContents, NewKeyColorTakesEffectAtTheNextRepaint) {
  Well->CreateSurface();
  Load({"3........."});
  Well->KeyColor = MakeColor(0, 0, 0);
  Well->Invalidate();
  Engine.Draw();
  // This pixel lies in column 1 of the bottom row, an empty cell, so it shows the colour the
  // repaint filled the cache with.
  EXPECT_EQ(Well->CachedSurface().GetPixel(30, 470), MakeColor(0, 0, 0));
  EXPECT_EQ(ShownAt(1, 23), Backdrop);
  EXPECT_EQ(ShownAt(0, 23), BlockColor(3));
}

TEST_F(GameContents, PictureKeepsItsKeyUntilRepainted) {
  // A skin sets KeyColor and then invalidates; a frame drawn between the two must not show the old key.
  Well->CreateSurface();
  Well->KeyColor = MakeColor(0, 0, 0);
  Engine.Draw();
  // The cache is still filled with magenta while KeyColor is already black. The copy must leave
  // out the colour the cache was painted with; keyed by the current KeyColor, it would put magenta
  // on the screen.
  EXPECT_EQ(ShownAt(3, 10), Backdrop);
  EXPECT_EQ(Screen.GetPixel(100, 0), Backdrop);
}

TEST_F(GameContents, BlackBlockPixelsVanishUnderABlackKey) {
  // A skin whose key is black shows the backdrop through black block pixels, as a keyed blit does.
  Images[1].Picture.SetPixel(5, 5, MakeColor(0, 0, 0));
  Well->KeyColor = MakeColor(0, 0, 0);
  Well->CreateSurface();
  Load({"1........."});
  Well->Invalidate();
  Engine.Draw();
  // The changed pixel is (5, 5) within the block at column 0, row 23, so on screen it is 100 + 5
  // and 460 + 5. Its neighbour at 106 proves that the rest of the block is still drawn.
  EXPECT_EQ(Screen.GetPixel(105, 465), Backdrop);
  EXPECT_EQ(Screen.GetPixel(106, 465), BlockColor(1));
}

TEST_F(GameContents, NewWellMovesTheSpriteButTheSurfaceKeepsItsSize) {
  Well->CreateSurface();
  Load({"2........7"});
  // The new well is 300 by 600, larger than the cache. SetWell changes the sprite's position and
  // height only; the surface takes the new size at the next CreateSurface.
  Well->SetWell({40, 20, 340, 620});
  EXPECT_EQ(Well->X, 40);
  EXPECT_EQ(Well->Y, 20);
  EXPECT_EQ(Well->Height, 600);
  Well->Invalidate();
  Engine.Draw();
  EXPECT_EQ(Well->CachedSurface().Width(), 200);
  EXPECT_EQ(Screen.GetPixel(50, 20 + 470), BlockColor(2));
  EXPECT_EQ(Screen.GetPixel(40 + 190, 20 + 470), BlockColor(7));
  // The cached 200 × 480 picture is all that is copied.
  EXPECT_EQ(Screen.GetPixel(40 + 210, 20 + 470), Backdrop);

  Well->CreateSurface();
  EXPECT_EQ(Well->CachedSurface().Width(), 300);
  EXPECT_EQ(Well->CachedSurface().Height(), 600);
}

TEST_F(GameContents, NothingIsDrawnWithoutASurface) {
  Load({"5555555555"});
  Well->Invalidate();
  // Dirty is set and there is no surface to paint on; the draw must leave the screen alone.
  Engine.Draw();  // never created
  EXPECT_EQ(ShownAt(0, 23), Backdrop);
  Well->CreateSurface();
  Well->FreeSurface();
  EXPECT_TRUE(Well->CachedSurface().Empty());
  Engine.Draw();
  EXPECT_EQ(ShownAt(0, 23), Backdrop);
  Well->CreateSurface();
  // Nothing calls Invalidate after the surface was freed, so CreateSurface has to paint the
  // present grid by itself.
  Engine.Draw();
  EXPECT_EQ(ShownAt(0, 23), BlockColor(5));
}

TEST_F(GameContents, SurvivesKillImageSpritesButFragmentsDoNot) {
  Load({"1........."});
  Well->RemoveCell(0, 23);
  // The well and the four fragments of the removed block.
  ASSERT_EQ(Engine.Count(), 5);
  Engine.KillImageSprites();
  Engine.Dead();
  ASSERT_EQ(Engine.Count(), 1);
  EXPECT_EQ(Engine[0], Well);
}

// ---- every change sets Dirty ---------------------------------------------------------------------

TEST_F(GameContents, EveryOperationThatChangesCellsSetsDirty) {
  const std::vector<std::pair<const char*, std::function<void(TGameContents&)>>> ops = {
      {"Clear", [](TGameContents& w) { w.Clear(); }},
      {"Prefill", [](TGameContents& w) { w.Prefill(40); }},
      {"RaiseRow", [](TGameContents& w) { w.RaiseRow(3, 0.7); }},
      {"MarkRow", [](TGameContents& w) { w.MarkRow(23); }},
      {"MarkCells", [](TGameContents& w) { w.MarkCells({{0, 23}}); }},
      {"MarkAll", [](TGameContents& w) { w.MarkAll(); }},
      {"RemoveRow", [](TGameContents& w) { w.RemoveRow(23); }},
      {"RemoveCell", [](TGameContents& w) { w.RemoveCell(0, 23); }},
      {"ShatterCell", [](TGameContents& w) { w.ShatterCell(0, 23, 1, 23); }},
      {"DropCell", [](TGameContents& w) { w.DropCell(0, 23); }},
      {"RemoveMarked", [](TGameContents& w) {
         // Load leaves no marks, so one is planted to give RemoveMarked something to take.
         w.Cells[1][23] = -4;
         w.RemoveMarked();
       }},
      {"PushColumn", [](TGameContents& w) {
         // A push needs a hole with blocks above it; this opens one in the bottom row under the 1
         // and the 2 of column 0.
         w.Cells[0][23] = 0;
         w.PushColumn(0, 20);
       }},
      {"Infect", [](TGameContents& w) { w.Infect(3, 3, 0, 23, 100.0); }},
      {"Explode", [](TGameContents& w) {
         // Explode takes the radius by reference and writes it back, so it needs a variable and
         // not a literal.
         int32_t radius = 1;
         w.Explode(0, 23, radius);
       }},
      {"Stamp", [](TGameContents& w) { w.Stamp(0, 20, TPieceMatrix{{{1, 1, 0, 0}}}); }},
  };
  Well->CreateSurface();
  for (const auto& [name, op] : ops) {
    SCOPED_TRACE(name);
    Load({"1111111111", "2222222222", "3333333333"});
    // Redraw clears the Dirty left by the previous operation; without it the check after op would
    // pass for an operation that sets nothing.
    Well->Redraw();
    ASSERT_FALSE(Well->Dirty);
    op(*Well);
    EXPECT_TRUE(Well->Dirty);
  }
}

// ---- filling --------------------------------------------------------------------------------------

struct TPrefillCase {
  int Percent;
  int EmptyRows;
};

TEST_F(GameContents, PrefillLeavesTheRoundedShareOfRowsEmpty) {
  // The empty share of 24 rows is rounded to the nearest row: 10 percent leaves 21.6, so 22, and
  // 80 percent leaves 4.8, so 5. Percentages above 100 act as 100 and those below 0 as 0.
  const TPrefillCase cases[] = {{10, 22}, {20, 19}, {30, 17}, {40, 14}, {50, 12},  {60, 10},  {70, 7},
                                {80, 5},  {90, 2},  {100, 0}, {0, 24},  {150, 0},  {1000, 0}, {-30, 24}};
  for (const TPrefillCase& c : cases) {
    SCOPED_TRACE(c.Percent);
    // Starting from a full grid shows that the rows left empty are really cleared and not merely
    // skipped.
    FillAll(6);
    Well->Prefill(c.Percent);
    for (int r = 0; r < c.EmptyRows; ++r) ASSERT_EQ(Row(r), "..........") << "row " << r;
    for (int r = c.EmptyRows; r < 24; ++r)
      for (int col = 0; col < 10; ++col) {
        ASSERT_GE(Well->Cells[col][r], 0);
        ASSERT_LE(Well->Cells[col][r], 7);
      }
  }
}

TEST_F(GameContents, PrefillDrawsColumnByColumnFromTheBottom) {
  Well->Prefill(50);
  TRandom reference(Seed);
  for (int c = 0; c < 10; ++c)
    for (int r = 23; r >= 12; --r) {
      // A filled cell uses two numbers, one for whether and one for which colour; an empty cell
      // uses one. Any change to the order or number of draws therefore shifts every later cell.
      // RandomInt(7) gives 0 to 6, hence the added 1.
      const int expected = reference.RandomReal() <= 0.5 ? 1 + reference.RandomInt(7) : 0;
      ASSERT_EQ(Well->Cells[c][r], expected) << c << "," << r;
    }
}

TEST_F(GameContents, PrefillFillsAboutHalfWithAllSevenColours) {
  Well->Prefill(100);
  int filled = 0;
  std::set<int> colours;
  for (const auto& column : Well->Cells)
    for (int v : column)
      if (v != 0) {
        ++filled;
        colours.insert(v);
      }
  // Even a full prefill fills a cell with chance one half, so about 120 of 240 are expected; the
  // bounds are 84 and 156.
  EXPECT_GT(filled, 240 * 35 / 100);
  EXPECT_LT(filled, 240 * 65 / 100);
  EXPECT_EQ(colours, (std::set<int>{1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(GameContents, ClearEmptiesTheWellWithoutDrawingNumbers) {
  FillAll(4);
  Well->Clear();
  for (int r = 0; r < 24; ++r) ASSERT_EQ(Row(r), "..........");
  TRandom reference(Seed);
  // The game's next number equals the first number of a fresh generator with the same seed, which
  // it could not if Clear had drawn one.
  EXPECT_EQ(Game.Random.RandomReal(), reference.RandomReal());
}

TEST_F(GameContents, RaiseRowMovesEverythingUpAndDealsANewBottomRow) {
  Well->Cells[2][0] = 5;  // the old top row is lost
  Load({"1234567812", "..3...4..."});
  Well->RaiseRow(3, 1.0);
  EXPECT_EQ(Row(0), "..........");
  EXPECT_EQ(Row(21), "1234567812");
  EXPECT_EQ(Row(22), "..3...4...");
  TRandom reference(Seed);
  for (int c = 0; c < 10; ++c) {
    // Density 1.0 fills every cell, yet the number that decides it is still drawn and must be
    // thrown away here to stay in step with the colour draws.
    reference.RandomReal();
    EXPECT_EQ(Well->Cells[c][23], 1 + reference.RandomInt(3));
  }
  const std::string dealt = Row(23);
  // Density 0.0 gives an empty bottom row, while the row dealt before moves up whole.
  Well->RaiseRow(3, 0.0);
  EXPECT_EQ(Row(23), "..........");
  EXPECT_EQ(Row(22), dealt);
  EXPECT_EQ(Row(21), "..3...4...");
}

TEST_F(GameContents, RaiseRowFillsAboutTheDensity) {
  int filled = 0;
  for (int i = 0; i < 40; ++i) {
    Well->RaiseRow(5, 0.7);
    for (int c = 0; c < 10; ++c) {
      ASSERT_LE(Well->Cells[c][23], 5);
      filled += Well->Cells[c][23] != 0;
    }
  }
  // 40 raises of ten cells make 400, of which 280 are expected at density 0.7; the bounds are 240
  // and 320.
  EXPECT_GT(filled, 400 * 60 / 100);
  EXPECT_LT(filled, 400 * 80 / 100);
}

// ---- marking ---------------------------------------------------------------------------------------

TEST_F(GameContents, MarkRowNegatesBlocksAndKeepsEmptyCells) {
  Load({"12.4.678.3", "5555555555"});
  Well->CreateSurface();
  Well->MarkRow(22);
  EXPECT_EQ(Row(22), "ab.d.fgh.c");
  EXPECT_EQ(Row(23), "5555555555");
  Engine.Draw();
  EXPECT_EQ(ShownAt(0, 22), BlockColor(0));
  EXPECT_EQ(ShownAt(2, 22), Backdrop);
  EXPECT_EQ(ShownAt(0, 23), BlockColor(5));
  Well->MarkRow(22);  // negating again unmarks
  EXPECT_EQ(Row(22), "12.4.678.3");
}

TEST_F(GameContents, MarkCellsNegatesEachListedCellInOrder) {
  Load({"1234567812"});
  // Cell (3, 23) is listed twice, so 4 becomes -4 and then 4 again: the list is not reduced to
  // distinct cells.
  Well->MarkCells({{0, 23}, {3, 23}, {9, 23}, {3, 23}, {5, 23}});
  EXPECT_EQ(Row(23), "a2345f781b");
}

TEST_F(GameContents, MarkAllMarksEveryBlockOnce) {
  Load({"1.3.e.7.8.", "a2b3c4d5e6"});
  // Unlike MarkRow, this leaves cells that are already marked as they are instead of turning them
  // back into blocks.
  Well->MarkAll();
  EXPECT_EQ(Row(22), "a.c.e.g.h.");
  EXPECT_EQ(Row(23), "abbccddeef");
}

// ---- removing ------------------------------------------------------------------------------------

TEST_F(GameContents, RemoveCellDropsTheColumnAndThrowsFourFragments) {
  // A block in the top row shows that the whole column moves down by one, from row 0, and that an
  // empty cell enters at the top.
  Well->Cells[4][0] = 6;
  Load({"..1.2.....", "..3.4.....", "..5.6....."});
  Well->RemoveCell(4, 22);
  EXPECT_EQ(Well->Cells[4][0], 0);
  EXPECT_EQ(Well->Cells[4][1], 6);
  EXPECT_EQ(Rows(21), (std::vector<std::string>{"..1.......", "..3.2.....", "..5.6....."}));
  const auto fragments = SpritesOf<TBlockClusterSprite>();
  ASSERT_EQ(fragments.size(), 4u);
  for (auto* f : fragments) {
    // Fragments start at the centre of the removed cell, here (190, 450). The column drops at
    // once, but the fragments keep the place the block had.
    EXPECT_EQ(f->X, 4 * 20 + 100 + 10);
    EXPECT_EQ(f->Y, 22 * 20 + 0 + 10);
    EXPECT_EQ(f->Z(), 5);
    EXPECT_EQ(f->Image, Images.Find("blockcluster"));
    EXPECT_EQ(f->Width, 6);
    EXPECT_EQ(f->Height, 5);
    EXPECT_LE(f->VY, 0.0);  // tossed, not flung
  }
  EXPECT_TRUE(Dialogs.Messages.empty());
}

TEST_F(GameContents, RemoveCellUsesTheWellsPlace) {
  Well->SetWell({40, 30, 240, 510});
  Load({"7........."});
  Well->RemoveCell(0, 23);
  for (auto* f : SpritesOf<TBlockClusterSprite>()) {
    EXPECT_EQ(f->X, 40 + 10);
    EXPECT_EQ(f->Y, 30 + 460 + 10);
  }
}

struct TOutsideCase {
  int Col, Row;
};

TEST_F(GameContents, RemoveCellOutsideTheGridShowsBug1AndChangesNothing) {
  // One step past each of the four edges.
  const TOutsideCase cases[] = {{10, 5}, {-1, 5}, {3, 24}, {3, -1}};
  for (bool running : {true, false}) {
    for (const TOutsideCase& c : cases) {
      SCOPED_TRACE(testing::Message() << c.Col << "," << c.Row << (running ? " running" : " stopped"));
      Game.SetTimerEnabled(running);
      Dialogs.Messages.clear();
      Dialogs.HeldTicks.clear();
      Load({"1234567812", "8765432187"});
      const auto before = Well->Cells;
      Well->Dirty = false;
      Well->RemoveCell(c.Col, c.Row);
      EXPECT_EQ(Dialogs.Messages, std::vector<std::string>{"BUG1"});
      EXPECT_EQ(Dialogs.HeldTicks, std::vector<bool>{true});
      // The box holds the ticks while it is up; afterwards the timer must be as it was, so a
      // stopped timer may not be started by closing the box.
      EXPECT_EQ(Game.DXTimer.Enabled(), running);
      EXPECT_EQ(Well->Cells, before);
      // Dirty is set even though the call was refused and no cell changed.
      EXPECT_TRUE(Well->Dirty);
      EXPECT_EQ(Engine.Count(), 1);
    }
  }
}

TEST_F(GameContents, RemoveRowLetsOnlyColumnsThatLostABlockDrop) {
  Load({"1111111111", "2222222222", "3333.33333", "4444444444"});
  Well->RemoveRow(22);
  // Column 4 was empty in the removed row, so its 1 and 2 stay where they are while the other nine
  // columns move down. Those nine blocks throw 36 fragments.
  EXPECT_EQ(Rows(20), (std::vector<std::string>{"....1.....", "1111211111", "2222.22222", "4444444444"}));
  EXPECT_EQ(SpritesOf<TBlockClusterSprite>().size(), 36u);
}

TEST_F(GameContents, RemoveMarkedTakesStackedCellsTopDown) {
  Load({"...5......", "...1......", "...2......", "...a......", "...b......", "...3......"});
  // The order matters: removing the upper mark first leaves the lower one in its row, where the
  // scan then meets it. Going upwards, removing the lower mark would pull the upper one down into
  // a row already passed, and it would be missed.
  EXPECT_EQ(Well->RemoveMarked(), 2);
  EXPECT_EQ(Rows(18), (std::vector<std::string>{"..........", "..........", "...5......", "...1......",
                                                  "...2......", "...3......"}));
  EXPECT_EQ(SpritesOf<TBlockClusterSprite>().size(), 8u);
}

TEST_F(GameContents, RemoveMarkedCountsMarksAcrossTheWell) {
  Load({"a........h", ".b.3.3.3..", "1c1c1c1c1c"});
  EXPECT_EQ(Well->RemoveMarked(), 8);
  // Two marks in row 21, one in row 22 and five in row 23 make 8. In column 3 the plain 3 drops
  // into the gap below, while column 1 loses both its blocks and ends empty.
  EXPECT_EQ(Rows(21), (std::vector<std::string>{"..........", "..........", "1.1313131."}));
  EXPECT_EQ(Well->RemoveMarked(), 0);
}

TEST_F(GameContents, ShatterCellEmptiesOneCellAndFlingsFragmentsAway) {
  Load({"....1.....", "..2345....", "....6....."});
  // The blast is two columns to the left in the same row, so the direction away from it is
  // straight right. The 1 in the next column and everything else stay put, as shattering drops
  // nothing.
  Well->ShatterCell(5, 22, 3, 22);
  EXPECT_EQ(Rows(21), (std::vector<std::string>{"....1.....", "..234.....", "....6....."}));
  const auto fragments = SpritesOf<TBlockClusterSprite>();
  ASSERT_EQ(fragments.size(), 4u);
  // Each keeps a random toss's speed, turned away from the blast (to the right) plus a small deviation.
  TRandom reference(Seed);
  for (auto* f : fragments) {
    EXPECT_EQ(f->X, 5 * 20 + 110);
    EXPECT_EQ(f->Y, 22 * 20 + 10);
    EXPECT_EQ(f->Z(), 5);
    EXPECT_EQ(f->Width, 6);
    // Four draws per fragment, in the order vx, vy, devX, devY. The tossed speed, hypot(vx, vy),
    // goes wholly into the horizontal part here, and the deviations add at most 0.18 across and
    // 0.14 down or up.
    const double vx = (reference.RandomReal() - 0.5) * 1.8, vy = -reference.RandomReal() * 1.4;
    const double devX = (reference.RandomReal() - 0.5) / 5 * 1.8;
    const double devY = (reference.RandomReal() - 0.5) / 5 * 1.4;
    EXPECT_NEAR(f->VX, std::hypot(vx, vy) + devX, 1e-12);
    EXPECT_NEAR(f->VY, devY, 1e-12);
  }
}

TEST_F(GameContents, ShatterCellOutsideTheGridDoesNothing) {
  Load({"1111111111"});
  const auto before = Well->Cells;
  Well->Dirty = false;
  Well->ShatterCell(10, 23, 9, 23);
  Well->ShatterCell(0, 24, 0, 23);
  EXPECT_EQ(Well->Cells, before);
  EXPECT_EQ(Engine.Count(), 1);
  EXPECT_TRUE(Dialogs.Messages.empty());
  // As with RemoveCell, a refused cell still sets Dirty, but here no message is shown.
  EXPECT_TRUE(Well->Dirty);
}

TEST_F(GameContents, DropCellLetsOneBlockFallOutWithItsOwnImage) {
  // Indexed by value - 1. Value 8 falls as block0, the same grey image the grid draws for it.
  const int images[] = {1, 2, 3, 4, 5, 6, 7, 0};
  for (int value = 1; value <= 8; ++value) {
    SCOPED_TRACE(value);
    Well->Cells[value][22] = 2;
    Well->Cells[value][23] = value;
    Well->DropCell(value, 23);
    EXPECT_EQ(Well->Cells[value][23], 0);
    EXPECT_EQ(Well->Cells[value][22], 2);  // nothing drops
    auto* block = SpritesOf<TFallingBlockSprite>().back();
    // A falling block starts at the cell's top left corner and not at its centre as fragments do,
    // so it appears exactly where the grid showed it.
    EXPECT_EQ(block->X, 100 + 20 * value);
    EXPECT_EQ(block->Y, 460);
    EXPECT_EQ(block->Z(), 7);
    EXPECT_EQ(block->Image, Images.Find("block" + std::to_string(images[value - 1])));
    EXPECT_EQ(block->Width, 20);
    EXPECT_EQ(block->Height, 20);
  }
  EXPECT_EQ(SpritesOf<TFallingBlockSprite>().size(), 8u);
}

// ---- pushing ---------------------------------------------------------------------------------------

TEST_F(GameContents, PushColumnFillsTheFirstHoleWithBlocksAbove) {
  const int c = 4;
  for (int r = 6; r <= 9; ++r) Well->Cells[c][r] = r - 5;
  for (int r = 11; r <= 23; ++r) Well->Cells[c][r] = 7;
  // Row 5 is empty but has nothing above it, so the search goes on to the hole in row 10. The
  // blocks 1 to 4 each move down one row into it, and the rows of 7 below stay.
  EXPECT_EQ(Well->PushColumn(c, 5), 1);
  for (int r = 0; r <= 6; ++r) EXPECT_EQ(Well->Cells[c][r], 0) << r;
  for (int r = 7; r <= 10; ++r) EXPECT_EQ(Well->Cells[c][r], r - 6) << r;
  for (int r = 11; r <= 23; ++r) EXPECT_EQ(Well->Cells[c][r], 7) << r;

  const auto before = Well->Cells;
  // The pushed column has no hole left under a block, so a second push returns 0 and changes
  // nothing.
  EXPECT_EQ(Well->PushColumn(c, 6), 0);
  EXPECT_EQ(Well->Cells, before);
}

struct TPushCase {
  const char* What;
  std::vector<int> Column;  // rows 0..23 of column 2, top first
  int From;
  int Result;
  std::vector<int> After;
};

TEST_F(GameContents, PushColumnCases) {
  std::vector<int> full(24, 3), empty(24, 0);
  std::vector<int> holeAbove(24, 3);
  holeAbove[0] = 0;
  holeAbove[4] = 0;  // the hole is above the starting row: nothing to push
  std::vector<int> holeAtStart(24, 0);
  for (int r = 0; r < 5; ++r) holeAtStart[r] = 1 + r;
  for (int r = 6; r < 24; ++r) holeAtStart[r] = 8;
  std::vector<int> holeAtStartAfter = holeAtStart;
  holeAtStartAfter[0] = 0;
  for (int r = 1; r <= 5; ++r) holeAtStartAfter[r] = r;
  std::vector<int> bottomHole(24, 0);
  bottomHole[20] = 2;
  std::vector<int> bottomHoleAfter(24, 0);
  // The block moves from row 20 to row 21 only: one push is one step, however much room there is
  // below.
  bottomHoleAfter[21] = 2;
  const TPushCase cases[] = {
      {"full column", full, 0, 0, full},
      {"empty column", empty, 5, 0, empty},
      {"hole only above the start", holeAbove, 5, 0, holeAbove},
      {"hole at the start row", holeAtStart, 5, 1, holeAtStartAfter},
      {"single block over the bottom", bottomHole, 0, 1, bottomHoleAfter},
  };
  for (const TPushCase& c : cases) {
    SCOPED_TRACE(c.What);
    for (int r = 0; r < 24; ++r) Well->Cells[2][r] = c.Column[r];
    EXPECT_EQ(Well->PushColumn(2, c.From), c.Result);
    for (int r = 0; r < 24; ++r) EXPECT_EQ(Well->Cells[2][r], c.After[r]) << "row " << r;
  }
}

TEST_F(GameContents, PushColumnTouchesNoOtherColumn) {
  FillAll(5);
  Well->Cells[2][20] = 0;
  EXPECT_EQ(Well->PushColumn(2, 0), 1);
  // With equal blocks throughout, filling the hole in row 20 from above shows only as an empty
  // cell at the top of column 2.
  for (int c = 0; c < 10; ++c)
    for (int r = 0; r < 24; ++r) EXPECT_EQ(Well->Cells[c][r], c == 2 && r == 0 ? 0 : 5);
}

// ---- infecting --------------------------------------------------------------------------------------

int CellsCloserThanTen(int col, int row) {
  // Compares squared distances with 100, so no root is taken and a cell exactly ten away, such as
  // 6 across and 8 down, is left out.
  int n = 0;
  for (int c = 0; c < 10; ++c)
    for (int r = 0; r < 24; ++r) n += (c - col) * (c - col) + (r - row) * (r - row) < 100;
  return n;
}

TEST_F(GameContents, InfectWithNoStrengthNeverHits) {
  for (int kind : {2, 3, 4}) {
    FillAll(3);
    EXPECT_EQ(Well->Infect(kind, 3, 5, 12, 0.0), 0);
    for (int r = 0; r < 24; ++r) ASSERT_EQ(Row(r), "3333333333");
  }
  EXPECT_EQ(Engine.Count(), 1);
}

TEST_F(GameContents, InfectNeverReachesTenCellsAway) {
  FillAll(3);
  // Strength 1e9 makes a hit certain at any distance below ten, since the number to beat is far
  // below zero. At ten the strength is multiplied by zero, and the number to beat is 1.
  const int hits = Well->Infect(3, 3, 0, 0, 1e9);
  int near = 0;
  for (int c = 0; c < 10; ++c)
    for (int r = 0; r < 24; ++r) {
      const bool close = c * c + r * r < 100;
      near += close;
      EXPECT_EQ(Well->Cells[c][r], close ? 8 : 3) << c << "," << r;
    }
  EXPECT_EQ(hits, near);
}

TEST_F(GameContents, InfectSkipsEmptyAndMarkedCells) {
  Load({"a.b.c.d.e.", ".1.1.1.1.1"});
  EXPECT_EQ(Well->Infect(3, 3, 5, 23, 1e9), 5);
  EXPECT_EQ(Rows(22), (std::vector<std::string>{"a.b.c.d.e.", ".8.8.8.8.8"}));
}

TEST_F(GameContents, DropVirusKnocksHitBlocksOutOfTheWell) {
  Load({"..4.......", "..5.......", "..6......."});
  EXPECT_EQ(Well->Infect(2, 3, 2, 23, 1e9), 3);
  EXPECT_EQ(Rows(21), (std::vector<std::string>(3, "..........")));
  // The sprites come in the order of the scan, top row first, and each keeps the image of the
  // block it replaces.
  const auto blocks = SpritesOf<TFallingBlockSprite>();
  ASSERT_EQ(blocks.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(blocks[i]->X, 140);
    EXPECT_EQ(blocks[i]->Y, 20 * (21 + i));
    EXPECT_EQ(blocks[i]->Image, Images.Find("block" + std::to_string(4 + i)));
  }
}

TEST_F(GameContents, DiscoVirusRecoloursUpToOneColourAboveThoseInPlay) {
  FillAll(1);
  EXPECT_EQ(Well->Infect(4, 3, 5, 12, 1e9), CellsCloserThanTen(5, 12));
  std::set<int> seen;
  for (const auto& column : Well->Cells) seen.insert(column.begin(), column.end());
  // Three colours in play allow 1 to 4. Colour 1 is present in any case, because cells ten or more
  // away from the centre were not hit.
  EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4}));

  FillAll(1);
  Well->Infect(4, 7, 5, 12, 1e9);
  seen.clear();
  for (const auto& column : Well->Cells) seen.insert(column.begin(), column.end());
  // With seven in play the limit stays at 7, so this kind never makes the value 8.
  EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(GameContents, OtherKindsOnlyCount) {
  FillAll(2);
  for (int kind : {0, 1, 5, 6, 7, 8})
    EXPECT_EQ(Well->Infect(kind, 3, 0, 0, 1e9), CellsCloserThanTen(0, 0)) << kind;
  for (int r = 0; r < 24; ++r) ASSERT_EQ(Row(r), "2222222222");
  EXPECT_EQ(Engine.Count(), 1);
}

TEST_F(GameContents, InfectHitsWithTheFallingOffChance) {
  // One draw per block, column by column, in the grid's order; a hit when u > 1 - s(10 - d)/10.
  FillAll(2);
  Well->Cells[0][0] = 0;  // no draw for an empty cell
  const int hits = Well->Infect(3, 3, 4, 12, 0.6);
  TRandom reference(Seed);
  int expected = 0;
  for (int c = 0; c < 10; ++c)
    for (int r = 0; r < 24; ++r) {
      if (c == 0 && r == 0) continue;
      // At the centre f is 1 and a draw above 0.4 hits; five cells away f is 0.5 and the draw must
      // exceed 0.7. Beyond ten cells f is negative, so nothing hits, but the block still uses up
      // its draw.
      const double f = (10 - std::sqrt(double((c - 4) * (c - 4) + (r - 12) * (r - 12)))) / 10;
      const bool hit = reference.RandomReal() > 1 - 0.6 * f;
      expected += hit;
      ASSERT_EQ(Well->Cells[c][r], hit ? 8 : 2) << c << "," << r;
    }
  EXPECT_EQ(hits, expected);
  EXPECT_GT(hits, 0);
}

// ---- exploding ---------------------------------------------------------------------------------------

struct TExplodeCase {
  const char* What;
  int Col, Row, Radius;
  int Count;
};

TEST_F(GameContents, ExplodeShattersADiscAndResetsTheRadius) {
  const TExplodeCase cases[] = {
      {"radius 1", 5, 12, 1, 5},
      {"radius 3", 5, 12, 3, 29},
      {"radius 5", 5, 12, 5, 80},  // 81 less the one cell past the right wall
      {"radius 1 in the corner", 0, 23, 1, 3},
      {"radius 0", 5, 12, 0, 1},
  };
  for (const TExplodeCase& c : cases) {
    SCOPED_TRACE(c.What);
    FillAll(4);
    // Fragments from the case before must be gone, or the count at the end of this case would
    // include them.
    Engine.KillImageSprites();
    Engine.Dead();
    int32_t radius = c.Radius;
    EXPECT_EQ(Well->Explode(c.Col, c.Row, radius), c.Count);
    // The caller's radius comes back as 3 whatever was passed in, even when it was 0.
    EXPECT_EQ(radius, 3);
    int removed = 0;
    for (int i = 0; i < 10; ++i)
      for (int j = 0; j < 24; ++j) {
        const int dx = i - c.Col, dy = j - c.Row;
        const bool inDisc = dx * dx + dy * dy <= c.Radius * c.Radius;
        EXPECT_EQ(Well->Cells[i][j], inDisc ? 0 : 4) << i << "," << j;
        removed += Well->Cells[i][j] == 0;
      }
    EXPECT_EQ(removed, c.Count);
    EXPECT_EQ(SpritesOf<TBlockClusterSprite>().size(), 4u * static_cast<size_t>(c.Count));
  }
}

TEST_F(GameContents, ExplodeCountsOnlyOccupiedCellsAndDropsNothing) {
  Load({"....1.....", "....2.....", "...3.a....", "....4.....", "....5....."});
  int32_t radius = 1;
  // The 1 in row 19 is two cells from the centre, outside the disc, and stays there although the
  // cells under it are now empty.
  EXPECT_EQ(Well->Explode(4, 21, radius), 4);  // the empty centre is not counted, the marked neighbour is
  EXPECT_EQ(Rows(19), (std::vector<std::string>{"....1.....", "..........", "..........", "..........",
                                                  "....5....."}));
}

// ---- stamping ------------------------------------------------------------------------------------------

TEST_F(GameContents, StampWritesTheMatrixAndSkipsBeyondTheEdges) {
  // An L of three columns: by column then row.
  const TPieceMatrix piece{{{3, 3, 0, 0}, {0, 3, 0, 0}, {0, 3, 0, 0}, {0, 0, 0, 0}}};
  Load({"..........", ".........1", "2222222222"});
  Well->Stamp(8, 20, piece);
  // The matrix starts in column 8, so its third column would be column 10 and is skipped; the
  // first two are written as usual.
  EXPECT_EQ(Rows(20), (std::vector<std::string>{"........3.", "........33", ".........1", "2222222222"}));

  Well->Clear();
  Well->Stamp(3, 22, piece);
  // Here the lower two matrix rows would be rows 24 and 25, below the well.
  EXPECT_EQ(Rows(22), (std::vector<std::string>{"...3......", "...333...."}));

  Well->Clear();
  Well->Cells[4][0] = 6;  // a matrix zero leaves the cell below it alone
  Well->Stamp(3, 0, piece);
  EXPECT_EQ(Row(0), "...36.....");
  EXPECT_EQ(Row(1), "...333....");
}

} // namespace
