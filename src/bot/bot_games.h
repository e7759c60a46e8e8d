// --bot-games: whole computer games played headless, each through the program's recorder, one line
// a game and a line of medians.
#pragma once
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "command_line.h"
#include "replay/replay.h"

struct TBotGameResult {
  TReplayResult Result;  // score, rows, colour progress, as the recording ends with them
  int Pieces = 0;
  bool Capped = false;   // aborted after the request's MaxPieces
  std::vector<double> ThinkMs;  // per piece
  TReplay Replay;        // the recording, as the program keeps it
};

// Lets a caller look at the game around every tick (the model check does).
struct TBotGameWatch {
  std::function<void(const TGame&)> BeforeTick, AfterTick;
};

// One game from the generator seeded with seed, with the program's data in appFolder.
TBotGameResult PlayBotGame(const TBotGamesRequest& request, uint32_t seed, const std::string& appFolder,
                           const TBotGameWatch& watch = {});

// Plays request.Games games from seeds 1, 2, ... and prints them to out; 0 when all were played.
int RunBotGames(const TBotGamesRequest& request, const std::string& appFolder, std::FILE* out = stdout);
