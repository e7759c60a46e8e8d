// TGame, the game form: owns the options, the playfield, the sprite engine and its image lists, the
// frame timer, the sound lists, the high-score table and every rule field. Its methods live in the file
// of the subsystem that owns them; each field group below names that file.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/game_port.h"
#include "app/game_start.h"
#include "app/game_view.h"
#include "app/replay_marks.h"
#include "config/game_options.h"
#include "controls/command_table.h"
#include "menu/idle_menu.h"
#include "platform/frame_timer.h"
#include "platform/app_title.h"
#include "platform/image_list.h"
#include "platform/interfaces.h"
#include "platform/random.h"
#include "platform/sprite_engine.h"
#include "platform/surface.h"
#include "platform/wave_list.h"
#include "scores/high_scores.h"

class TGameContents;
class TBlockSprite;
class TConfigForm;


class TGame : public IGamePort {
public:
  explicit TGame(TPlatform platform);
  ~TGame() override;
  TGame(const TGame&) = delete;
  TGame& operator=(const TGame&) = delete;

  // ---- the port every driver of the game goes through: the form's own entry points ----
  void KeyTyped(char key) override { FormKeyPress(key); }
  void KeyReleased(uint16_t key) override { FormKeyUp(key); }
  void Tick(int lagCount, const TInputStates& held) override { DXTimerTimer(lagCount, held); }
  void FocusLost() override { DXTimerDeactivate(); }

  // ---- where a recorded game starts, and a borrowed window given back (app/game_start.cpp) ----
  TSkinGeometry Geometry() const;
  // The rectangles of a skin: on the form and its well, the backdrops built anew.
  void SetGeometry(const TSkinGeometry& geometry);
  TCarriedState Carried() const;
  // Puts the form at the idle screen where a recorded game stood before it began. The options are taken
  // as given (the caller keeps the viewer's own display and sound settings); the skin is not loaded.
  void SetRecordedStart(const TGameStart& start);
  // The window comes back after another game drew in it (a replay watched, a demo): the backdrops are
  // built anew, the caption says what this game is doing, and the time away is no tick.
  void TakeBackDisplay();

  // ---- platform services handed over at creation ----
  TPlatform Platform;
  TRandom Random;
  TRandom MusicRandom;  // the music choice only (app/sound.cpp)

  // ---- game states and frame tick (app/frame_tick.cpp) ----
  TGameState GameState = TGameState::Idle;
  int32_t StateTimer = 0;
  int32_t AttractTimer = 0;
  int32_t AnnounceStep = 0;
  int32_t PendingRank = 0;
  int32_t HighlightRank = 0;
  bool StartRequested = false;
  bool Paused = false;
  int32_t ShownScore = 0;
  bool ShowFps = false;
  // Off when nobody looks at the frames (a headless player, a replay check): ticks then settle the
  // sprites instead of composing and presenting a frame, with the same results. The program leaves it on.
  bool ComposeFrames = true;
  // One tick with the directions its driver holds during it (none unless given).
  void DXTimerTimer(int lagCount, const TInputStates& held = {});
  // The logic of one tick, everything but the picture; false when there is no frame to draw after it.
  bool AdvanceTick(int lagCount, const TInputStates& held = {});
  // The frame after a tick: composed and presented, or when ComposeFrames is off only what composing
  // leaves behind that the rules read.
  void FinishFrame();
  void DXTimerDeactivate();
  void DXTimerActivate() {}
  void TickIdle(int lagCount);
  void TickPieceInPlay(int lagCount);
  void TickResolving(int lagCount);
  void TickGameOver(int lagCount);
  void TickAborted(int lagCount);
  void TickTally(int lagCount);
  void AskPendingName();
  void PayNextBonus();
  void RecordGame();
  // The colour progress a finished game is ranked with, in percent (a difficulty step adds 100).
  int32_t ColorsPercent() const;
  // Well centre x, the anchor of centred messages: Left + (Right - Left) div 2.
  int WellCenterX() const;
  // A replay being watched: its marks are drawn over every frame (see replay_marks.h). A change is
  // shown at once, since a paused replay draws no frames of its own.
  std::optional<TWatchState> Watching;
  void ShowWatchState(const TWatchState& state);
  // How many cells of a name the score table's row shows in the current skin: the name box's limit.
  int NameCells();

  // ---- start-up, display and shutdown (app/startup.cpp) ----
  std::string AppFolder;
  bool DisplayReady = false;
  TSurface Backdrop;
  TFrameTimer DXTimer;
  TSpriteEngine DXSpriteEngine;
  TImageList ImageList;        // the 23 skinnable images
  TImageList SystemImageList;  // the ten built-in effect images
  // The directions held during the tick under way, as its driver handed them in; the pieces read them.
  TInputStates InputStates;
  bool WantClose = false;
  void FormCreate();
  // Brings the window up the first time (when start-up did not already switch to full screen).
  void ShowForm();
  void DXDrawInitialize();
  void SwitchToFullScreen();
  void SwitchToWindow();
  // Escape, a window closed by the window manager, SIGTERM: save the table and close.
  void Shutdown();
  void SetTimerEnabled(bool on);
  // The configuration file and the score file live in the user folder (see TPlatform::UserFolder).
  std::string UserFolder() const;
  std::string ConfigFileName() const;
  std::string ScoreFileName() const;
  // The platform's error box for an error that ends a handler.
  void ShowError(const std::string& text);

  // ---- new game, game over and abort (app/game_flow.cpp) ----
  void NewGame();
  void EndGame();
  void AbortGame();
  void KillImageSprites();
  // Big centred message at y = 240 (announcements).
  void BigMessage(const std::string& text);
  // Small centred message at y = 40 on the well centre (rule messages).
  void SmallMessage(const std::string& text, int lifetime = 300);

  // ---- keyboard commands (app/keys.cpp) ----
  void FormKeyPress(char key);
  void FormKeyUp(uint16_t key);
  void Pause();
  void Resume();
  void OpenConfiguration();
  // F10's choice for the next start (see config/window_choice.h).
  void RememberWindowChoice();
  // Escape while a game is under way: "Quit Glintfall ?". OK aborts the game and brings the form back
  // to the idle screen (the caller leaves); Cancel resumes it. True on OK.
  bool AskQuit();

  // ---- the player's keys, buttons and volumes (app/keys.cpp) ----
  TCommandTable Commands = TCommandTable::Defaults();
  TVolume Volume;
  // Start-up: the table and the volumes from the configuration file, handed to input and sound.
  void LoadControls();
  // A command that acts once per press: spend a save, pause, sound, music, frame rate. The steering
  // commands reach the piece through the input states instead, and do nothing here.
  void RunCommand(TCommand command);
  // The configuration dialog's "Controls..." button.
  void OpenControls();

  // ---- what the host shows beside a game: a race against the computer, a demo (app/draw_frame.cpp) ----
  // The computer's score in a race, and who won once the player's game is over ("" before); unset
  // when there is no race.
  void ShowRace(std::optional<TRaceStatus> status) { Race = std::move(status); }
  const std::optional<TRaceStatus>& RaceShown() const { return Race; }
  // The "DEMO" label over a frame of a computer game shown in the window.
  void DrawDemoMark(TSurface& s);

  // ---- the idle screen's menu (menu/idle_menu.cpp; shown and drawn in app/draw_frame.cpp) ----
  TIdleMenu Menu;
  // The menu on the idle screen's plain backdrop, in place of the key help or the table.
  void ShowMenu();

  // ---- screen composition and HUD (app/draw_frame.cpp) ----
  bool IdleBackdropBuilt = false;
  // What the idle well shows, so that a backdrop built anew (the window switched, a skin loaded, a
  // demo or a replay given back) shows it again at once instead of an empty well.
  enum class TIdlePage : uint8_t { Plain, Help, Table };
  TIdlePage IdlePage = TIdlePage::Plain;
  bool GameBackdropBuilt = false;
  void DrawFrame();
  void DrawHud();
  void DrawCombo();
  void DrawSaves();
  void BuildIdleBackdrop();
  // The key help or the table again on a backdrop just built, as IdlePage says.
  void RepaintIdlePage();
  // The high-score table on the idle backdrop, on a plate that dims what it crosses.
  void DrawTable();
  void ShowHighScores();
  void ShowHelp();
  // The key texts of the help panel's pause, sound and music rows.
  std::array<std::string, 3> HelpKeys() const;
  static std::string UnscrambleText(const std::string& stored);
  static std::string ScrambleText(const std::string& plain);

  // ---- sound effects and music (app/sound.cpp) ----
  TWaveList DXWaveList;
  TWaveList LoopList;
  int32_t MusicLoop = 0;
  bool MusicPlaying = false;
  void LoadSoundSet(const std::string& setName);
  void PlaySound(const std::string& name);
  void FindMusicLoops();
  void StartMusic();
  void StopMusic();
  void ChangeMusic();

  // ---- playfield (playfield/game_contents.cpp) ----
  TGameContents* Playfield = nullptr;

  // ---- next piece and difficulty progression (rules/next_piece.cpp) ----
  TBlockSprite* CurrentPiece = nullptr;
  TBlockSprite* PreviewPiece = nullptr;
  int32_t UncoloredPieces = -1;
  std::array<int32_t, 8> ColorCleared{};  // entries 1..7 used
  int32_t ColorProgress = 0;
  void NextPiece();
  void NewColor();
  void MarkColorCleared(int color);
  void DifficultyStep();

  // ---- line clears (rules/line_clears.cpp) ----
  int32_t TopRow = 24;
  int32_t PeakRow = 24;
  int32_t TotalLines = 0;
  int32_t SpeedLines = 0;
  int32_t PieceExtent = 0;
  int CheckLines();

  // ---- colour groups and chain reactions (rules/color_groups.cpp) ----
  int32_t ChainLevel = 0;
  int32_t BlastDelay = 0;
  bool Underground = false;
  int32_t ComboCount = 0;
  int32_t ComboTimer = 0;
  void CheckBoard();
  int CheckColorGroups();
  int ExplodeMarkedBlocks();
  void CountCombo();

  // ---- score, bonuses, speed and saves (rules/score.cpp) ----
  int32_t Score = 0;
  int32_t SpeedLevel = 0;
  double LevelFactor = 1.0;
  std::vector<TScorePop> PendingScores;
  std::vector<TBonus> Bonuses;
  std::array<int32_t, 10> Saves{};
  int32_t SaveCount = 0;
  std::vector<uint8_t> PieceQueue;
  void AddScore(int points, int col, int row, bool deferred);
  void AddBonus(const std::string& name, int value);
  void SpeedUp();
  void SpeedDown();
  void AddSave();
  void UseSave();
  void QueuePieces(int count, uint8_t kind);
  // A new game's factor: "1." followed by the digits of the level (1.0, 1.5, 1.1 for 0, 5, 10).
  static double LevelFactorFor(int speedLevel);
  // After a speed step: the level div 10 + 1, a point, the digits of the level (1.9, 2.10, 3.25).
  static double SpeedStepLevelFactor(int speedLevel);

  // ---- special blocks (playfield/special_blocks.cpp) ----
  int32_t BombRadius = 3;

  // ---- ball and caterpillar bonuses (bonus/) ----
  int32_t BallBonusLimit = 0;
  void StartChenille(int col, int row);

  // ---- options (config/game_options.cpp) ----
  TGameOptions ConfiguredOptions;
  TGameOptions CurrentOptions;
  // The configured values a running game started with; the dialog may change ConfiguredOptions
  // during a game that the player chose not to abort.
  int32_t GameConfiguredDifficulty = 1;
  int32_t GameStartingSpeed = 0;

  // ---- high scores (scores/) ----
  TScoreList HighScores;
  // Set when a score file was there at start-up but could not be read: saving then ranks this
  // session's entries into the file's instead of replacing it.
  bool ScoreFileUnread = false;
  // Set while a replay plays: the configuration and score files are left as they are.
  bool KeepUserFiles = false;
  // Set once a failed save was reported; a save that works again clears it.
  bool ScoreSaveFailureTold = false;
  void LoadHighScores();
  // After every name entry and when the program leaves; false (and a box the first time) on failure.
  bool SaveHighScores();

  // ---- skins (skins/load_skin.cpp) ----
  TRect WellRect{100, 0, 300, 480};
  TRect NextBlockBox{10, 0, 90, 80};
  TRect BlitzBonusBox{10, 90, 90, 150};
  TRect StatusBox{100, 490, 300, 598};
  TColor IdleBGColor = 0;
  TColor TransparentColor = 0;
  bool SkinTransparent = false;
  void LoadSkin(const std::string& skinName);
  // Where frames are not composed (a headless check or game), the skins loaded whole stay in memory by
  // name, and a configuration dialog that loads one again swaps it in instead of reading its pictures
  // anew (nothing changes the files during such a run); likewise the sound set loaded whole is kept.
  struct TLoadedSkin;
  std::string SkinInMemory, SoundSetInMemory;
  std::vector<std::pair<std::string, std::shared_ptr<TLoadedSkin>>> KeptSkins;
  // Reads a skin's pictures and skin.ini into the game (LoadSkin's work where nothing is kept).
  void ReadSkin(const std::string& skinName);
  // Fills both image lists from the pictures carried by the program.
  void LoadBuiltinImages();

  // Image-list lookups that never fail: a missing entry gives an empty picture.
  TPictureItem& Image(const std::string& name);
  TPictureItem& SystemImage(const std::string& name);

private:
  TPictureItem EmptyImage;
  std::optional<TRaceStatus> Race;
};
