// The afterlife of removed blocks: fragments thrown out of a removed or shattered cell, and whole blocks
// knocked out of the well that fall off the screen. Pure effects; they never touch the grid.
#pragma once
#include <cstdint>

#include "platform/sprite_engine.h"

class TRandom;

// A fragment of a removed block; gravity pulls it off the surface.
class TBlockClusterSprite : public TImageSprite {
public:
  static constexpr int DrawOrder = 5;
  static constexpr double Gravity = 0.02;  // pixels per lag unit, per lag unit

  // Tossed upwards at random from (x, y).
  TBlockClusterSprite(TSpriteEngine& engine, TRandom& random, int x, int y);
  // At (x, y), flung away from (x0, y0) with the speed of a random toss.
  TBlockClusterSprite(TSpriteEngine& engine, TRandom& random, int x, int y, int x0, int y0);

  void Advance(int lagCount) override;

  double VX = 0;
  double VY = 0;  // positive downwards
};

// A block knocked out of the well: it hangs for a random delay, then falls straight down.
class TFallingBlockSprite : public TImageSprite {
public:
  static constexpr int DrawOrder = 7;
  static constexpr double Gravity = 0.02;

  // (x, y) is the block's top-left corner.
  TFallingBlockSprite(TSpriteEngine& engine, TRandom& random, int x, int y);

  void Advance(int lagCount) override;

  double VY = 0;
  int32_t Delay = 0;  // lag units still to wait
};
