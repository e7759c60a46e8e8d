// The target shape of each difficulty: matching a blasted group against it, and the sprite that shows it.
#pragma once
#include <utility>
#include <vector>

class TGame;

// Shows the target shape of the difficulty centred on x with its top at y, for lifetime lag units.
void NewTargetShapeSprite(TGame& game, int x, int y, int difficulty, int targetShape, int lifetime);
