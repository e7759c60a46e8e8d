// Ticks that compose no frame (ComposeFrames off) play exactly the game that composing ticks play: the same
// seeds give the same score, lines, pieces, lag units, inputs and well, bonus games included, which read
// the well's block count that only the frame pass keeps up to date.
#include <gtest/gtest.h>

#include <cstdint>

#include "support/headless_driver.h"

namespace {

struct TRun {
  TGameResult Result;
  TWellCells Well{};
  int32_t WellTotal = 0;
  TReplayEvents Events;  // the game as the recorder kept it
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
  EXPECT_EQ(driver.Games.size(), 1u);
  if (!driver.Games.empty()) run.Events = driver.Games.front().Events;
  run.Table = t.Game->HighScores;
  run.Flips = t.Display.Flips;
  return run;
}

bool SameInputs(const TReplayEvent& a, const TReplayEvent& b) {
  const TInputStates &x = a.States, &y = b.States;
  return a.Kind == b.Kind && a.Value == b.Value && x.Up == y.Up && x.Down == y.Down && x.Left == y.Left &&
         x.Right == y.Right;
}

TEST(FrameTick, TicksWithoutFramesPlayTheSameGames) {
  const TCase cases[] = {
      {"specials, level 2, bonus games", {false, true, 2, 50, 9}, 39 * 7919, 39, 12, true},
      {"specials, prefill, saves spent", {false, true, 2, 30, 3}, 35 * 7919, 35, 12, true},
      // The balls bring the well's count below a quarter of what it was when the caterpillar came: a bonus
      // that only a count kept up to date by skipped frames can pay.
      {"specials, level 3, the balls clear the well", {false, true, 3, 30, 6}, 53 * 7919, 53, 12, true},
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
    ASSERT_EQ(headless.Events.size(), drawn.Events.size());
    size_t firstDifference = drawn.Events.size();
    for (size_t i = 0; i < drawn.Events.size() && firstDifference == drawn.Events.size(); ++i)
      if (!SameInputs(headless.Events[i], drawn.Events[i])) firstDifference = i;
    EXPECT_EQ(firstDifference, drawn.Events.size()) << "the inputs part at event " << firstDifference;
  }
}

// The tally pays the largest bonus a recording may carry, counted as often as it may be, at the hardest
// level, onto a score near the top of its range: the score stops at the top, and the score roll after
// it does not wrap either.
TEST(Tally, ALargeBonusStopsAtTheTopOfTheScore) {
  TTestGame t;
  t.Start();
  TGame& g = *t.Game;
  g.FormKeyUp(113);
  ASSERT_EQ(g.GameState, TGameState::PieceInPlay);
  g.GameState = TGameState::Tally;
  g.GameConfiguredDifficulty = 3;
  g.Bonuses = {{"X", 1000000, 100000}, {"Y", -1000000, 100000}};
  g.Score = g.ShownScore = 2000000000;
  g.StateTimer = 0;
  t.Tick(1);
  EXPECT_EQ(g.ShownScore, INT32_MAX);
  EXPECT_EQ(g.Score, INT32_MAX);
  g.StateTimer = 2000000;
  t.Tick(1000000);
  EXPECT_EQ(g.ShownScore, INT32_MAX);
  g.StateTimer = 0;
  t.Tick(1);
  EXPECT_EQ(g.Score, INT32_MIN);
}

} // namespace
