// Whole games played headless through the input states and frame ticks: a recorded run replays to the
// same result, many games run to their end without stalling, and the pieces never leave a dangling
// reference behind (run these under the sanitizers).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files.h"
#include "playfield/block_sprite.h"
#include "scores/score_file.h"
#include "support/headless_driver.h"

namespace {

constexpr uint16_t F4 = 115;

void Configure(TGame& g, bool vantor, bool special, int prefill, int speed) {
  ConfigureStyle(g, {vantor, special, 0, prefill, speed});
}

struct TWell {
  TWellCells Cells;
  bool operator==(const TWell&) const = default;
};

TWell WellOf(const TGame& g) { return {g.Playfield->Cells}; }

TEST(HeadlessPlay, RecordedRunReplaysToTheSameScoreLinesAndWell) {
  TTestGame original("", 4242);
  original.Start();
  Configure(*original.Game, false, true, 30, 2);
  TDriverSettings settings;
  settings.Seed = 99;
  settings.Skill = 0.6;
  settings.MinLag = 1;
  settings.MaxLag = 8;
  THeadlessDriver driver(original, settings);
  const TGameResult first = driver.PlayGame();
  ASSERT_TRUE(first.Finished);
  // Stop the second game halfway, with a piece in the well, so the grid is worth comparing.
  driver.QueueKeyUp(113);
  const TGame& a = *original.Game;
  for (int i = 0; i < 1500 || (a.GameState != TGameState::PieceInPlay && i < 3000); ++i) driver.Step();
  ASSERT_EQ(a.GameState, TGameState::PieceInPlay);
  ASSERT_NE(a.CurrentPiece, nullptr);
  EXPECT_GT(first.Pieces, 10);

  // The session as the recorder kept it: the finished game, then the one under way.
  ASSERT_EQ(driver.Games.size(), 1u);
  ASSERT_NE(original.Recorder.InProgress(), nullptr);
  std::vector<TReplay> session = driver.Games;
  session.push_back(*original.Recorder.InProgress());

  TReplayGame replay;
  replay.Play(session);
  const TGame& b = *replay.Game;
  EXPECT_EQ(b.Score, a.Score);
  EXPECT_EQ(b.TotalLines, a.TotalLines);
  EXPECT_EQ(b.GameState, a.GameState);
  EXPECT_TRUE(WellOf(b) == WellOf(a));
  ASSERT_EQ(b.HighScores.size(), a.HighScores.size());
  for (size_t i = 0; i < a.HighScores.size(); ++i) EXPECT_EQ(b.HighScores[i], a.HighScores[i]);
  ASSERT_NE(b.CurrentPiece, nullptr);
  EXPECT_EQ(b.CurrentPiece->X, a.CurrentPiece->X);
  EXPECT_EQ(b.CurrentPiece->Y, a.CurrentPiece->Y);

  // A replay that differs in one input state ends somewhere else: the comparison can tell. Each game starts
  // from its own recorded start, so the change goes into the game whose end is compared.
  std::vector<TReplay> changed = session;
  bool turned = false;
  TReplayEvents& events = changed.back().Events;
  for (size_t i = 0; i < events.size() && !turned; ++i)
    if (events[i].Kind == TReplayEventKind::Tick && events[i].States.Left) {
      TReplayEvent e = events[i];
      e.States.Left = false;
      e.States.Right = true;
      events.set(i, e);
      turned = true;
    }
  ASSERT_TRUE(turned);
  TReplayGame other;
  other.Play(changed);
  EXPECT_FALSE(WellOf(*other.Game) == WellOf(a) && other.Game->Score == a.Score);
}

TEST(HeadlessPlay, ManyGamesRunToTheirEndWithoutStalling) {
  struct Case {
    bool Vantor, Special;
    int Prefill, Speed;
  };
  const Case cases[] = {{false, false, 0, 0}, {false, true, 0, 3}, {true, false, 0, 0}, {false, true, 50, 8},
                        {true, false, 30, 10}};
  int games = 0;
  for (uint32_t seed = 1; seed <= 4; ++seed)
    for (const Case& c : cases) {
      TTestGame t("", seed * 7919);
      t.Start();
      Configure(*t.Game, c.Vantor, c.Special, c.Prefill, c.Speed);
      TDriverSettings settings;
      settings.Seed = seed;
      settings.Skill = 0.5;
      // A player at about 30 frames a second: fewer, longer ticks keep the sanitized run short.
      settings.MinLag = 5;
      settings.MaxLag = 8;
      THeadlessDriver driver(t, settings);
      const TGameResult r = driver.PlayGame();
      ++games;
      EXPECT_TRUE(r.Finished) << "game " << games << " seed " << seed;
      EXPECT_FALSE(r.Stalled) << "game " << games << " stopped progressing after " << r.LagUnits << " lag units";
      EXPECT_GT(r.Pieces, 2);
      EXPECT_EQ(t.Game->GameState, TGameState::Idle);
      EXPECT_EQ(t.Game->CurrentPiece, nullptr);
      EXPECT_EQ(t.Game->PreviewPiece, nullptr);
      // The recorded game is in the table with its lines.
      ASSERT_GE(t.Game->HighlightRank, 0);
      EXPECT_EQ(t.Game->HighScores[static_cast<size_t>(t.Game->HighlightRank)].Lines, r.Lines);
    }
  EXPECT_EQ(games, 20);
}

// Two finished games leave their named entries on disk while the program still runs: a crash or a
// kill later in the session used to lose them, the table being written only when the program left.
TEST(HeadlessPlay, NamedEntriesAreOnDiskBeforeTheProgramLeaves) {
  TTestGame t("", 31337);
  t.Start();
  Configure(*t.Game, false, false, 40, 2);
  TDriverSettings settings;
  settings.Skill = 0.3;
  settings.MinLag = 5;
  settings.MaxLag = 8;
  THeadlessDriver driver(t, settings);
  const char* names[] = {"ACE", "BOB"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    t.Dialogs.InputAnswers.push_back(name);
    const TGameResult r = driver.PlayGame();
    ASSERT_TRUE(r.Finished);
    ASSERT_TRUE(t.Dialogs.InputAnswers.empty()) << "the game was not asked for a name";
    std::string text;
    ASSERT_TRUE(ReadWholeFile(t.Game->ScoreFileName(), text)) << "no scores.dat after the name entry";
    EXPECT_EQ(text, FormatScores(t.Game->HighScores));
    ASSERT_GE(t.Game->HighlightRank, 0);
    const TScore& entry = t.Game->HighScores[static_cast<size_t>(t.Game->HighlightRank)];
    EXPECT_EQ(entry.Name, name);
    EXPECT_NE(text.find(std::string(",") + name + "," + std::to_string(entry.Points) + ","), std::string::npos) << text;
  }
  EXPECT_FALSE(t.Game->WantClose);
  for (const std::string& m : t.Dialogs.Messages) EXPECT_EQ(m.find("scores.dat"), std::string::npos) << m;
}

// Land a piece with the down state held; returns with the game in Resolving, the piece landed in the
// last tick and not yet freed.
TBlockSprite* LandFirstPiece(TTestGame& t) {
  t.Game->FormKeyUp(113);
  TBlockSprite* p = t.Game->CurrentPiece;
  t.Input.States.Down = true;
  for (int i = 0; i < 2000 && t.Game->GameState == TGameState::PieceInPlay; ++i) t.Tick(3);
  t.Input.States.Down = false;
  return p;
}

TEST(HeadlessPlay, AbortRightAfterALandingLeavesNoDanglingPiece) {
  for (int ticksBeforeAbort : {0, 1, 2}) {
    TTestGame t;
    t.Start();
    TBlockSprite* landed = LandFirstPiece(t);
    ASSERT_EQ(t.Game->GameState, TGameState::Resolving);
    ASSERT_TRUE(landed->IsDead());
    t.Tick(1, ticksBeforeAbort);
    if (ticksBeforeAbort > 0) {
      EXPECT_EQ(t.Game->CurrentPiece, nullptr);  // freed by the engine, forgotten by the game
    }
    t.Dialogs.ConfirmAnswers = {true};
    t.Game->FormKeyUp(F4);
    EXPECT_EQ(t.Game->GameState, TGameState::Aborted);
    EXPECT_EQ(t.Game->CurrentPiece, nullptr);
    EXPECT_EQ(t.Game->PreviewPiece, nullptr);
    t.Tick(5, 80);
    EXPECT_EQ(t.Game->GameState, TGameState::Idle);
  }
}

} // namespace
