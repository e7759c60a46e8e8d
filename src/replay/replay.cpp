// Where a recorded game meets the live one: the figures it ended with, read from the game.
#include "replay/replay.h"

TReplayResult ResultOf(const TGame& g) { return {g.Score, g.TotalLines, g.ColorsPercent()}; }
