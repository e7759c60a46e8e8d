// Frame composition on a headless display: the backdrops and their rebuild, the pause image, the HUD
// (preview label, stack markers, status lines, swatches, combo display), the tally line, the save bricks,
// the attract screens and the idle picture's credit line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>

#include "effects/synthetic_font.h"
#include "playfield/game_contents.h"
#include "support/support.h"

namespace {

// Has to differ from FontBlue, because ReadCombo tells the two fonts apart by this channel alone.
constexpr TColor UnlitBlue = 0x81;

// Gives blocks 0 to 7 distinct colours within byte range, from (40, 200, 0) to (215, 60, 210), so
// one pixel tells which block was drawn. Block 0 is not black and so differs from an empty spot.
TColor BlockColor(int i) { return MakeColor(40 + 25 * i, 200 - 20 * i, 30 * i); }

// Replaces the skin's pictures with plain colours and the layout with round numbers, so that each
// test can work out by hand which pixel must have which colour.
class Frame : public testing::Test {
protected:
  TTestGame T;
  TGame& G = *T.Game;
  TSurface& Screen = T.Display.Screen;

  // Start comes first, since the layout, pictures and options set below have to override what it
  // loaded.
  void SetUp() override {
    T.Start();
    // The well is 200 by 480 pixels, which is 10 columns and 24 rows of the 20-pixel blocks below.
    G.WellRect = {100, 0, 300, 480};
    G.NextBlockBox = {10, 0, 90, 80};
    G.BlitzBonusBox = {10, 90, 90, 150};
    G.StatusBox = {100, 490, 300, 598};
    // A black background lets the tests read a pixel of 0 as "nothing was drawn here".
    Solid("background", 400, 600, 0);
    for (int i = 0; i <= 7; ++i) Solid("block" + std::to_string(i), 20, 20, BlockColor(i));
    Solid("brickmax", 12, 7, MakeColor(255, 0, 0));
    Solid("brickcur", 12, 7, MakeColor(0, 255, 0));
    Solid("bricktarget", 12, 7, MakeColor(0, 0, 255));
    Solid("brick", 20, 8, MakeColor(250, 250, 250));
    Solid("pause", 41, 21, MakeColor(0, 200, 0));
    // Cells of 14 by 17 pixels and 67 glyphs; Read, ReadCombo and the expected positions in the
    // tests rely on these sizes.
    FillSyntheticFont(G.Image("texton"), 14, 17, 67, 20);
    // The unlit font: the same cells, told apart by their blue.
    TPictureItem& off = G.Image("textoff");
    FillSyntheticFont(off, 14, 17, 67, 20);
    for (int y = 0; y < off.Picture.Height(); ++y)
      for (int x = 0; x < off.Picture.Width(); ++x)
        if (const TColor c = off.Picture.GetPixel(x, y); ColorB(c) == FontBlue)
          off.Picture.SetPixel(x, y, MakeColor(ColorR(c), ColorG(c), UnlitBlue));
    G.Playfield->SetWell(G.WellRect);
    G.Playfield->Clear();
    // With both flags cleared, the next DrawFrame builds its backdrop from the pictures set above
    // and not from the ones Start loaded.
    G.GameBackdropBuilt = false;
    G.IdleBackdropBuilt = false;
    G.Paused = false;
    G.CurrentOptions.ColorRules = true;
    G.CurrentOptions.ColorCount = 5;
    G.CurrentOptions.Difficulty = 1;
    G.GameState = TGameState::PieceInPlay;
  }

  // Makes a picture one opaque colour. The name check ensures that the picture about to be
  // overwritten is the one asked for; being an ASSERT, it ends only this helper and not the SetUp
  // that called it. The pattern size and transparency are reset so that the old picture's settings
  // do not apply to the new one.
  void Solid(const std::string& name, int w, int h, TColor c) {
    TPictureItem& p = G.Image(name);
    ASSERT_EQ(p.Name, name);
    p.Picture = TSurface(w, h, c);
    p.PatternWidth = p.PatternHeight = 0;
    p.Transparent = false;
  }

  std::string Read(int x, int y, int length) const { return ReadText(Screen, x, y, 14, length, 0); }

  // Reads the combo word: '*' for a cell of the lit font, the letter for one of the unlit font.
  std::string ReadCombo(int x, int y, int length) const {
    // The top-left pixel of a cell names its glyph: red is the glyph's index plus 1, green is
    // FontGreen and blue tells the font. A black pixel reads as a space and any other colour as
    // '?', so a misplaced word shows up in the failure message.
    std::string out;
    for (int i = 0; i < length; ++i) {
      const TColor c = Screen.GetPixel(x + 14 * i, y);
      const int cell = ColorR(c) - 1;
      // The range is checked before GlyphOrder is indexed: a red of 0 would give cell -1.
      if (ColorG(c) != FontGreen || cell < 0 || cell >= 67)
        out += c == 0 ? ' ' : '?';
      else
        out += ColorB(c) == UnlitBlue ? GlyphOrder[static_cast<size_t>(cell)] : '*';
    }
    return out;
  }
};

TEST_F(Frame, PauseImageIsBlendedIntoTheWellsCentreAndHidesTheSprites) {
  G.Playfield->Cells[0][0] = 1;
  G.Playfield->Invalidate();
  // Bricks are 20 wide, so slot 4 covers x 180 to 199 at the top of the well, where (185, 3) is
  // read below.
  G.Saves[4] = 3;
  G.Paused = true;
  G.DrawFrame();
  // (200 - 41) / 2 = 79.5 and (480 - 21) / 2 = 229.5 round to the even 80 and 230.
  for (const auto& [x, y, inside] : std::vector<std::tuple<int, int, bool>>{
           {180, 230, true}, {220, 250, true}, {179, 230, false}, {180, 229, false}, {221, 250, false},
           {220, 251, false}, {200, 240, true}}) {
    // The 41 by 21 picture covers x 180 to 220 and y 230 to 250. The points are two opposite
    // corners, the pixels just outside them and one in the middle.
    const TColor c = Screen.GetPixel(x, y);
    EXPECT_EQ(c != 0, inside) << x << "," << y;
    if (inside) {
      EXPECT_EQ(ColorR(c), 0);
      EXPECT_NEAR(ColorG(c), 100, 1);  // half of 200, added to black
    }
  }
  EXPECT_EQ(Screen.GetPixel(105, 5), 0u) << "the well's blocks show through the pause";
  EXPECT_EQ(Screen.GetPixel(185, 3), 0u) << "a save brick shows through the pause";
  EXPECT_EQ(Read(20, 10, 6), "Next :") << "the HUD stays";

  // The same frame without the pause shows that the block and the brick really were there to hide;
  // otherwise the zeros above would prove nothing.
  G.Paused = false;
  G.DrawFrame();
  EXPECT_EQ(Screen.GetPixel(105, 5), BlockColor(1));
  EXPECT_EQ(Screen.GetPixel(185, 3), MakeColor(250, 250, 250));
  EXPECT_EQ(Screen.GetPixel(200, 240), 0u);
}

TEST_F(Frame, NoPauseImageWhileIdle) {
  G.GameState = TGameState::Idle;
  G.Paused = true;
  G.DrawFrame();
  // Only green is compared: the pause picture is pure green and would add about 100, while the
  // idle fill may have other channels set.
  EXPECT_EQ(ColorG(Screen.GetPixel(200, 240)), 0);
}

struct TMarkerCase {
  int Difficulty;
  int PeakRow;
  int TopRow;
  int TargetRow;  // -1: no target marker
};

// Each case runs on a freshly set up Frame, so markers of one case cannot be left on the screen of
// the next.
class StackMarkers : public Frame, public testing::WithParamInterface<TMarkerCase> {};

TEST_P(StackMarkers, SitAtTheWellsRightEdgeCentredOnRowBoundaries) {
  const TMarkerCase& c = GetParam();
  G.CurrentOptions.Difficulty = c.Difficulty;
  G.PeakRow = c.PeakRow;
  G.TopRow = c.TopRow;
  G.DrawFrame();
  // The markers are 7 high: 7 div 2 = 3 above the boundary, 4 below.
  const auto markerAt = [&](int row, TColor color) {
    // Row 10 gives y 197, so the marker covers y 197 to 203 and x 300 to 311. Two opposite corners
    // must have the colour, and the pixels above, below and to the left must not.
    const int y = 20 * row - 3;
    EXPECT_EQ(Screen.GetPixel(300, y), color) << row;
    EXPECT_EQ(Screen.GetPixel(311, y + 6), color) << row;
    EXPECT_NE(Screen.GetPixel(300, y - 1), color) << row;
    EXPECT_NE(Screen.GetPixel(300, y + 7), color) << row;
    EXPECT_NE(Screen.GetPixel(299, y), color) << row;
  };
  markerAt(c.PeakRow, MakeColor(255, 0, 0));
  markerAt(c.TopRow, MakeColor(0, 255, 0));
  int targets = 0;
  // The whole column is scanned, so a target marker at a wrong row is found too. A count of 7 is
  // the height of exactly one marker.
  for (int y = 0; y < 600; ++y)
    if (Screen.GetPixel(305, y) == MakeColor(0, 0, 255)) ++targets;
  if (c.TargetRow < 0) {
    EXPECT_EQ(targets, 0);
  } else {
    EXPECT_EQ(targets, 7);
    markerAt(c.TargetRow, MakeColor(0, 0, 255));
  }
}

// In these cases the target marker sits at row 17 plus the difficulty and appears only while
// PeakRow is at most 6 minus the difficulty. Difficulty 2 shows it at row 19 for a peak of 4 and
// not for 5.
INSTANTIATE_TEST_SUITE_P(App, StackMarkers,
                         testing::Values(TMarkerCase{1, 5, 10, 18}, TMarkerCase{1, 6, 10, -1},
                                         TMarkerCase{2, 4, 12, 19}, TMarkerCase{2, 5, 12, -1},
                                         TMarkerCase{3, 3, 8, 20}, TMarkerCase{3, 4, 8, -1},
                                         TMarkerCase{1, 15, 20, -1}));

TEST_F(Frame, StatusLinesAreRightAlignedBelowTheSwatches) {
  G.ShownScore = 1234;
  G.TotalLines = 7;
  // With the fixture's five colours and difficulty 1, a progress of 9 reads as 36 %, four percent
  // a step.
  G.ColorProgress = 9;
  G.DrawFrame();
  // Right edge 290; lines 20.4 -> 20 pixels apart from 530.
  EXPECT_EQ(Read(290 - 12 * 14, 530, 12), "Score : 1234");
  EXPECT_EQ(Read(290 - 8 * 14, 550, 8), "Lines :7");
  EXPECT_EQ(Read(290 - 12 * 14, 570, 12), "Colors :36 %");
  // The last glyph cell ends at 289, so 290 is the first pixel that must stay empty.
  EXPECT_EQ(Screen.GetPixel(290, 530), 0u);
}

TEST_F(Frame, WithoutColourRulesThereIsNoColoursLineAndNoSwatch) {
  G.CurrentOptions.ColorRules = false;
  G.DrawFrame();
  // Row 575 crosses the line that starts at 570, and row 505 the swatches at 500 to 519. The score
  // and lines texts at 530 and 550 are not touched by either.
  for (int x = 100; x < 300; ++x) {
    EXPECT_EQ(Screen.GetPixel(x, 575), 0u) << x;
    EXPECT_EQ(Screen.GetPixel(x, 505), 0u) << x;
  }
}

TEST_F(Frame, SwatchesRunFromColourOneAtTheRightAndShowWhatWasBlasted) {
  G.CurrentOptions.ColorCount = 5;
  // An entry is the number of the block to show: swatches 1, 3 and 5 show their own colour, while
  // 2 and 4, still 0, show block 0.
  G.ColorCleared = {0, 1, 0, 3, 0, 5, 0, 0};
  G.DrawFrame();
  for (int i = 1; i <= 5; ++i) {
    // Swatch 1 starts at 300 - 30 = 270 and swatch 5 at 300 - 110 = 190, each 20 wide.
    const int x = 300 - static_cast<int>((i + 0.5) * 20);
    const int shown = G.ColorCleared[static_cast<size_t>(i)];
    EXPECT_EQ(Screen.GetPixel(x, 500), BlockColor(shown)) << i;
    EXPECT_EQ(Screen.GetPixel(x + 19, 519), BlockColor(shown)) << i;
  }
  // A sixth swatch would start at 300 - 130 = 170. The last check, at 290, is just right of swatch
  // 1.
  EXPECT_EQ(Screen.GetPixel(300 - 130, 500), 0u) << "no sixth swatch with five colours";
  EXPECT_EQ(Screen.GetPixel(300 - 131, 500), 0u);
  EXPECT_EQ(Screen.GetPixel(300 - 10, 500), 0u);
}

TEST_F(Frame, SwatchesOnlyWhileTheGameRuns) {
  G.ColorCleared = {0, 1, 2, 3, 4, 5, 0, 0};
  for (TGameState s : {TGameState::GameOver, TGameState::Aborted}) {
    G.GameState = s;
    G.DrawFrame();
    // x 270 is the left edge of swatch 1, which would show block 1 here.
    EXPECT_EQ(Screen.GetPixel(270, 500), 0u);
    EXPECT_EQ(Read(20, 10, 6), "Next :") << "the rest of the HUD stays";
  }
}

TEST_F(Frame, NoHudWhenNoGameRuns) {
  for (TGameState s : {TGameState::Idle, TGameState::Tally}) {
    G.GameState = s;
    G.DrawFrame();
    EXPECT_NE(Read(20, 10, 6), "Next :");
    // This is the corner where the pure green marker of TopRow would start. Only green is compared
    // because the backdrop here need not be black.
    EXPECT_NE(ColorG(Screen.GetPixel(300, 20 * G.TopRow - 3)), 255);
  }
}

TEST_F(Frame, TallyShowsTheFinalScoreCentred) {
  G.GameState = TGameState::Tally;
  G.ShownScore = 4321;
  G.DrawFrame();
  // 25 characters of 14 pixels centred on 200, one cell height above the middle.
  EXPECT_EQ(Read(25, 283, 25), AsDrawn("Final score : 4321 points"));
}

// Word is in ReadCombo's notation: a '*' for each lit letter, the letter itself for each unlit
// one.
struct TComboCase {
  int Count;
  int Timer;
  const char* Word;
  const char* Time;
};

class ComboDisplay : public Frame, public testing::WithParamInterface<TComboCase> {};

TEST_P(ComboDisplay, WordAndTimerAreCentredInTheBox) {
  const TComboCase& c = GetParam();
  // 81 wide: the word starts at round(10 + 5.5) = 16, the block of 35 rows at round(90 + 12.5) = 102.
  G.BlitzBonusBox = {10, 90, 91, 150};
  G.ComboCount = c.Count;
  G.ComboTimer = c.Timer;
  G.DrawCombo();
  EXPECT_EQ(ReadCombo(16, 102, 5), c.Word);
  EXPECT_EQ(Screen.GetPixel(15, 102), 0u);
  const std::string t = c.Time;
  // nearbyint rounds halves to the even number by default, so "9.4", 42 pixels wide, starts at
  // 29.5 -> 30, and "10.0", 56 wide, at 22.5 -> 22.
  const int x = static_cast<int>(std::nearbyint((81 - 14.0 * static_cast<double>(t.size())) / 2 + 10));
  EXPECT_EQ(Read(x, 120, static_cast<int>(t.size())), t);
  EXPECT_EQ(Screen.GetPixel(x - 1, 120), 0u);
}

// ComboCount lights that many letters from the left. The timer counts hundredths and is shown in
// tenths with halves going to the even digit: 945 gives 9.4 but 955 gives 9.6, and 5 gives 0.0 but
// 15 gives 0.2.
INSTANTIATE_TEST_SUITE_P(App, ComboDisplay,
                         testing::Values(TComboCase{0, 0, "COMBO", "0.0"},
                                         TComboCase{1, 1000, "*OMBO", "10.0"},
                                         TComboCase{2, 940, "**MBO", "9.4"},
                                         TComboCase{4, 80, "****O", "0.8"},
                                         TComboCase{3, 945, "***BO", "9.4"},
                                         TComboCase{3, 955, "***BO", "9.6"}, TComboCase{0, 5, "COMBO", "0.0"},
                                         TComboCase{0, 15, "COMBO", "0.2"},
                                         TComboCase{0, 999, "COMBO", "10.0"}));

TEST_F(Frame, SaveBricksRunAlongTheTopOfTheWellAndWrap) {
  G.WellRect = {100, 0, 160, 480};
  G.Saves = {1, 0, 0, 2, 0, 0, 0, 0, 0, 1};
  G.DrawSaves();
  const TColor brick = MakeColor(250, 250, 250);
  // Three bricks to a row of 60 pixels: slot 3 starts the second row, slot 9 the fourth.
  EXPECT_EQ(Screen.GetPixel(100, 0), brick);
  EXPECT_EQ(Screen.GetPixel(120, 0), 0u);
  // Slot 3 covers (100, 8) to (119, 15). Slots 1 and 6, at (120, 0) and (100, 16), are empty and
  // must leave no brick.
  EXPECT_EQ(Screen.GetPixel(100, 8), brick);
  EXPECT_EQ(Screen.GetPixel(119, 15), brick);
  EXPECT_EQ(Screen.GetPixel(100, 24), brick);
  EXPECT_EQ(Screen.GetPixel(100, 16), 0u);
}

TEST_F(Frame, TheFirstFrameAfterADisplaySwitchRebuildsTheBackdropOfTheState) {
  // Blue for the picture and red for the idle fill let one pixel tell how much of each went into a
  // backdrop.
  Solid("background", 400, 600, MakeColor(0, 0, 90));
  G.IdleBGColor = MakeColor(200, 0, 0);
  G.DrawFrame();
  EXPECT_TRUE(G.GameBackdropBuilt);
  EXPECT_EQ(Screen.GetPixel(50, 300), MakeColor(0, 0, 90));

  G.SwitchToWindow();
  EXPECT_FALSE(G.GameBackdropBuilt);
  G.Paused = false;
  G.GameState = TGameState::Idle;
  G.DrawFrame();
  EXPECT_TRUE(G.IdleBackdropBuilt);
  // Only the backdrop of the current state is built; the game's waits until a game state is drawn
  // again.
  EXPECT_FALSE(G.GameBackdropBuilt);
  // Half the red fill and half the blue picture.
  const TColor idle = Screen.GetPixel(50, 300);
  EXPECT_NEAR(ColorR(idle), 100, 1);
  EXPECT_NEAR(ColorB(idle), 45, 1);

  G.SwitchToFullScreen();
  // Another state than the PieceInPlay of the first frame, to show that the game backdrop is not
  // tied to that one.
  G.GameState = TGameState::Resolving;
  G.DrawFrame();
  EXPECT_TRUE(G.GameBackdropBuilt);
  EXPECT_EQ(Screen.GetPixel(50, 300), MakeColor(0, 0, 90));
}

TEST_F(Frame, TheIdleBackdropIsBuiltOnceNotEveryFrame) {
  G.GameState = TGameState::Idle;
  G.DrawFrame();
  ASSERT_TRUE(G.IdleBackdropBuilt);
  // A pixel painted into the finished backdrop reaches the screen only if the next frame copies
  // the backdrop without building it again.
  G.Backdrop.SetPixel(5, 5, MakeColor(1, 2, 3));
  G.DrawFrame();
  EXPECT_EQ(Screen.GetPixel(5, 5), MakeColor(1, 2, 3));
}

TEST_F(Frame, TheHighScoreScreenIsDrawnIntoTheBackdrop) {
  G.GameState = TGameState::Idle;
  G.HighScores = {{"ACE", 950, 37, 48, 2}};
  G.HighlightRank = -1;
  // Any value but 1000 would do; it makes the restart of the timer visible.
  G.AttractTimer = 3;
  G.ShowHighScores();
  EXPECT_EQ(G.AttractTimer, 1000);
  // The flag has to be set already, or the DrawFrame below would build a plain backdrop over the
  // table.
  EXPECT_TRUE(G.IdleBackdropBuilt);
  G.DrawFrame();
  // With 14-pixel cells the score column starts at 24: of "ACE" the one cell there shows "A", at 10.
  EXPECT_EQ(ReadText(Screen, 10, 17 + 10 + 22, 14, 1, 0), "A");
  EXPECT_EQ(ReadText(Screen, 306 + 5, 17, 14, 6, 0), "Colors");
}

// The window switched, a skin loaded, a demo or a replay given back: the backdrop is built anew, and the
// key help or the table it showed is there again in the next frame, not an empty well.
TEST_F(Frame, ABackdropBuiltAnewShowsTheIdleScreenAgain) {
  G.GameState = TGameState::Idle;
  G.HighScores = {{"ACE", 950, 37, 48, 2}};
  G.HighlightRank = -1;
  for (const bool help : {false, true}) {
    SCOPED_TRACE(help ? "help" : "table");
    help ? G.ShowHelp() : G.ShowHighScores();
    G.DrawFrame();
    // A copy, since Screen is a reference and the next frame draws over it.
    const TSurface shown = Screen;
    // Two blank screens would compare equal as well, so a point where text is expected must first
    // differ from the empty bottom-left corner.
    ASSERT_NE(shown.GetPixel(104, 51 + 3), shown.GetPixel(0, 599)) << "nothing was drawn to compare";
    G.TakeBackDisplay();
    G.DrawFrame();
    EXPECT_TRUE(std::equal(shown.Pixels(), shown.Pixels() + 400 * 600, Screen.Pixels()));
  }
  // A game in between: the idle screen after it starts plain.
  G.FormKeyUp(113);
  // The last pass of the loop showed the help, so its first line would return here if the game in
  // between had not made the idle screen forget it.
  G.AbortGame();
  G.GameState = TGameState::Idle;
  G.TakeBackDisplay();
  G.DrawFrame();
  EXPECT_NE(Read(104, 51, 9), "Exit game");
}

// A bright border crossed by the table's rows is dimmed under them, and only there.
TEST_F(Frame, TheTableDimsTheBordersItCrosses) {
  G.GameState = TGameState::Idle;
  // White blended by half over a black fill gives about 127; a dimmed row has to fall below 64,
  // while an untouched one keeps at least 120.
  Solid("background", 400, 600, MakeColor(255, 255, 255));
  G.IdleBGColor = 0;
  G.HighScores = {{"ACE", 950, 37, 48, 2}, {"BOB", 900, 30, 40, 2}};
  G.HighlightRank = -1;
  G.ShowHighScores();
  G.DrawFrame();
  // A column no glyph reaches: the right edge. Rows: the heading at 17, the entries below it.
  const auto brightness = [&](int y) { return ColorR(Screen.GetPixel(399, y)); };
  EXPECT_LT(brightness(17 + 5), 64) << "the heading's row";
  // The second of the two entries starts at 17 + 10 + 2 * 22 = 71, so 76 lies inside its row.
  EXPECT_LT(brightness(17 + 10 + 2 * 22 + 5), 64) << "the last entry's row";
  EXPECT_GE(brightness(400), 120) << "below the table the backdrop is as the idle screen draws it";
}

TEST_F(Frame, TheHelpScreenIsDrawnIntoTheBackdrop) {
  G.GameState = TGameState::Idle;
  G.ShowHelp();
  EXPECT_EQ(G.AttractTimer, 1000);
  G.DrawFrame();
  // The longest description has 12 characters: descriptions start at 300 - 14 * 14 = 104, the first
  // at round(2 * 1.5 * 17) = 51.
  EXPECT_EQ(Read(104, 51, 9), "Exit game");
  // The key text ends where the description begins: five cells of 14 pixels left of 104.
  EXPECT_EQ(Read(104 - 5 * 14, 51, 5), AsDrawn("Esc: "));
}

// The command rows (pause at y 230, sound 255, music 280) show the player's own first key where the
// keys differ from the classic ones, and the classic text where they do not.
TEST_F(Frame, TheHelpScreenShowsThePlayersKeys) {
  struct TCase {
    std::array<TKeyCode, 3> Pause, Sound, Music;
    std::array<const char*, 3> Shown;
  };
  // The first case uses the default keys and so expects the classic text. The second has a command
  // without a key, shown as "-". The third gives Pause two keys, of which only the first is shown.
  const TCommandTable d = TCommandTable::Defaults();
  const auto keys = [&](TCommand c) { return d.Binding(c).Keys; };
  const TCase cases[] = {
      {keys(TCommand::Pause), keys(TCommand::Sound), keys(TCommand::Music), {"P: ", "S: ", "M: "}},
      {{'Q', 0, 0}, keys(TCommand::Sound), {}, {"Q: ", "S: ", "-: "}},
      {{'P', 'Q', 0}, {0x68, 0, 0}, {0x20, 0, 0}, {"P: ", "Kp8: ", "Space: "}},
  };
  for (const TCase& c : cases) {
    // All three bindings are set anew for each case, because G and its commands live on through
    // the loop.
    G.Commands.Binding(TCommand::Pause).Keys = c.Pause;
    G.Commands.Binding(TCommand::Sound).Keys = c.Sound;
    G.Commands.Binding(TCommand::Music).Keys = c.Music;
    G.GameState = TGameState::Idle;
    G.ShowHelp();
    G.DrawFrame();
    const int y[3] = {230, 255, 280};
    for (size_t row = 0; row < 3; ++row) {
      const int length = static_cast<int>(std::string(c.Shown[row]).size());
      // The key texts differ in length, so each start is counted back from the description column:
      // "Space: " has 7 cells and starts at 104 - 98 = 6.
      EXPECT_EQ(Read(104 - length * 14, y[row], length), AsDrawn(c.Shown[row])) << c.Shown[row];
    }
    EXPECT_EQ(Read(104, 230, 5), "Pause");
  }
}

TEST_F(Frame, AttractScreensClearTheSprites) {
  auto* m = G.DXSpriteEngine.Add<TImageSprite>(5);
  G.ShowHelp();
  // The sprite is read after ShowHelp, so the test relies on it being marked dead there but not
  // yet freed.
  EXPECT_TRUE(m->IsDead());
}

TEST(ScrambleText, UnscramblingRaisesEachCodeOneStepMoreThanTheLast) {
  // With zeros as input, the output is the raise itself. 300 characters are more than the 256
  // values of a byte, so the cast below also has to bridge the wrap from 255 to 0.
  const std::string zeros(300, '\0');
  const std::string raised = TGame::UnscrambleText(zeros);
  for (size_t i = 1; i < raised.size(); ++i)
    EXPECT_EQ(static_cast<unsigned char>(raised[i] - raised[i - 1]), 1) << i;
  std::string all;
  for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
  EXPECT_EQ(TGame::UnscrambleText(TGame::ScrambleText(all)), all);
  // Without this check, a pair of functions that change nothing would pass the round trip over all
  // 256 byte values.
  EXPECT_NE(TGame::ScrambleText(all), all);
}

struct TCreditCase {
  TColor Fill;
  TColor Text;
};

class CreditLine : public Frame, public testing::WithParamInterface<TCreditCase> {};

// The picture over the idle fill is black here, so every pixel ends as the blend of what lay under it.
TColor HalfOf(TColor c) {
  // Uses the surface's own blend at 128, so its rounding is included and the test can compare
  // colours exactly.
  TSurface s(1, 1, c);
  const TSurface black(1, 1, 0);
  s.DrawAlpha({0, 0, 1, 1}, black, {0, 0, 1, 1}, 128, false, 0);
  return s.GetPixel(0, 0);
}

TEST_P(CreditLine, IsCentredAtTheBottomInTheInverseColourOrWhiteNearGrey) {
  const TCreditCase& c = GetParam();
  G.IdleBGColor = c.Fill;
  G.GameState = TGameState::Idle;
  G.DrawFrame();
  const TColor fill = HalfOf(c.Fill), text = HalfOf(c.Text);
  // The bounds start inside out, so the first pixel that differs from the fill sets them. Without
  // any such pixel, right stays -1 and the checks fail.
  int left = 400, right = -1, top = 600, textPixels = 0;
  for (int y = 560; y < 600; ++y)
    for (int x = 0; x < 400; ++x) {
      const TColor p = Screen.GetPixel(x, y);
      if (p == fill) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      // Pixels at a glyph's edge may be mixed colours: they count for the bounds, but only exact
      // matches count as text.
      if (p == text) ++textPixels;
    }
  EXPECT_GT(textPixels, 50);
  EXPECT_NEAR((left + right) / 2.0, 200, 3);
  EXPECT_GT(top, 580);
  EXPECT_EQ(Screen.GetPixel(200, 300), fill);
}

// One channel far enough from 128 is enough for the inverse: (191, 128, 128) gives (64, 127, 127).
// In (100, 150, 180) every channel is within 52 of 128, and the text is white. Black gives white
// by either rule.
INSTANTIATE_TEST_SUITE_P(App, CreditLine,
                         testing::Values(TCreditCase{MakeColor(0, 0, 0), MakeColor(255, 255, 255)},
                                         TCreditCase{MakeColor(128, 128, 128), MakeColor(255, 255, 255)},
                                         TCreditCase{MakeColor(100, 150, 180), MakeColor(255, 255, 255)},
                                         TCreditCase{MakeColor(255, 255, 0), MakeColor(0, 0, 255)},
                                         TCreditCase{MakeColor(100, 100, 0), MakeColor(155, 155, 255)},
                                         TCreditCase{MakeColor(191, 128, 128), MakeColor(64, 127, 127)},
                                         TCreditCase{MakeColor(63, 128, 128), MakeColor(192, 127, 127)}));

} // namespace
