// The form's keyboard commands: pause, sound and music switches, new game, abort, configuration,
// attract screens, display switch, saves and leaving.
#include "app/game.h"
#include "app/game_error.h"
#include <cstdio>

#include "config/config_form.h"
#include "config/window_choice.h"
#include "controls/controls_form.h"
#include "platform/ini_file.h"

namespace {
// Windows virtual-key codes, in which the F-keys run on from 112, so F10 is 112 + 9 = 121.
constexpr uint16_t VK_F1 = 112, VK_F2 = 113, VK_F3 = 114, VK_F4 = 115, VK_F5 = 116, VK_F10 = 121;
constexpr const char* AbortQuestion = "Abort current game ?";
constexpr const char* QuitQuestion = "Quit Glintfall ?";

// Game over, aborted and tally do not count: F1 does nothing in them, and F2 skips its question.
bool InGame(TGameState s) { return s == TGameState::PieceInPlay || s == TGameState::Resolving; }
} // namespace

// Paused is a flag, not a counter, so a single Resume ends it after however many calls. The timer
// is left alone here, while Resume switches it on in case it was stopped in between.
void TGame::Pause() {
  Paused = true;
  Platform.Display.SetCaption(std::string(AppTitle) + " [Pause]");
}

void TGame::Resume() {
  Paused = false;
  SetTimerEnabled(true);
  Platform.Display.SetCaption(AppTitle);
}

// On OK the game stays paused, since only the Cancel path calls Resume. AbortGame must come before
// the state is set to Idle, because it returns at once in that state.
bool TGame::AskQuit() {
  Pause();
  if (!Platform.Dialogs.Confirm(QuitQuestion)) {
    Resume();
    return false;
  }
  AbortGame();
  // Nobody will see the abort's blast: the game is back at the idle screen at once, which ends its
  // recording here as any aborted game's.
  GameState = TGameState::Idle;
  return true;
}

void TGame::FormKeyPress(char key) {
  // 27 is Escape, taken before the command lookup. At the idle screen the short circuit skips
  // AskQuit, so the program closes without a question.
  if (key == 27) {
    // One key must not throw a game away: a game under way asks first.
    if (GameState == TGameState::Idle || AskQuit()) Shutdown();
  } else if (const std::optional<TCommand> command = CommandFromChar(key))
    RunCommand(*command);
}

void TGame::RunCommand(TCommand command) {
  switch (command) {
    case TCommand::FrameRate: ShowFps = !ShowFps; break;
    case TCommand::Pause:
      if (Paused)
        Resume();
      else
        Pause();
      break;
    case TCommand::Sound: ConfiguredOptions.SoundOn = !ConfiguredOptions.SoundOn; break;
    case TCommand::Music:
      ConfiguredOptions.MusicOn = !ConfiguredOptions.MusicOn;
      // MusicPlaying, not the option just flipped, picks the branch.
      if (MusicPlaying)
        StopMusic();
      else
        StartMusic();
      break;
    case TCommand::SpendSave: UseSave(); break;
    default: break;
  }
}

void TGame::LoadControls() {
  const TIniFile ini(ConfigFileName());
  Commands = ReadCommandTable(ini);
  Volume = ReadVolume(ini);
  // Input and sound are told explicitly, so a later change to Commands or Volume has to be handed
  // over again, as OpenControls does.
  Platform.Input.SetCommands(Commands);
  Platform.Sound.SetVolume(Volume.Effects, Volume.Music);
}

void TGame::OpenControls() {
  TControlsForm form(ConfigFileName(), Commands, Volume);
  // Volumes reach the sound whenever the form calls back, while the commands go to input only if
  // Edit returns true.
  form.OnVolume = [this](const TVolume& v) { Platform.Sound.SetVolume(v.Effects, v.Music); };
  if (form.Edit(Commands, Volume, Platform.Dialogs)) Platform.Input.SetCommands(Commands);
}

void TGame::OpenConfiguration() {
  Pause();
  try {
    // While a replay plays the form gets an empty file name instead of the user's configuration
    // file.
    TConfigForm form(KeepUserFiles ? std::string() : ConfigFileName(), Random, AppFolder);
    form.OnControls = [this] { OpenControls(); };
    if (form.EditOptions(ConfiguredOptions, Platform.Dialogs)) {
      // The question comes only after the options were accepted and a game is on. Skin and sounds
      // are loaded whatever the answer; declining lets the game run on with its CurrentOptions.
      if (GameState != TGameState::Idle && Platform.Dialogs.Confirm(AbortQuestion)) AbortGame();
      LoadSkin(ConfiguredOptions.Skin);
      LoadSoundSet(ConfiguredOptions.SoundSet);
    }
  } catch (const std::exception& e) {
    ShowError(e.what());
  }
  // Stands after the catch so that a failed load cannot leave the game paused; if LoadSkin throws,
  // the sound set is not loaded either.
  Resume();
}

void TGame::RememberWindowChoice() {
  if (KeepUserFiles) return;
  std::string error;
  // The switch itself worked; only the next start would not know it.
  if (!WriteWindowChoice(ConfigFileName(), Platform.Display.IsFullScreen(), error))
    std::fprintf(stderr, "Glintfall: the window choice was not kept: %s\n", error.c_str());
}

void TGame::FormKeyUp(uint16_t key) {
  switch (key) {
    case VK_F1:
      if (GameState == TGameState::Idle)
        ShowHelp();
      else if (InGame(GameState))
        AnnounceStep = 1;
      break;
    case VK_F2:
      if (GameState == TGameState::Idle) {
        // NewGame does not reset Paused, so a pause left from before is lifted here.
        Paused = false;
        NewGame();
      } else if (InGame(GameState)) {
        Pause();
        if (Platform.Dialogs.Confirm(AbortQuestion)) AbortGame();
        Resume();
        StartRequested = true;
      } else {
        // The last game is already over, so its unpaid bonuses are dropped and the state goes
        // straight to the tally with the new start requested.
        Bonuses.clear();
        StartRequested = true;
        GameState = TGameState::Tally;
      }
      break;
    case VK_F3: OpenConfiguration(); break;
    case VK_F4:
      Pause();
      if (Platform.Dialogs.Confirm(AbortQuestion)) AbortGame();
      Resume();
      break;
    case VK_F5:
      if (GameState == TGameState::Idle) ShowHighScores();
      break;
    case VK_F10:
      if (Platform.Display.IsFullScreen())
        SwitchToWindow();
      else
        SwitchToFullScreen();
      // Has to follow the switch, because it stores what IsFullScreen reports at that moment.
      RememberWindowChoice();
      break;
    default: break;
  }
}
