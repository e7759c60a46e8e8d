// Rule operations still being written. Whoever implements one of these in its own file removes it from
// here; when this file is empty it goes.
#include "app/game.h"
#include "rules/target_shape.h"
#include "scores/score_table.h"

void TGame::StartChenille(int, int) {}
