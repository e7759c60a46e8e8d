// Where a recorded game meets the live one: the figures it ended with, read from the game.
#include "replay/replay.h"

#include "app/game_view.h"

TReplayResult ResultOf(const TGameView& g) { return {g.Score(), g.Rows(), g.ColorsPercent()}; }
