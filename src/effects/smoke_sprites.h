// Effect sprites of the special blocks: a coloured puff that grows, fades and drifts, and the flash of a
// bomb whose ring gives way to a cloud. Both are added onto the screen and die when their time is up.
#pragma once
#include <cstdint>

#include "platform/sprite_engine.h"

class TImageList;

// What smoke and blasts share: a life counted down in lag units and a square that grows from the centre
// (X, Y) to MaxSize pixels as the life runs out.
class TGrowingEffectSprite : public TImageSprite {
public:
  static constexpr int DrawOrder = 10;

  int32_t Lifetime = 0;
  int32_t Remaining = 0;
  int32_t MaxSize = 0;

  // The part of the life still to come, 1 at birth, 0 at death; a last tick longer than the time that
  // was left does not take it below 0.
  double LifeLeft() const;
  // The square the picture is scaled into: side round((1 - LifeLeft) * MaxSize) around the rounded
  // centre, the odd pixel to the right and below.
  TRect Square() const;

protected:
  TGrowingEffectSprite(TSpriteEngine& engine, int x, int y, int maxSize, int lifetime);
  // Adds the picture, scaled into the square, with the given strength out of 255.
  void AddPicture(const TPictureItem* picture, double strength);
};

class TSmokeSprite : public TGrowingEffectSprite {
public:
  // A drifting puff of picture "smoke1".."smoke3": 200 lag units of life, 0.05 to the right and 0.3
  // upwards per lag unit.
  TSmokeSprite(TSpriteEngine& engine, const TImageList& images, int x, int y, int maxSize, int number);
  // The same with its own lifetime and velocity.
  TSmokeSprite(TSpriteEngine& engine, const TImageList& images, int x, int y, int maxSize, int lifetime, int number,
               double vx, double vy);

  void Advance(int lagCount) override;
  void Render() override;

  double VX = 0.05;
  double VY = -0.3;  // positive downwards
};

class TBoomSprite : public TGrowingEffectSprite {
public:
  static constexpr int Life = 60;

  // The flash of a bomb centred on (x, y), growing to maxSize pixels.
  TBoomSprite(TSpriteEngine& engine, const TImageList& images, int x, int y, int maxSize);

  void Advance(int lagCount) override;
  void Render() override;

  // Strengths out of 255 of the flash ring ("boom1") and of the cloud ("boom2") as drawn now.
  int RingStrength() const;
  int CloudStrength() const;

private:
  const TPictureItem* Cloud = nullptr;
};
