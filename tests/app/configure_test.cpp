// F3: the configuration dialog opened over the paused game, the abort question after OK, the skin and
// sound set loaded again, and a running game that goes on with the values it started with.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/game.h"
#include "config/config_form.h"
#include "skins/skin_values.h"
#include "support/support.h"

namespace {

constexpr uint16_t F2 = 113, F3 = 114;
const TColor MineBackground = MakeColor(10, 20, 30);

// A game folder with the built Default skin and sounds, and one more skin, "Mine", that only changes
// the idle background colour, so a reload of the skin shows.
std::string MakeGameFolder() {
  const std::string folder = MakeTempFolder();
  std::filesystem::create_directories(folder + "Skins/Mine");
  std::filesystem::create_directory_symlink(GameDataFolder() + "Skins/Default", folder + "Skins/Default");
  std::filesystem::create_directory_symlink(GameDataFolder() + "Sounds", folder + "Sounds");
  std::ofstream(folder + "Skins/Mine/skin.ini") << "[Skin]\nIdleBGColor=10,20,30\n";
  return folder;
}

struct Configure : ::testing::Test {
  std::string Folder = MakeGameFolder();
  TTestGame T{Folder};
  TGame& G = *T.Game;

  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists(GameDataFolder() + "Sounds")) << "build the game's data first";
    T.Start();
    T.Tick(1);
    ASSERT_TRUE(T.Dialogs.Messages.empty()) << T.Dialogs.Messages[0];
  }
  void TearDown() override {
    T.Game.reset();
    RemoveTree(Folder);
  }

  // Opens F3; inside, press() works the form; the dialog answers ok; the abort question answers abort.
  void PressF3(const std::function<void(TConfigForm&)>& press, bool ok, bool abort = false) {
    T.Dialogs.ConfirmAnswers = {abort};
    T.Dialogs.OnEditOptions = [=, this](TConfigForm& form) {
      EXPECT_TRUE(G.Paused);
      EXPECT_EQ(T.Display.Caption, "Glintfall [Pause]");
      if (press) press(form);
      return ok;
    };
    G.FormKeyUp(F3);
  }
  void StartGame() {
    G.FormKeyUp(F2);
    ASSERT_EQ(G.GameState, TGameState::PieceInPlay);
  }
};

void ChooseMine(TConfigForm& f) { f.cmbSkin.SetText("Mine"); }

TEST_F(Configure, OkWhileIdleReloadsSkinAndSoundsWithoutAQuestion) {
  ASSERT_NE(G.IdleBGColor, MineBackground);
  const size_t buffers = T.Sound.Buffers.size();
  PressF3(ChooseMine, true);
  EXPECT_EQ(T.Dialogs.EditOptionsCalls, 1);
  EXPECT_TRUE(T.Dialogs.Questions.empty());
  EXPECT_EQ(G.ConfiguredOptions.Skin, "Mine");
  EXPECT_EQ(G.IdleBGColor, MineBackground);
  EXPECT_GT(T.Sound.Buffers.size(), buffers);  // the set's effects were made again
  EXPECT_FALSE(G.Paused);
  EXPECT_EQ(T.Display.Caption, "Glintfall");
  EXPECT_EQ(G.GameState, TGameState::Idle);
  EXPECT_TRUE(T.Dialogs.Messages.empty());
}

TEST_F(Configure, CancelReloadsNothingAndWritesNothing) {
  const size_t buffers = T.Sound.Buffers.size();
  const TGameOptions before = G.ConfiguredOptions;
  PressF3(ChooseMine, false);
  EXPECT_EQ(G.ConfiguredOptions, before);
  EXPECT_NE(G.IdleBGColor, MineBackground);
  EXPECT_EQ(T.Sound.Buffers.size(), buffers);
  EXPECT_FALSE(std::filesystem::exists(G.ConfigFileName()));
  EXPECT_FALSE(G.Paused);
}

TEST_F(Configure, OkAsksToAbortInEveryStateButIdle) {
  for (bool abort : {false, true})
    for (TGameState s : {TGameState::PieceInPlay, TGameState::Resolving, TGameState::GameOver,
                         TGameState::Aborted, TGameState::Tally}) {
      if (G.GameState == TGameState::Idle)
        StartGame();
      else
        G.NewGame();
      G.GameState = s;
      T.Dialogs.Questions.clear();
      PressF3(ChooseMine, true, abort);
      ASSERT_EQ(T.Dialogs.Questions, std::vector<std::string>{"Abort current game ?"});
      EXPECT_EQ(G.GameState, abort ? TGameState::Aborted : s);
      // Skin and sounds change at once whatever the answer.
      EXPECT_EQ(G.IdleBGColor, MineBackground);
      EXPECT_FALSE(G.Paused);
      G.IdleBGColor = 0;
    }
}

struct TMendCase {
  const char* Name;
  int StartDifficulty;
  int StartSpeed;
  std::function<void(TConfigForm&)> Press;
  int32_t ConfiguredDifficultyAfter;
};

// The dialog confirmed during a game whose abort the player declines changes ConfiguredOptions at
// once; the game that goes on must still pay, record and speed up as the game it started as.
TEST_F(Configure, ADeclinedAbortLeavesTheRunningGameOnItsStartingValues) {
  const TMendCase cases[] = {
      {"Hard, then Vantor B", 3, 5, [](TConfigForm& f) { f.btnVantorB.Click(); }, 0},
      {"Easy, then Hard", 1, 5,
       [](TConfigForm& f) {
         f.btnNormal.Click();
         f.cmbDifficulty.SetItemIndex(2);
       },
       3},
  };
  for (const TMendCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ApplyDifficulty(c.StartDifficulty, G.ConfiguredOptions, G.Random);
    G.ConfiguredOptions.StartingSpeed = c.StartSpeed;
    StartGame();
    const TGameOptions current = G.CurrentOptions;
    PressF3(c.Press, true, false);
    ASSERT_EQ(G.GameState, TGameState::PieceInPlay);
    ASSERT_EQ(G.ConfiguredOptions.Difficulty, c.ConfiguredDifficultyAfter);
    ASSERT_EQ(G.ConfiguredOptions.StartingSpeed, 0);
    EXPECT_EQ(G.CurrentOptions, current);

    // The speed rises only once the rows, divided by 10, pass the speed the game started at.
    G.SpeedLevel = c.StartSpeed;
    G.TotalLines = 10 * c.StartSpeed;
    G.SpeedUp();
    EXPECT_EQ(G.SpeedLevel, c.StartSpeed);
    G.TotalLines += 10;
    G.SpeedUp();
    EXPECT_EQ(G.SpeedLevel, c.StartSpeed + 1);

    // The tally pays by the starting difficulty and the table records it.
    G.Score = G.ShownScore = 0;
    G.ColorProgress = 10;
    G.Bonuses = {{"Test bonus", 1000, 1}};
    G.GameState = TGameState::Tally;
    G.StateTimer = 0;
    T.Tick(1);
    const int factorPoints = static_cast<int>(1000 * ((c.StartDifficulty - 1) * 0.5 + 1));
    EXPECT_EQ(G.ShownScore, factorPoints);
    T.Tick(350);
    ASSERT_EQ(G.GameState, TGameState::Idle);
    ASSERT_GE(G.HighlightRank, 0);
    const TScore& s = G.HighScores[static_cast<size_t>(G.HighlightRank)];
    EXPECT_EQ(s.Points, factorPoints);
    EXPECT_EQ(s.Difficulty, c.StartDifficulty);
    EXPECT_EQ(s.ColorsPercent, 40);

    // The next game takes the new values.
    StartGame();
    EXPECT_EQ(G.CurrentOptions.Difficulty, c.ConfiguredDifficultyAfter);
    EXPECT_EQ(G.SpeedLevel, 0);
    // Back to Idle for the next case, the name entry skipped.
    G.GameState = TGameState::Idle;
    G.PendingRank = -1;
  }
}

TEST_F(Configure, AFileThatCannotBeWrittenIsShownAndTheGameGoesOn) {
  // The configuration file's place taken by a folder: the write cannot replace it.
  std::filesystem::create_directories(G.ConfigFileName());
  PressF3([](TConfigForm& f) { f.btnVantorA.Click(); }, true);
  ASSERT_EQ(T.Dialogs.Messages.size(), 1u);
  EXPECT_NE(T.Dialogs.Messages[0].find(G.ConfigFileName()), std::string::npos) << T.Dialogs.Messages[0];
  EXPECT_FALSE(G.ConfiguredOptions.AdvancedBlocks);
  EXPECT_FALSE(G.Paused);
}

}  // namespace
