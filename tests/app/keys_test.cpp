// The form's key commands in each game state: function keys on release, typed characters on press.
#include <gtest/gtest.h>

#include <filesystem>
#include <tuple>

#include "app/game.h"
#include "config/config_form.h"
#include "controls/controls_form.h"
#include "effects/message_sprites.h"
#include "platform/files.h"
#include "playfield/block_sprite.h"
#include "support/support.h"

namespace {

constexpr uint16_t F1 = 112, F2 = 113, F3 = 114, F4 = 115, F5 = 116, F10 = 121;

// T must stay declared before G: members are initialised in declaration order, and G binds to the
// game that T owns.
struct Keys : ::testing::Test {
  TTestGame T;
  TGame& G = *T.Game;

  void SetUp() override {
    T.Start();
    T.Tick(1);
  }

  // A running game moved into the given state, as the keys only look at the state.
  void InState(TGameState s) {
    // F2 starts a game only from idle. In play it would ask a question and in the ending states it
    // would go to the tally, so later calls use NewGame, which lets one test walk through several
    // states.
    if (G.GameState == TGameState::Idle)
      G.FormKeyUp(F2);
    else
      G.NewGame();
    ASSERT_EQ(G.GameState, TGameState::PieceInPlay);
    // Only the state field is overwritten, so even under GameOver or Tally the pieces of the fresh
    // game are still there.
    G.GameState = s;
    // Markers that no key under test writes itself: F1 sets the step to 1, and F1 and F5 set the
    // timer to 1000, so a surviving -1 or 77 proves the key left the field alone.
    G.AnnounceStep = -1;
    G.AttractTimer = 77;
  }
};

// The states are grouped by how F1 and F2 treat them; Idle is in neither group and is tested
// separately.
const TGameState Playing[] = {TGameState::PieceInPlay, TGameState::Resolving};
const TGameState Ending[] = {TGameState::GameOver, TGameState::Aborted, TGameState::Tally};

TEST_F(Keys, F1ShowsHelpWhenIdleAndReplaysTheAnnouncementsInPlay) {
  G.AttractTimer = 5;
  G.FormKeyUp(F1);
  EXPECT_EQ(G.AttractTimer, 1000);
  for (TGameState s : Playing) {
    InState(s);
    G.FormKeyUp(F1);
    EXPECT_EQ(G.AnnounceStep, 1);
    EXPECT_EQ(G.AttractTimer, 77);
  }
  for (TGameState s : Ending) {
    InState(s);
    G.FormKeyUp(F1);
    EXPECT_EQ(G.AnnounceStep, -1);
    EXPECT_EQ(G.AttractTimer, 77);
  }
}

TEST_F(Keys, F2StartsAGameFromIdleEvenWhilePaused) {
  G.Pause();
  G.FormKeyUp(F2);
  EXPECT_EQ(G.GameState, TGameState::PieceInPlay);
  EXPECT_FALSE(G.Paused);
  EXPECT_NE(G.CurrentPiece, nullptr);
  EXPECT_NE(G.PreviewPiece, nullptr);
  EXPECT_TRUE(T.Dialogs.Questions.empty());
}

// Refusing keeps the state but still leaves StartRequested set; agreeing also aborts the game and
// drops the piece.
TEST_F(Keys, F2InPlayAsksAndAlwaysRequestsANewGame) {
  for (bool answer : {false, true}) {
    for (TGameState s : Playing) {
      InState(s);
      // The round before leaves the request set, so without this reset the check below would pass
      // by itself.
      G.StartRequested = false;
      T.Dialogs.ConfirmAnswers = {answer};
      G.FormKeyUp(F2);
      EXPECT_EQ(G.GameState, answer ? TGameState::Aborted : s);
      EXPECT_TRUE(G.StartRequested);
      EXPECT_FALSE(G.Paused);
      // The list of questions grows over the rounds, so only the last one belongs to this key
      // press.
      EXPECT_EQ(T.Dialogs.Questions.back(), "Abort current game ?");
      if (answer) {
        EXPECT_EQ(G.CurrentPiece, nullptr);
      }
    }
  }
}

TEST_F(Keys, F2AfterTheGameSkipsTheBonusesToTheTally) {
  for (TGameState s : Ending) {
    InState(s);
    // One bonus is planted so that the empty list afterwards shows it was dropped, not that there
    // was none.
    G.Bonuses = {{"COMBO bonus", 4000, 1}};
    G.StartRequested = false;
    G.FormKeyUp(F2);
    EXPECT_EQ(G.GameState, TGameState::Tally);
    EXPECT_TRUE(G.Bonuses.empty());
    EXPECT_TRUE(G.StartRequested);
    EXPECT_TRUE(T.Dialogs.Questions.empty());
  }
}

TEST_F(Keys, F3ClosedWithCancelOnlyPausesAndResumes) {
  InState(TGameState::PieceInPlay);
  const TGameOptions before = G.ConfiguredOptions;
  bool pausedInside = false;
  // Returning false stands for Cancel. The pause is sampled in here because it is lifted again
  // before FormKeyUp returns.
  T.Dialogs.OnEditOptions = [&](TConfigForm&) {
    pausedInside = G.Paused;
    return false;
  };
  G.FormKeyUp(F3);
  EXPECT_EQ(T.Dialogs.EditOptionsCalls, 1);
  EXPECT_TRUE(pausedInside);
  EXPECT_FALSE(G.Paused);
  EXPECT_EQ(G.ConfiguredOptions, before);
  EXPECT_EQ(G.GameState, TGameState::PieceInPlay);
  EXPECT_TRUE(T.Dialogs.Questions.empty());
}

TEST_F(Keys, F4AsksInEveryStateAndAbortsOnlyAGame) {
  for (bool answer : {false, true}) {
    T.Dialogs.ConfirmAnswers = {answer};
    G.FormKeyUp(F4);
    EXPECT_EQ(G.GameState, TGameState::Idle);
    EXPECT_FALSE(G.Paused);
  }
  // Counted before the loop below asks more: one question for each of the two answers given at
  // idle.
  EXPECT_EQ(T.Dialogs.Questions.size(), 2u);
  for (TGameState s : {TGameState::PieceInPlay, TGameState::Resolving, TGameState::GameOver, TGameState::Tally}) {
    InState(s);
    T.Dialogs.ConfirmAnswers = {false};
    G.FormKeyUp(F4);
    EXPECT_EQ(G.GameState, s);
    // The same state is used again, as the refused question left it unchanged; this time the
    // answer ends the game and starts the 300 unit countdown of the aborted state.
    T.Dialogs.ConfirmAnswers = {true};
    G.FormKeyUp(F4);
    EXPECT_EQ(G.GameState, TGameState::Aborted);
    EXPECT_EQ(G.StateTimer, 300);
  }
}

TEST_F(Keys, F5ShowsTheTableOnlyWhenIdle) {
  G.AttractTimer = 5;
  G.FormKeyUp(F5);
  EXPECT_EQ(G.AttractTimer, 1000);
  InState(TGameState::PieceInPlay);
  G.FormKeyUp(F5);
  EXPECT_EQ(G.AttractTimer, 77);
  EXPECT_NE(G.CurrentPiece, nullptr);
  EXPECT_FALSE(G.CurrentPiece->IsDead());
}

TEST_F(Keys, F10SwitchesBetweenFullScreenAndWindow) {
  const bool start = T.Display.FullScreen;
  G.FormKeyUp(F10);
  EXPECT_NE(T.Display.FullScreen, start);
  G.FormKeyUp(F10);
  EXPECT_EQ(T.Display.FullScreen, start);
  EXPECT_FALSE(G.Paused);
}

TEST_F(Keys, TypedSwitchesWorkInEveryStateAndWhilePaused) {
  for (bool paused : {false, true}) {
    if (paused) G.Pause();
    const bool fps = G.ShowFps, sound = G.ConfiguredOptions.SoundOn, music = G.ConfiguredOptions.MusicOn;
    // Each letter is sent once in each case, f then F, S then s, so the second trio both tests the
    // other case and restores the switches for the paused round.
    G.FormKeyPress('f');
    G.FormKeyPress('S');
    G.FormKeyPress('m');
    EXPECT_NE(G.ShowFps, fps);
    EXPECT_NE(G.ConfiguredOptions.SoundOn, sound);
    EXPECT_NE(G.ConfiguredOptions.MusicOn, music);
    EXPECT_FALSE(G.MusicPlaying);  // no music loop in this folder
    EXPECT_EQ(G.Paused, paused);
    G.FormKeyPress('F');
    G.FormKeyPress('s');
    G.FormKeyPress('M');
    EXPECT_EQ(G.ShowFps, fps);
    EXPECT_EQ(G.ConfiguredOptions.SoundOn, sound);
    EXPECT_EQ(G.ConfiguredOptions.MusicOn, music);
  }
}

// The program hands a bound key's command to the game, and to its recording, as the character of the
// command's default key: each must run the very command it stands for.
TEST_F(Keys, EachOneShotCommandArrivesAsTheCharacterOfItsDefaultKey) {
  InState(TGameState::PieceInPlay);
  // The four switches that one-shot commands are compared by, taken together as one value.
  const auto look = [this] {
    return std::tuple(G.ShowFps, G.ConfiguredOptions.SoundOn, G.ConfiguredOptions.MusicOn, G.Paused);
  };
  for (int i = 0; i < CommandCount; ++i) {
    const TCommand c = static_cast<TCommand>(i);
    const char typed = CommandChar(c);
    SCOPED_TRACE(CommandName(c));
    // Relies on the enum order: the steering commands come first and FastFall is the last of them.
    if (c <= TCommand::FastFall) {
      EXPECT_EQ(typed, 0);  // steering reaches the game as held states
      continue;
    }
    ASSERT_NE(typed, 0);
    const auto before = look();
    // Running a command twice must restore the switches, so that the character starts from the
    // same point. For the pause: false before, true by command, false again, then the character
    // must give true, and a last press returns to false for the next command.
    G.RunCommand(c);
    const auto byCommand = look();
    G.RunCommand(c);
    ASSERT_EQ(look(), before);
    G.FormKeyPress(typed);
    EXPECT_EQ(look(), byCommand);
    G.FormKeyPress(typed);
  }
}

TEST_F(Keys, PTogglesThePauseAndTheCaption) {
  InState(TGameState::PieceInPlay);
  G.FormKeyPress('p');
  EXPECT_TRUE(G.Paused);
  EXPECT_EQ(T.Display.Caption, "Glintfall [Pause]");
  G.FormKeyPress('P');
  EXPECT_FALSE(G.Paused);
  EXPECT_EQ(T.Display.Caption, "Glintfall");
}

// In play it says "No save" instead of nothing; elsewhere it stays silent.
TEST_F(Keys, SpaceWithoutASaveChangesNothingInAnyState) {
  const auto saidNoSave = [&] {
    // The cast gives null for sprites of other kinds, which are passed over.
    for (int i = 0; i < G.DXSpriteEngine.Count(); ++i)
      if (const auto* m = dynamic_cast<const TFadeMessageSprite*>(G.DXSpriteEngine[i]); m && m->Text == "No save")
        return true;
    return false;
  };
  // Idle has to come first, since InState can only lead away from it.
  for (TGameState s : {TGameState::Idle, TGameState::PieceInPlay, TGameState::Resolving, TGameState::GameOver}) {
    SCOPED_TRACE(static_cast<int>(s));
    if (s != TGameState::Idle) InState(s);
    // Clears what the round before left behind; a "No save" still standing from Resolving would be
    // found in the GameOver round, where silence is expected.
    G.KillImageSprites();
    T.Tick(1);
    G.CurrentOptions.SpecialBlockChance = SpecialBlockChanceOn;
    G.TopRow = 20;
    G.SaveCount = 2;  // as game over leaves it: a count without saves in the slots
    G.Saves.fill(0);
    G.FormKeyPress(' ');
    EXPECT_EQ(G.TopRow, 20);
    EXPECT_EQ(G.SaveCount, 2);
    EXPECT_EQ(saidNoSave(), s == TGameState::PieceInPlay || s == TGameState::Resolving);
  }
}

TEST_F(Keys, EscapeSavesTheTableAndCloses) {
  TScore entry;
  entry.Name = "ACE";
  entry.Points = 4321;
  entry.Difficulty = 2;
  G.HighScores.push_back(entry);
  G.FormKeyPress(27);
  EXPECT_TRUE(G.WantClose);
  EXPECT_TRUE(T.Display.Hidden);
  EXPECT_TRUE(T.Display.Closed);
  std::string saved;
  ASSERT_TRUE(ReadWholeFile(G.ScoreFileName(), saved));
  EXPECT_NE(saved.find("ACE"), std::string::npos);
  // The table is emptied on leaving, so the entry can only be looked for in the file.
  EXPECT_TRUE(G.HighScores.empty());
  T.Tick(1);  // a tick after closing draws nothing more
  EXPECT_TRUE(G.WantClose);
}

// During a game Escape asks first: Cancel plays on unpaused, OK gives the game up (no score, no
// tally) and leaves with the table saved.
TEST_F(Keys, EscapeDuringAGameAsksBeforeLeaving) {
  for (TGameState s : {TGameState::PieceInPlay, TGameState::Resolving, TGameState::GameOver, TGameState::Tally}) {
    SCOPED_TRACE(static_cast<int>(s));
    InState(s);
    // The whole list is compared below, which proves that exactly one question was asked in this
    // state.
    T.Dialogs.Questions.clear();
    T.Dialogs.ConfirmAnswers = {false};
    G.FormKeyPress(27);
    ASSERT_EQ(T.Dialogs.Questions, std::vector<std::string>{"Quit Glintfall ?"});
    EXPECT_FALSE(G.WantClose);
    EXPECT_FALSE(G.Paused);
    EXPECT_EQ(G.GameState, s);
  }
  G.Bonuses = {{"COMBO bonus", 4000, 1}};
  // The score of the game given up extends the ranked entry's 4321 by one digit, so searching the
  // file for 43219 cannot match that entry, while a search for 4321 would match both.
  G.Score = 43219;
  TScore entry;
  entry.Name = "ACE";
  entry.Points = 4321;
  entry.Difficulty = 2;
  G.HighScores.push_back(entry);
  bool pausedInside = false;
  T.Dialogs.OnConfirm = [&](const std::string&) { pausedInside = G.Paused; };
  T.Dialogs.ConfirmAnswers = {true};
  G.FormKeyPress(27);
  EXPECT_TRUE(pausedInside);
  EXPECT_TRUE(G.WantClose);
  EXPECT_TRUE(T.Display.Closed);
  // Escape goes straight to Idle, whereas F4 passes through Aborted.
  EXPECT_EQ(G.GameState, TGameState::Idle);
  EXPECT_EQ(G.CurrentPiece, nullptr);
  std::string saved;
  ASSERT_TRUE(ReadWholeFile(G.ScoreFileName(), saved));
  EXPECT_NE(saved.find("ACE"), std::string::npos);
  EXPECT_EQ(saved.find("43219"), std::string::npos) << "a game given up was ranked";
}

// The controls dialog opened from the configuration dialog, as the player reaches it: what it
// captures reaches the input and the game's commands, and its OK is written whatever the
// configuration dialog is closed with.
TEST_F(Keys, CapturedKeysReachTheGamesCommands) {
  T.Dialogs.OnEditOptions = [](TConfigForm& form) {
    form.btnControls.Click();
    // The click only leaves a request; the controls dialog opens when the request is taken and
    // OnControls is called.
    if (form.TakeControlsRequest()) form.OnControls();
    return false;  // Cancel the configuration dialog afterwards
  };
  T.Dialogs.OnEditControls = [](TControlsForm& form) {
    form.ClearSlot(TCommand::Pause, 0);
    form.StartCapture(TCommand::Pause, 0);
    form.CaptureKey('Q');
    form.ClearSlot(TCommand::SlideLeft, 0);  // frees H ...
    form.StartCapture(TCommand::Sound, 0);
    form.CaptureKey('H');  // ... for the sound switch
    form.SetMusicVolume(40);
    return true;
  };
  G.FormKeyUp(F3);
  ASSERT_EQ(T.Dialogs.EditControlsCalls, 1);
  ASSERT_FALSE(T.Sound.Volumes.empty());
  // The pair is sound volume, then music volume: the sound stayed at 100 and the music took the 40
  // set in the dialog.
  EXPECT_EQ(T.Sound.Volumes.back(), std::make_pair(100, 40));
  const TCommandTable& table = T.Input.Commands;
  EXPECT_EQ(table, G.Commands);
  EXPECT_FALSE(table.CommandForKey('P'));
  EXPECT_FALSE(table.HasKey(TCommand::SlideLeft, 'H'));

  // What the platform does with a pressed key: the command it is bound to, if any.
  auto press = [&](TKeyCode key) {
    if (const auto command = table.CommandForKey(key)) G.RunCommand(*command);
  };
  InState(TGameState::PieceInPlay);
  G.Paused = false;
  press('P');
  EXPECT_FALSE(G.Paused);
  press('Q');
  EXPECT_TRUE(G.Paused);
  press('Q');
  EXPECT_FALSE(G.Paused);
  const bool sound = G.ConfiguredOptions.SoundOn;
  press('H');
  EXPECT_NE(G.ConfiguredOptions.SoundOn, sound);

  // The next start reads the same table and volumes back.
  TTestGame again(T.Folder);
  again.Start();
  EXPECT_EQ(again.Game->Commands, G.Commands);
  EXPECT_EQ(again.Input.Commands, G.Commands);
  ASSERT_FALSE(again.Sound.Volumes.empty());
  EXPECT_EQ(again.Sound.Volumes.front(), std::make_pair(100, 40));
}

TEST_F(Keys, ControlsCancelledChangeNothing) {
  T.Dialogs.OnEditOptions = [](TConfigForm& form) {
    form.btnControls.Click();
    if (form.TakeControlsRequest()) form.OnControls();
    return false;
  };
  T.Dialogs.OnEditControls = [](TControlsForm& form) {
    form.StartCapture(TCommand::Pause, 1);
    form.CaptureKey('Q');
    return false;
  };
  // The start may already have handed over a table, so the count is compared with its value before
  // the dialog, not with zero.
  const int calls = T.Input.SetCommandsCalls;
  G.FormKeyUp(F3);
  EXPECT_EQ(T.Dialogs.EditControlsCalls, 1);
  EXPECT_EQ(G.Commands, TCommandTable::Defaults());
  EXPECT_EQ(T.Input.SetCommandsCalls, calls);
  // Cancelling both dialogs must not even create the configuration file.
  EXPECT_FALSE(FileExists(G.ConfigFileName()));
}

} // namespace
