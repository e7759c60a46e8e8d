// The computer player's landing model held to the game: a chain set up by hand, and every landing of
// computer games and of the golden replays, the model's settled well against the game's.
#include "bot/landing_model.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <dirent.h>
#include <string>
#include <vector>

#include "bonus/balls.h"
#include "bonus/chenille.h"
#include "bot/bot_games.h"
#include "platform/numbers.h"
#include "playfield/block_sprite.h"
#include "session/replay_player.h"
#include "rules/rule_game.h"
#include "support/headless_driver.h"

#ifndef GLINTFALL_REPLAY_DIR
#error "GLINTFALL_REPLAY_DIR is set by the build: the folder of the golden replays"
#endif

namespace {

std::string Picture(const TWellCells& cells) {
  std::string text;
  for (int r = 0; r < TGameContents::Rows; ++r) {
    for (int c = 0; c < TGameContents::Columns; ++c) {
      const int v = cells[c][r];
      text += v == 0 ? '.' : v > 0 ? static_cast<char>('0' + v) : '-';
    }
    text += '\n';
  }
  return text;
}

// Runs the game's own board check from a chain's start until the next piece comes.
void ResolveInGame(TRuleGame& g) {
  g.G.ChainLevel = 1;
  g.G.CheckBoard();
  for (int i = 0; i < 400 && g.G.GameState == TGameState::Resolving; ++i) g.T.Tick(5);
}

TEST(LandingModel, FollowsAChainAndItsScoreAsTheGameDoes) {
  TRuleGame g(1);
  // The ones blast, the twos above them come down beside the column of twos and blast in a second pass.
  g.SetWell({"2.........", "2.........", "1.........", "1.........", "12........", "12........", "12........",
             "12...3...."});
  TWellCells cells = g.G.Playfield->Cells;
  TModelRules rules = RulesOf(g.G);
  const TLandingResult model = SettleWell(cells, rules);
  const int scoreBefore = g.G.Score;
  ResolveInGame(g);
  EXPECT_EQ(model.Passes, 2);
  EXPECT_EQ(model.Groups, 2);
  EXPECT_EQ(Picture(cells), Picture(g.G.Playfield->Cells));
  EXPECT_EQ(model.Points, g.G.Score - scoreBefore);
  EXPECT_EQ(rules.ColorCleared, g.G.ColorCleared);
}

TEST(LandingModel, AFullRowGoesAndTheColumnsComeDownOverItHolesAndAll) {
  TRuleGame g(1);
  // The bottom row fills; the fours above a hole stay where they are once the row is gone.
  g.SetWell({"44........", "4.4.......", "1234512345"});
  TWellCells cells = g.G.Playfield->Cells;
  TModelRules rules = RulesOf(g.G);
  const TLandingResult model = SettleWell(cells, rules);
  const int scoreBefore = g.G.Score;
  ResolveInGame(g);
  EXPECT_EQ(model.Rows, 1);
  EXPECT_EQ(Picture(cells), Picture(g.G.Playfield->Cells));
  EXPECT_EQ(model.Points, g.G.Score - scoreBefore);
}

// Whether a bonus game (the caterpillar, its balls) is in the well: it eats blocks whenever it likes.
bool BonusRunning(const TGame& g) {
  if (g.CurrentOptions.SpecialBlockChance <= 0) return false;
  const TSpriteEngine& engine = g.DXSpriteEngine;
  for (int i = 0; i < engine.Count(); ++i)
    if (dynamic_cast<const TBallSprite*>(engine[i]) || dynamic_cast<const TChenilleSprite*>(engine[i])) return true;
  return false;
}

// Watches a game around its ticks: the last look at a piece still steered, and once it landed, the
// model's well against the game's when the next piece comes. A landing is ordinary when an ordinary
// piece made it and no bonus game ran meanwhile; the others count with the special blocks.
class TLandingWatch {
public:
  int Plain = 0, PlainWrong = 0, Special = 0, SpecialWrong = 0;
  std::string FirstWrong;

  void BeforeTick(const TGame& g) {
    if (BonusRunning(g)) Bonus = true;
    const TBlockSprite* p = g.CurrentPiece;
    if (g.GameState != TGameState::PieceInPlay || !p || p->IsDead() || !g.Playfield) return;
    if (p->State != PieceState::Falling && p->State != PieceState::MovingLeft && p->State != PieceState::MovingRight)
      return;
    if (!HaveSeen) Bonus = BonusRunning(g);
    Seen = {g.Playfield->Cells, p->Shape, RoundEven(p->TargetX) / TGameContents::CellSize,
            p->TargetY / TGameContents::CellSize, p->Kind, RulesOf(g), p};
    HaveSeen = true;
  }

  void AfterTick(const TGame& g) {
    if ((Waiting || HaveSeen) && BonusRunning(g)) Bonus = true;
    if (Waiting && g.GameState == TGameState::PieceInPlay && g.CurrentPiece && g.CurrentPiece != Landed.Piece) {
      Waiting = false;
      Compare(g);
    }
    if (g.GameState == TGameState::GameOver || g.GameState == TGameState::Aborted) Waiting = HaveSeen = false;
    if (!Waiting && HaveSeen && g.GameState == TGameState::Resolving) {
      Landed = Seen;
      HaveSeen = false;
      Waiting = true;
    }
  }

private:
  struct TLook {
    TWellCells Cells;
    TPieceMatrix Shape;
    int Col = 0, Row = 0;
    BlockKind Kind = BlockKind::Normal;
    TModelRules Rules;
    const TBlockSprite* Piece = nullptr;
  };
  TLook Seen, Landed;
  bool HaveSeen = false, Waiting = false, Bonus = false;

  void Compare(const TGame& g) {
    TWellCells cells = Landed.Cells;
    TModelRules rules = Landed.Rules;
    const TModelKind kind = ModelKindOf(Landed.Kind);
    const int row = RestingRow(cells, Landed.Shape, Landed.Col, Landed.Row, kind);
    LandPiece(cells, Landed.Shape, Landed.Col, row, kind, rules);
    const bool same = cells == g.Playfield->Cells;
    const bool ordinary = Landed.Kind == BlockKind::Normal && !Bonus;
    Bonus = false;
    if (ordinary) {
      ++Plain;
      if (!same && ++PlainWrong == 1)
        FirstWrong = "before:\n" + Picture(Landed.Cells) + "model:\n" + Picture(cells) + "game:\n" +
                     Picture(g.Playfield->Cells);
    } else {
      ++Special;
      if (!same) ++SpecialWrong;
    }
  }
};

void Report(const char* what, const TLandingWatch& w) {
  std::printf("[ model    ] %s: %d ordinary landings, %d differ; %d special, %d differ (%.1f%%)\n", what, w.Plain,
              w.PlainWrong, w.Special, w.SpecialWrong, w.Special ? 100.0 * w.SpecialWrong / w.Special : 0.0);
}

struct TBotCase {
  int Difficulty;
  bool Special;
  int Games;
};

TEST(LandingModel, EveryOrdinaryLandingOfComputerGamesSettlesAsTheModelSays) {
  TLandingWatch watch;
  TBotGameWatch hooks{[&](const TSession& s) { watch.BeforeTick(s.Form()); },
                      [&](const TSession& s) { watch.AfterTick(s.Form()); }};
  for (const TBotCase c : {TBotCase{0, false, 1}, TBotCase{1, false, 1}, TBotCase{2, false, 1}, TBotCase{3, false, 1},
                           TBotCase{1, true, 1}, TBotCase{2, true, 1}}) {
    TBotGamesOptions request;
    request.Difficulty = c.Difficulty;
    request.SpecialBlocks = c.Special;
    request.MaxPieces = 50;
    for (int seed = 1; seed <= c.Games; ++seed) PlayBotGame(request, static_cast<uint32_t>(seed * 31 + c.Difficulty), GameDataFolder(), hooks);
  }
  Report("computer games", watch);
  EXPECT_GE(watch.Plain, 250);
  EXPECT_EQ(watch.PlainWrong, 0) << watch.FirstWrong;
}

std::vector<std::string> GoldenReplays() {
  std::vector<std::string> files;
  if (DIR* d = opendir(GLINTFALL_REPLAY_DIR)) {
    while (const dirent* e = readdir(d)) {
      const std::string name = e->d_name;
      if (name.ends_with(".gfreplay")) files.push_back(std::string(GLINTFALL_REPLAY_DIR) + "/" + name);
    }
    closedir(d);
  }
  return files;
}

TEST(LandingModel, EveryOrdinaryLandingOfTheGoldenReplaysSettlesAsTheModelSays) {
  const std::vector<std::string> files = GoldenReplays();
  ASSERT_GE(files.size(), 5u) << GLINTFALL_REPLAY_DIR;
  TLandingWatch watch;
  TReplayGame game;
  // Nobody looks at the frames: the ticks only settle the sprites, with the same results.
  game.Game->ComposeFrames = false;
  game.Display.KeepLastFrame = false;
  for (const std::string& file : files) {
    TReplay replay;
    std::string error;
    ASSERT_TRUE(ReadReplay(file, replay, error)) << file << ": " << error;
    TReplayPlayer player(*game.Game, replay, game.Dialogs);
    player.Begin(false);
    // The first landings of each are enough, and keep the test quick.
    const int until = watch.Plain + watch.Special + 40;
    TInputStates held;
    for (int lag = -1; player.StepInputs(lag, held) && watch.Plain + watch.Special < until;) {
      if (lag < 0) continue;
      watch.BeforeTick(*game.Game);
      game.Game->DXTimerTimer(lag, held);
      watch.AfterTick(*game.Game);
    }
  }
  Report("golden replays", watch);
  EXPECT_GE(watch.Plain, 200);
  EXPECT_EQ(watch.PlainWrong, 0) << watch.FirstWrong;
}

} // namespace
