// Motion of block fragments and falling blocks.
#include "playfield/cluster_sprites.h"

#include <cmath>

#include "platform/random.h"
#include "platform/surface.h"

TBlockClusterSprite::TBlockClusterSprite(TSpriteEngine& engine, TRandom& random, int x, int y)
    : TImageSprite(engine) {
  X = x;
  Y = y;
  VX = (random.RandomReal() - 0.5) * 1.8;
  VY = -random.RandomReal() * 1.4;
}

TBlockClusterSprite::TBlockClusterSprite(TSpriteEngine& engine, TRandom& random, int x, int y, int x0, int y0)
    : TBlockClusterSprite(engine, random, x, y) {
  // Keep the speed of the toss, but aim it away from the blast.
  const double speed = std::sqrt(VX * VX + VY * VY);
  VX = x - x0;
  VY = y - y0;
  const double length = std::sqrt(VX * VX + VY * VY);
  if (length != 0) {
    VX = VX * speed / length;
    VY = VY * speed / length;
  }
  // The blast's own cell has no direction: only this deviation moves its fragments.
  VX += (random.RandomReal() - 0.5) / 5 * 1.8;
  VY += (random.RandomReal() - 0.5) / 5 * 1.4;
}

void TBlockClusterSprite::Advance(int lagCount) {
  X += lagCount * VX;
  VY += lagCount * Gravity;
  Y += lagCount * VY;
  // Above the top is fine: gravity brings it back.
  if (X + Width < 0 || X > SurfaceWidth || Y > SurfaceHeight) Dead();
}

TFallingBlockSprite::TFallingBlockSprite(TSpriteEngine& engine, TRandom& random, int x, int y)
    : TImageSprite(engine) {
  Delay = random.RandomInt(100);
  X = x;
  Y = y;
}

void TFallingBlockSprite::Advance(int lagCount) {
  if (Delay > 0) {
    // The fall starts in the frame after the delay ran out.
    Delay -= lagCount;
    return;
  }
  VY += lagCount * Gravity;
  Y += lagCount * VY;
  if (Y > SurfaceHeight) Dead();
}
