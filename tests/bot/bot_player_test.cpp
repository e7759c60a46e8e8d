// The computer player: it steers each piece to the placement it chose at every pace, spends a save
// when the stack stands high and keeps it when not, ignores colours an uncoloured preview hides, and
// its games are ordinary recorded games that the replay check accepts.
#include "bot/bot_player.h"

#include <gtest/gtest.h>

#include "bot/bot_games.h"
#include "controls/command_table.h"
#include "platform/numbers.h"
#include "playfield/block_sprite.h"
#include "replay/player.h"
#include "session/replay_player.h"
#include "support/headless_driver.h"

namespace {

constexpr uint16_t KeyF2 = 113;
constexpr int Cell = TGameContents::CellSize;

// A started game of the given level steered by nobody yet.
struct TBotGame {
  // Declared before G on purpose: members are built in declaration order, and G is bound to the
  // game that T owns.
  TTestGame T;
  TGame& G;
  explicit TBotGame(int difficulty, bool special = false) : G(*T.Game) {
    T.Start();
    T.Display.KeepLastFrame = false;
    G.ComposeFrames = false;
    TPlayStyle style;
    style.Difficulty = difficulty;
    style.Special = special;
    ConfigureStyle(G, style);
    T.Recorder.KeyReleased(KeyF2);
  }
  // One tick with what the player answers.
  TDriverAnswer Step(TBotPlayer& bot) {
    // The player decides on the state before the tick. A typed character goes in ahead of the tick
    // and the held keys go in with it, so both act on the position the player saw.
    const TDriverAnswer c = bot.Decide(G);
    if (c.Typed) T.Recorder.KeyTyped(c.Typed);
    T.Input.States = c.States;
    T.Recorder.Tick(3, T.Input.States);
    return c;
  }
};

bool Held(const TInputStates& s) { return s.Up || s.Down || s.Left || s.Right; }

class BotSteering : public ::testing::TestWithParam<int> {};

TEST_P(BotSteering, EveryPieceComesToRestTurnedAndPlacedAsChosenAndStepsKeepThePace) {
  const int pace = GetParam();
  TBotGame game(2);
  TBotPlayer bot(pace);
  // idleRun counts the ticks since the last step and starts at pace, so the very first step is
  // never too soon. At pace 6, a step on tick 10 allows the next on tick 17; on tick 16 only five
  // idle ticks have passed and it is counted.
  int checked = 0, idleRun = pace, stepsTooSoon = 0;
  TBotChoice chosen;
  int chosenRotation = 0, lastCol = -99, lastRotation = 0;
  const TBlockSprite* piece = nullptr;
  // The tick limit ends the loop if pieces stop landing; the count of 25 after it then fails.
  for (int tick = 0; tick < 40000 && checked < 25 && game.G.GameState != TGameState::GameOver; ++tick) {
    // Pieces is read before the step because a change across it marks a newly planned piece, whose
    // choice is copied at once for comparison when it lands.
    const int planned = bot.Pieces;
    const TDriverAnswer c = game.Step(bot);
    if (bot.Pieces != planned) {
      piece = game.G.CurrentPiece;
      chosen = bot.Chosen();
      chosenRotation = bot.ChosenRotation();
    }
    const bool step = Held(c.States) || c.Typed;
    if (step && idleRun < pace) ++stepsTooSoon;
    idleRun = step ? 0 : idleRun + 1;
    const TBlockSprite* p = game.G.CurrentPiece;
    // Remembers the last target column and rotation while the planned piece is still in play. The
    // pointer check keeps another piece from overwriting them.
    if (game.G.GameState == TGameState::PieceInPlay && p == piece && p && !p->IsDead()) {
      lastCol = RoundEven(p->TargetX) / Cell;
      lastRotation = p->Rotation;
    } else if (piece && game.G.GameState == TGameState::Resolving) {
      EXPECT_EQ(lastCol, chosen.Column) << "piece " << bot.Pieces;
      EXPECT_EQ(lastRotation, chosenRotation) << "piece " << bot.Pieces;
      ++checked;
      // Cleared so the remaining Resolving ticks of this landing are not checked again.
      piece = nullptr;
    }
  }
  EXPECT_EQ(checked, 25);
  EXPECT_EQ(stepsTooSoon, 0);
}

// At pace 0 idleRun is never below the pace, so that run tests only the placement.
INSTANTIATE_TEST_SUITE_P(Paces, BotSteering, ::testing::Values(0, 6));

// Fills the well up to the given number of rows, open down its last column, and gives the game saves.
void StackUp(TGame& g, int rows, int saves) {
  auto& cells = g.Playfield->Cells;
  for (auto& column : cells) column.fill(0);
  // The open last column keeps every filled row incomplete.
  for (int r = TGameContents::Rows - rows; r < TGameContents::Rows; ++r)
    for (int c = 0; c < TGameContents::Columns; ++c)
      if (c != TGameContents::Columns - 1) cells[c][r] = TGameContents::Grey;
  // The cells are written directly, so the top row and the save count are set to match them by
  // hand.
  g.TopRow = TGameContents::Rows - rows;
  g.SaveCount = saves;
  for (int i = 0; i < saves; ++i) g.Saves[static_cast<size_t>(i)] = 1;
}

TEST(BotSaves, SpentWithTheSaveKeyWhenTheStackStandsHighAndKeptWhenItIsLow) {
  struct TCase {
    int Rows;
    bool Spent;
  };
  for (const TCase c : {TCase{19, true}, TCase{4, false}}) {
    TBotGame game(1, true);
    while (game.G.GameState != TGameState::PieceInPlay) game.T.Tick(3);
    StackUp(game.G, c.Rows, 3);
    TBotPlayer bot;
    // Choose and then Decide are asked about the same well, so the key typed must agree with the
    // choice.
    const TBotChoice choice = bot.Choose(game.G);
    EXPECT_EQ(choice.SpendSave, c.Spent) << c.Rows << " rows";
    const TDriverAnswer first = bot.Decide(game.G);
    EXPECT_EQ(first.Typed, c.Spent ? CommandChar(TCommand::SpendSave) : 0) << c.Rows << " rows";
    if (!c.Spent) continue;
    game.T.Recorder.KeyTyped(first.Typed);
    EXPECT_EQ(game.G.SaveCount, 2);
  }
}

TEST(BotPreview, AnUncolouredPreviewsHiddenColoursChangeNothing) {
  TBotGame game(2);
  while (game.G.GameState != TGameState::PieceInPlay) game.T.Tick(3);
  // The loop below dereferences the preview piece, so the test stops here without one.
  ASSERT_TRUE(game.G.PreviewPiece);
  game.G.CurrentOptions.NextPieceColored = false;
  TBotPlayer bot;
  const TBotChoice before = bot.Choose(game.G);
  // Every positive colour changes (1 to 2, 3 to 1, 4 to 2) but none becomes 0, so the shape stays
  // the same.
  for (auto& column : game.G.PreviewPiece->Shape)
    for (int32_t& v : column)
      if (v != 0) v = v % 3 + 1;
  const TBotChoice after = bot.Choose(game.G);
  EXPECT_EQ(before.Turns, after.Turns);
  EXPECT_EQ(before.Column, after.Column);
  EXPECT_DOUBLE_EQ(before.Value, after.Value);
}

TEST(BotGames, AComputerGameIsAnOrdinaryRecordedGameTheReplayCheckAccepts) {
  TBotGamesOptions request;
  request.Difficulty = 2;
  request.SpecialBlocks = true;
  request.MaxPieces = 40;
  const TBotGameResult game = PlayBotGame(request, 7, GameDataFolder());
  ASSERT_FALSE(game.Replay.Events.empty());
  EXPECT_EQ(game.Replay.Result, game.Result);
  EXPECT_EQ(game.Pieces, 40);
  EXPECT_TRUE(game.Capped);
  EXPECT_GT(game.Result.Score, 0);
  TReplayResult replayed;
  std::string error;
  ASSERT_TRUE(PlayReplayHeadless(game.Replay, GameDataFolder(), replayed, error)) << error;
  EXPECT_EQ(replayed, game.Result);
  // And through the file format the program keeps replays in.
  TReplay parsed;
  // Formatting and parsing must keep everything the result depends on, as the parsed copy is
  // played again from the start.
  ASSERT_TRUE(ParseReplay(FormatReplay(game.Replay), parsed, error)) << error;
  ASSERT_TRUE(PlayReplayHeadless(parsed, GameDataFolder(), replayed, error)) << error;
  EXPECT_EQ(replayed, game.Result);
}

} // namespace
