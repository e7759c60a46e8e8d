// The marks of a watched replay: placed where the skin leaves room, clear of the well (and so of the
// falling piece) and of every box, in both shipped skins; drawn at once when the viewer pauses or speeds
// up, since a paused replay draws nothing of its own; and only while the game is on.
#include "app/replay_marks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/game.h"
#include "effects/bitmap_text.h"
#include "support/support.h"

namespace {

constexpr uint16_t F2 = 113;

bool Overlap(const TRect& a, const TRect& b) {
  return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

TEST(ReplayMarks, FreePlaceIsTheFirstClearSpotFromTheLeftThenFromTheTop) {
  const TRect well{100, 0, 300, 480}, markers{300, -6, 314, 486}, next{10, 0, 90, 80}, blitz{10, 90, 90, 150},
      status{100, 490, 300, 598};
  const struct {
    const char* Name;
    std::vector<TRect> Taken;
    int Width, Height;
    TRect Place;
  } cases[] = {
      {"the classic layout: below the bonus box", {well, markers, next, blitz, status}, 84, 66, {6, 156, 90, 222}},
      {"nothing taken: the top left corner", {}, 84, 66, {6, 6, 90, 72}},
      {"the left side taken: right of the well, below its markers", {{0, 0, 300, 600}, markers}, 84, 66,
       {306, 492, 390, 558}},
      {"too wide for any gap", {{0, 0, 300, 600}, markers}, 120, 66, {}},
      {"too tall for the gap", {{0, 0, 400, 500}}, 84, 120, {}},
      {"the whole surface taken", {{0, 0, 400, 600}}, 10, 10, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const TRect place = FreePlace(c.Taken, c.Width, c.Height, 400, 600, 6);
    EXPECT_EQ(place, c.Place) << place.Left << "," << place.Top << "," << place.Right << "," << place.Bottom;
  }
}

TEST(ReplayMarks, LinesFollowTheViewersState) {
  using L = std::vector<std::string>;
  auto lines = [](TWatchState s) {
    L out;
    for (const char* l : ReplayMarkLines(s)) out.push_back(l);
    return out;
  };
  EXPECT_EQ(lines({false, 1}), (L{"REPLAY"}));
  EXPECT_EQ(lines({true, 1}), (L{"REPLAY", "PAUSED"}));
  EXPECT_EQ(lines({false, 4}), (L{"REPLAY", "x4"}));
  EXPECT_EQ(lines({true, 4}), (L{"REPLAY", "PAUSED", "x4"}));
}

class ShippedSkinReplayMarks : public ::testing::TestWithParam<const char*> {
protected:
  void SetUp() override {
    T.Start();
    G.LoadSkin(GetParam());
    // The folder holds no sounds: only the skin's own complaints count.
    for (const std::string& m : T.Dialogs.Messages) ASSERT_EQ(m.find("Skins/"), std::string::npos) << m;
    G.FormKeyUp(F2);
    ASSERT_EQ(G.GameState, TGameState::PieceInPlay);
    T.Tick(1, 50);
  }
  // The frame as drawn now, with the given marks or none.
  TSurface Frame(std::optional<TWatchState> state) {
    G.Watching = state;
    G.DrawFrame();
    return T.Display.Screen;
  }
  TTestGame T;
  TGame& G = *T.Game;
};

TEST_P(ShippedSkinReplayMarks, StandClearOfTheWellAndEveryBoxInTheBigFont) {
  bool big = false;
  const TRect place = ReplayMarksPlace(G, big);
  EXPECT_TRUE(big);
  ASSERT_GT(place.Width(), 0);
  EXPECT_GE(place.Left, 0);
  EXPECT_GE(place.Top, 0);
  EXPECT_LE(place.Right, 400);
  EXPECT_LE(place.Bottom, 600);
  for (const TRect& box : {G.WellRect, G.NextBlockBox, G.BlitzBonusBox, G.StatusBox}) EXPECT_FALSE(Overlap(place, box));
}

TEST_P(ShippedSkinReplayMarks, DrawOnlyInsideTheirPlaceAndGrowWithTheState) {
  bool big = false;
  const TRect place = ReplayMarksPlace(G, big);
  const TSurface plain = Frame(std::nullopt);
  const int line = CharHeight(G.Image("textbig")) + 2;
  const struct {
    TWatchState State;
    int Lines;
  } cases[] = {{{false, 1}, 1}, {{true, 1}, 2}, {{false, 4}, 2}, {{true, 4}, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Lines);
    const TSurface marked = Frame(c.State);
    int changed = 0, lowest = -1;
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 400; ++x) {
        if (marked.GetPixel(x, y) == plain.GetPixel(x, y)) continue;
        ++changed;
        lowest = std::max(lowest, y);
        EXPECT_TRUE(x >= place.Left && x < place.Right && y >= place.Top && y < place.Bottom) << x << "," << y;
        ASSERT_FALSE(x >= G.WellRect.Left && x < G.WellRect.Right && y >= G.WellRect.Top && y < G.WellRect.Bottom)
            << "a mark in the well at " << x << "," << y;
      }
    EXPECT_GT(changed, 0);
    EXPECT_GE(lowest, place.Top + (c.Lines - 1) * line);
    EXPECT_LT(lowest, place.Top + c.Lines * line);
  }
}

INSTANTIATE_TEST_SUITE_P(Skins, ShippedSkinReplayMarks, ::testing::Values("Default", "HighContrast"));

// The watch loop does not tick a paused replay: the change must reach the window by itself.
TEST(ReplayMarks, AChangeOfStateIsShownAtOnceAndOnlyInAGame) {
  TTestGame t;
  t.Start();
  TGame& g = *t.Game;
  g.FormKeyUp(F2);
  t.Tick(1, 20);
  const int flips = t.Display.Flips;
  const TSurface before = t.Display.LastFrame;
  g.ShowWatchState({true, 1});
  EXPECT_EQ(t.Display.Flips, flips + 1);
  EXPECT_FALSE(before.Width() == t.Display.LastFrame.Width() &&
               std::equal(before.Pixels(), before.Pixels() + 400 * 600, t.Display.LastFrame.Pixels()));
  g.ShowWatchState({true, 1});
  EXPECT_EQ(t.Display.Flips, flips + 1) << "the same state again draws nothing";
  // At the idle screen the table stands where the marks would.
  g.Watching.reset();
  g.GameState = TGameState::Idle;
  g.DrawFrame();
  const TSurface idle = t.Display.Screen;
  g.Watching = TWatchState{true, 4};
  g.DrawFrame();
  EXPECT_TRUE(std::equal(idle.Pixels(), idle.Pixels() + 400 * 600, t.Display.Screen.Pixels()));
}

} // namespace
