// The rules of a ranked game, shared by the verifier that judges one and the game that plays one: each
// board is one fixed set of rule options, and a ranked game starts from its ticket's seed with nothing
// carried over from an earlier game.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "replay/replay.h"

// "easy", "medium", "hard", "classic" and "daily".
const std::vector<std::string>& RankedBoards();
bool IsRankedBoard(const std::string& board);

// The options a ranked game of board starts with: the configuration dialog's preset of that difficulty
// (Normal with the difficulty chosen; Vantor A for the classic board; the daily board plays medium). The
// target shape is drawn as the dialog draws it, from a generator of its own seeded with seed. False for
// an unknown board.
bool BoardOptions(const std::string& board, uint32_t seed, TGameOptions& options);

// The board a game of these options belongs to when it came without a ticket: its difficulty's.
std::string BoardOfDifficulty(int32_t difficulty);

// What keeps replay from a board: each problem is a sentence. With checkSeed, its generator must start
// where TRandom(seed) does and its rule options be the board's; it never carries anything over from a
// game before it nor changes its options on the way.
std::vector<std::string> RankedProblems(const TReplay& replay, const std::string& board, uint32_t seed,
                                        bool checkSeed);

// The replay's own game time: the sum of its ticks' lags, in milliseconds.
int64_t ReplayGameMs(const TReplay& replay);
