// Ticks that compose no frame (ComposeFrames off) play exactly the game that composing ticks play: the same
// seeds give the same score, lines, pieces, lag units, inputs and well, bonus games included, which read
// the well's block count that only the frame pass keeps up to date.
#include <gtest/gtest.h>

#include "support/headless_driver.h"

namespace {

struct TRun {
  TGameResult Result;
  TWellCells Well{};
  int32_t WellTotal = 0;
  std::vector<TTickRecord> Ticks;
  std::vector<TScore> Table;
  int Flips = 0;
};

struct TCase {
  const char* Name;
  TPlayStyle Style;
  uint32_t GameSeed, DriverSeed;
  int SaveAtHeight;
  bool BonusGames;  // the seed reaches the caterpillar and its balls
};

TRun Play(const TCase& c, bool compose) {
  TTestGame t("", c.GameSeed);
  t.Start();
  ConfigureStyle(*t.Game, c.Style);
  TDriverSettings settings;
  settings.Seed = c.DriverSeed;
  settings.Skill = 0.6;
  settings.MinLag = 4;
  settings.MaxLag = 8;
  settings.SaveAtHeight = c.SaveAtHeight;
  settings.ComposeFrames = compose;
  THeadlessDriver driver(t, settings);
  TRun run;
  run.Result = driver.PlayGame();
  run.Well = t.Game->Playfield->Cells;
  run.WellTotal = t.Game->Playfield->GetTotal();
  run.Ticks = driver.Recording.Ticks;
  run.Table = t.Game->HighScores;
  run.Flips = t.Display.Flips;
  return run;
}

bool SameInputs(const TTickRecord& a, const TTickRecord& b) {
  const auto key = [](const TKeyEvent& k) { return std::pair(k.Typed, k.Code); };
  if (a.Lag != b.Lag || a.Keys.size() != b.Keys.size()) return false;
  for (size_t i = 0; i < a.Keys.size(); ++i)
    if (key(a.Keys[i]) != key(b.Keys[i])) return false;
  const TInputStates &x = a.States, &y = b.States;
  return x.Up == y.Up && x.Down == y.Down && x.Left == y.Left && x.Right == y.Right;
}

TEST(FrameTick, TicksWithoutFramesPlayTheSameGames) {
  const TCase cases[] = {
      {"specials, level 2, bonus games", {false, true, 2, 50, 9}, 29 * 7919, 29, 12, true},
      {"specials, prefill, saves spent", {false, true, 2, 30, 3}, 23 * 7919, 23, 12, true},
      // The balls bring the well's count below a quarter of what it was when the caterpillar came: a bonus
      // that only a count kept up to date by skipped frames can pay.
      {"specials, level 3, the balls clear the well", {false, true, 3, 10, 6}, 56 * 7919, 56, 12, true},
      {"classic style", {true, false, 0, 0, 2}, 4242, 7, 0, false},
      {"colour rules, no specials", {false, false, 1, 20, 0}, 31337, 3, 0, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TRun drawn = Play(c, true);
    const TRun headless = Play(c, false);
    ASSERT_TRUE(drawn.Result.Finished);
    EXPECT_GT(drawn.Result.Pieces, 10);
    // Both runs did what they say: one presented every frame, the other none.
    EXPECT_GE(drawn.Flips, drawn.Result.Ticks);
    EXPECT_EQ(headless.Flips, 0);
    if (c.BonusGames) {
      EXPECT_TRUE(drawn.Result.Balls);
      EXPECT_TRUE(drawn.Result.Caterpillar);
      EXPECT_GT(drawn.Result.SpecialPieces, 0);
    }

    EXPECT_EQ(headless.Result.Finished, drawn.Result.Finished);
    EXPECT_EQ(headless.Result.Score, drawn.Result.Score);
    EXPECT_EQ(headless.Result.Lines, drawn.Result.Lines);
    EXPECT_EQ(headless.Result.Pieces, drawn.Result.Pieces);
    EXPECT_EQ(headless.Result.SpecialPieces, drawn.Result.SpecialPieces);
    EXPECT_EQ(headless.Result.LagUnits, drawn.Result.LagUnits);
    EXPECT_EQ(headless.Result.Ticks, drawn.Result.Ticks);
    EXPECT_EQ(headless.Result.SavesEarned, drawn.Result.SavesEarned);
    EXPECT_EQ(headless.Result.SavesSpent, drawn.Result.SavesSpent);
    EXPECT_EQ(headless.Result.Balls, drawn.Result.Balls);
    EXPECT_EQ(headless.Result.Caterpillar, drawn.Result.Caterpillar);
    EXPECT_TRUE(headless.Well == drawn.Well);
    EXPECT_EQ(headless.WellTotal, drawn.WellTotal);
    ASSERT_EQ(headless.Table.size(), drawn.Table.size());
    for (size_t i = 0; i < drawn.Table.size(); ++i) EXPECT_EQ(headless.Table[i], drawn.Table[i]) << "rank " << i;
    // The player reacts to what the game does each tick, so equal inputs mean the games ran alike throughout.
    ASSERT_EQ(headless.Ticks.size(), drawn.Ticks.size());
    size_t firstDifference = drawn.Ticks.size();
    for (size_t i = 0; i < drawn.Ticks.size() && firstDifference == drawn.Ticks.size(); ++i)
      if (!SameInputs(headless.Ticks[i], drawn.Ticks[i])) firstDifference = i;
    EXPECT_EQ(firstDifference, drawn.Ticks.size()) << "the inputs part at tick " << firstDifference;
  }
}

} // namespace
