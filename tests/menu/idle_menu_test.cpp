// The idle screen's menu: moving through its lines, clicks on them, its place in both skins' wells, and
// its part in the idle screen (it holds the key help and table's turns, F1 and F5 still show them).
#include <gtest/gtest.h>

#include <algorithm>

#include "app/game.h"
#include "menu/idle_menu.h"
#include "support/support.h"

namespace {

constexpr uint16_t F1 = 112, F5 = 116;

TEST(IdleMenu, ArrowsWrapAndEnterGivesTheChosenLine) {
  TIdleMenu m;
  EXPECT_EQ(m.Apply(TMenuMove::Choose), TMenuChoice::NewGame);
  EXPECT_FALSE(m.Apply(TMenuMove::Up));
  EXPECT_EQ(m.Current(), TMenuChoice::Quit);
  m.Apply(TMenuMove::Down);
  m.Apply(TMenuMove::Down);
  EXPECT_EQ(m.Apply(TMenuMove::Choose), TMenuChoice::WatchComputer);
  EXPECT_FALSE(m.Apply(TMenuMove::None));
  EXPECT_EQ(m.Selected(), 1u);
}

TEST(IdleMenu, TheGoalNamesTheBlastSizeAndFitsTheWellInLines) {
  EXPECT_EQ(GoalLine(true, 8), "Put 8 blocks of one colour together: they blast");
  EXPECT_EQ(GoalLine(true, 10), "Put 10 blocks of one colour together: they blast");
  EXPECT_EQ(GoalLine(false, 8), "Fill a row across the well: it clears");
  const std::vector<std::string> lines = WrapWords(GoalLine(true, 10), 24);
  EXPECT_EQ(lines, (std::vector<std::string>{"Put 10 blocks of one", "colour together: they", "blast"}));
  EXPECT_EQ(WrapWords("  one   two ", 3), (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(WrapWords("unbreakable a", 4), (std::vector<std::string>{"unbreakable", "a"}));
  EXPECT_TRUE(WrapWords("", 4).empty());
}

TEST(IdleMenu, ANoteLastsUntilTheNextMove) {
  TIdleMenu m;
  m.Note = "No game to watch yet";
  m.Apply(TMenuMove::None);
  EXPECT_EQ(m.Note, "No game to watch yet");
  m.Apply(TMenuMove::Down);
  EXPECT_EQ(m.Note, "");
}

TEST(IdleMenu, TheRaceLineSaysWhetherItIsOn) {
  TIdleMenu m;
  EXPECT_EQ(m.Label(TMenuChoice::Race), "Race the computer : off");
  m.RaceOn = true;
  EXPECT_EQ(m.Label(TMenuChoice::Race), "Race the computer : on");
}

// The wells of the Default and HighContrast skins, with their 12-pixel font.
TEST(IdleMenu, LinesFitTheWellOfEachSkinAndAClickChoosesTheOneUnderIt) {
  for (const TRect well : {TRect{100, 0, 300, 480}, TRect{100, 8, 300, 488}}) {
    SCOPED_TRACE(well.Top);
    TIdleMenu m;
    const TRect area = m.Area(well, 12);
    EXPECT_GE(area.Top, well.Top);
    // Room for the hint line under the last one.
    EXPECT_LE(area.Bottom, well.Bottom - 3 * 12);
    for (size_t i = 0; i < m.Items().size(); ++i) {
      const TRect r = m.LineRect(i, well, 12);
      const auto got = m.Click((r.Left + r.Right) / 2, r.Top + 1, well, 12);
      ASSERT_TRUE(got);
      EXPECT_EQ(*got, m.Items()[i]);
      EXPECT_EQ(m.Selected(), i);
      if (i > 0) EXPECT_EQ(r.Top, m.LineRect(i - 1, well, 12).Bottom);
    }
    m.Apply(TMenuMove::Down);
    const size_t before = m.Selected();
    EXPECT_FALSE(m.Click(well.Left + 5, area.Top - 1, well, 12));
    EXPECT_FALSE(m.Click(well.Right, area.Top + 5, well, 12));
    EXPECT_FALSE(m.Click(150, area.Bottom, well, 12));
    EXPECT_EQ(m.Selected(), before);
  }
}

struct MenuScreen : ::testing::Test {
  std::string Folder = MakeSkinnedFolder();
  TTestGame T{Folder};
  TGame& G = *T.Game;
  void SetUp() override {
    T.Start();
    G.Menu.Enabled = true;
    G.ShowMenu();
    T.Tick(1);
  }
  void TearDown() override { RemoveTree(Folder); }
  // The picture inside line i of the menu.
  std::vector<TColor> Line(size_t i) {
    const TRect r = G.Menu.LineRect(i, G.WellRect, 12);
    std::vector<TColor> px;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) px.push_back(T.Display.Screen.GetPixel(x, y));
    return px;
  }
};

TEST_F(MenuScreen, StaysUntilLeftWhileF1AndF5StillShowTheirScreens) {
  T.Tick(20, 400);  // 8000 lag units: the key help and the table would have taken turns
  EXPECT_TRUE(G.Menu.Shown());
  EXPECT_LT(G.AttractTimer, 0);
  G.FormKeyUp(F1);
  EXPECT_FALSE(G.Menu.Shown());
  G.ShowMenu();
  G.FormKeyUp(F5);
  EXPECT_FALSE(G.Menu.Shown());
  G.ShowMenu();
  EXPECT_TRUE(G.Menu.Shown());
  // Without it (a replay watched, a demo) the classic turns go on.
  G.Menu.Enabled = false;
  T.Tick(20, 400);
  EXPECT_GT(G.AttractTimer, 0);
  EXPECT_FALSE(G.Menu.Shown());
}

// Before the first game the goal takes the title's place, with the configured difficulty's blast size;
// once a game began it is gone.
TEST_F(MenuScreen, TheGoalShowsUntilAGameBegins) {
  const TRect title{G.WellRect.Left, G.WellRect.Top + 30, G.WellRect.Right, G.WellRect.Top + 100};
  const auto picture = [&] {
    std::vector<TColor> px;
    for (int y = title.Top; y < title.Bottom; ++y)
      for (int x = title.Left; x < title.Right; ++x) px.push_back(T.Display.Screen.GetPixel(x, y));
    return px;
  };
  const std::vector<TColor> plain = picture();
  G.ConfiguredOptions.Difficulty = 3;
  G.Menu.GoalShown = true;
  T.Tick(1);
  EXPECT_EQ(G.Menu.Goal, "Put 10 blocks of one colour together: they blast");
  EXPECT_NE(picture(), plain);
  G.FormKeyUp(113);
  T.Tick(1);
  G.AbortGame();
  G.GameState = TGameState::Idle;
  G.ShowMenu();
  T.Tick(1);
  EXPECT_FALSE(G.Menu.GoalShown);
  EXPECT_EQ(picture(), plain);
}

TEST_F(MenuScreen, TheChosenLineIsDrawnLitAndMovesWithTheArrows) {
  const std::vector<TColor> lit0 = Line(0), dim1 = Line(1);
  G.Menu.Apply(TMenuMove::Down);
  T.Tick(1);
  EXPECT_NE(Line(0), lit0);
  EXPECT_NE(Line(1), dim1);
  // Something is drawn on every line, the dim ones too.
  for (size_t i = 0; i < G.Menu.Items().size(); ++i) {
    const std::vector<TColor> px = Line(i);
    EXPECT_NE(std::count(px.begin(), px.end(), px.front()), static_cast<long>(px.size())) << i;
  }
}

}  // namespace
