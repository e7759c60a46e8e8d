// --bot-games: whole computer games played headless, each through the program's recorder, one line
// a game and a line of medians.
#pragma once
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bot/bot_player.h"
#include "platform/headless_platform.h"
#include "replay/replay.h"
#include "session/session.h"

// A computer game nobody watches: a headless, recorded session on platform stand-ins, stepped by its
// owner tick by tick and driven by the computer player. --bot-games plays them one after another, and
// a game raced beside the player's runs in one.
class THeadlessBotGame {
public:
  // appFolder: the program's data (skins); pace: as TBotPlayer's.
  explicit THeadlessBotGame(const std::string& appFolder, int pace = 0);
  THeadlessBotGame(const THeadlessBotGame&) = delete;
  THeadlessBotGame& operator=(const THeadlessBotGame&) = delete;

  // Starts a game (F2) from these configured options and this generator.
  void Start(const TGameOptions& options, const TRandom& random);
  // Starts where a recorded game started (its options, rectangles, carried state and generator), with
  // the event that started it: the race's game starts as the player's did. recording has an event.
  void StartAsRecorded(const TReplay& recording);
  // One tick: the player's answer (a key typed, the states to hold), then the tick itself. False once
  // the game is back at the idle screen (finished or aborted).
  bool Step(int lagCount) {
    Answer();
    return Tick(lagCount);
  }
  // The computer's key for the coming tick typed, its states kept for Tick.
  void Answer();
  bool Tick(int lagCount);
  // F4, answered OK: the game ends at once with the score it has.
  void Abort() { Played.Abort(); }
  bool InGame() const { return Played.InGame(); }

  const TGameView& Game() const { return Played.View(); }
  const TSession& Session() const { return Played; }
  TBotPlayer Bot;
  // The recording of the last game that came back to the idle screen.
  TReplay Replay;
  bool Ended = false;

private:
  TOffscreenDisplay Display;
  TUnseenDialogs Unseen;
  TSilentSound Sound;
  TNoInput Input;
  TStillClock Clock;
  TSession Played;
  TInputStates Held;
};

// What a run of computer games plays: how many, in which style, and for how long at most.
struct TBotGamesOptions {
  int Games = 0;
  int Difficulty = 2;  // 1..3, or 0 for the classic style
  bool SpecialBlocks = false;
  int MaxPieces = 1000;  // a game still going after this many pieces is aborted
  uint32_t FirstSeed = 1;  // game i (from 0) starts its generator from FirstSeed + i
};

struct TBotGameResult {
  TReplayResult Result;  // score, rows, colour progress, as the recording ends with them
  int Pieces = 0;
  bool Capped = false;   // aborted after the request's MaxPieces
  std::vector<double> ThinkMs;  // per piece
  TReplay Replay;        // the recording, as the program keeps it
};

// Lets a caller look at the game around every tick (the model check, which holds the model to the
// form's own fields).
struct TBotGameWatch {
  std::function<void(const TSession&)> BeforeTick, AfterTick;
};

// One game from the generator seeded with seed, with the program's data in appFolder.
TBotGameResult PlayBotGame(const TBotGamesOptions& request, uint32_t seed, const std::string& appFolder,
                           const TBotGameWatch& watch = {});

// Plays request.Games games from seeds 1, 2, ... and prints them to out; 0 when all were played.
int RunBotGames(const TBotGamesOptions& request, const std::string& appFolder, std::FILE* out = stdout);
