// A headless player: plays whole games on a TTestGame through the direction states and frame ticks a
// person uses, steered by a simple placement heuristic; each game is recorded by the program's recorder and
// played back by its player.
#pragma once
#include <cstdint>
#include <vector>

#include "config/game_options.h"
#include "playfield/block_sprite.h"
#include "platform/interfaces.h"
#include "platform/random.h"
#include "session/replay_player.h"
#include "replay/replay.h"
#include "support/support.h"

// A form key event delivered before a tick: a typed character or a released virtual key.
struct TKeyEvent {
  bool Typed = false;  // FormKeyPress when true, FormKeyUp otherwise
  uint16_t Code = 0;
};

struct TDriverSettings {
  uint32_t Seed = 1;          // the driver's own choices: lags and deliberate mistakes
  double Skill = 1.0;         // chance of taking the best placement rather than a random one
  int MinLag = 2, MaxLag = 4; // LagCount of each tick, drawn in this range
  // The watchdog: a game fails when no new piece enters for this many lag units.
  int64_t StallLag = 20000;
  // And when it runs longer than this in all.
  int64_t MaxGameLag = 4000000;
  // Spends a save (the space bar) now and then when the stack stands this many rows high or more;
  // 0 never does.
  int SaveAtHeight = 0;
  // Compose and present every frame, as the program does; off, the game only settles its sprites after
  // each tick (TGame::ComposeFrames), which plays the same game many times faster.
  bool ComposeFrames = true;
};

struct TGameResult {
  bool Finished = false;  // reached the tally and came back to Idle
  bool Stalled = false;   // the watchdog stopped it
  int32_t Score = 0;
  int32_t Lines = 0;
  int Pieces = 0;
  int64_t Ticks = 0;
  int64_t LagUnits = 0;
  // What the game went through, for runs that must cover the rules they exercise.
  int SpecialPieces = 0;     // special blocks dealt into play
  int SavesEarned = 0;       // rises of SaveCount
  int SavesSpent = 0;        // space bar presses that spent one
  int SavesAfterGameOver = 0; // rises of SaveCount once the game was over (the last blast earns them)
  bool Balls = false;        // the ball bonus was in the well
  bool Caterpillar = false;  // the caterpillar bonus was in the well
};

// A placement: the rotation steps from the dealt matrix and the column of the normalized matrix.
struct TPlacement {
  int Rotation = 0;
  int Column = 0;
  double Value = 0;
};

// The best placement of matrix m (and its turns) on the cells, and every legal one (for mistakes).
std::vector<TPlacement> RankPlacements(const TWellCells& cells, const TPieceMatrix& m, int fromRow);
// The heuristic's value of the cells after a piece was stamped (higher is better).
double EvaluateCells(const TWellCells& cells);

class THeadlessDriver {
public:
  THeadlessDriver(TTestGame& game, const TDriverSettings& settings);

  // Starts a game with F2 from Idle and plays it to its end (or until the watchdog stops it).
  TGameResult PlayGame();
  // One frame: the inputs the heuristic wants, any queued key events, one tick; returns its LagCount.
  int Step();
  void QueueKeyUp(uint16_t code) { Pending.push_back({false, code}); }
  void QueueKeyPress(char c) { Pending.push_back({true, static_cast<uint16_t>(static_cast<unsigned char>(c))}); }

  // Each game that came back to the idle screen, as the program records it (through the same recorder).
  std::vector<TReplay> Games;
  int PiecesSeen = 0;
  int SpecialSeen = 0;

private:
  void Plan(TBlockSprite& piece, bool keepRotation);
  void Observe(TGameResult& result);
  TInputStates Steer(TBlockSprite& piece);

  TTestGame& T;
  TDriverSettings Settings;
  TRandom Random;
  std::vector<TKeyEvent> Pending;
  const TBlockSprite* Planned = nullptr;
  TPlacement Target;
  int FailedTurns = 0;
  int LastRotation = 0;
  bool TurnPressed = false;
  int LastSaveCount = 0;
  bool LastTypedSpace = false;  // the last Step typed the space bar
  uint64_t SpritesAdded = 0;  // the engine's count of sprites added, as of the last look for bonus games
};

// How the configuration of a driven game differs from the start-up one.
struct TPlayStyle {
  bool Vantor = false;   // the classic style: shapes coloured by kind, no colour rules, no specials
  bool Special = false;  // special blocks (and with them saves)
  int Difficulty = 0;    // 1..3 applies that level's table; 0 keeps the configured one
  int Prefill = 0;
  int Speed = 0;
};
void ConfigureStyle(TGame& game, const TPlayStyle& style);

// A game on the test doubles that plays recorded games through the program's player, in a fresh folder
// with the game's skins.
struct TReplayGame {
  TReplayGame();
  ~TReplayGame();
  THeadlessDisplay Display;
  TReplayDialogs Dialogs;
  TRecordingSound Sound;
  TSettableInput Input;
  TScriptedClock Clock;
  std::string Folder;
  std::unique_ptr<TGame> Game;

  // Plays the games in turn, each from its recorded start; after one that came back to the idle screen, the
  // idle tick that asks for a new high score's name, as the driver runs it.
  void Play(const std::vector<TReplay>& games);
};
