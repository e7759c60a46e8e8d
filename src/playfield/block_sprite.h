// TBlockSprite: the falling piece (ordinary shapes, the ghost and the single special blocks).
#pragma once
#include "platform/sprite_engine.h"

class TGame;

class TBlockSprite : public TImageSprite {
public:
  TBlockSprite(TSpriteEngine& engine, TGame& game) : TImageSprite(engine), Game(game) {}

protected:
  TGame& Game;
};
