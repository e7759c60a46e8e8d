// TSdlClock: the game's monotonic millisecond clock on SDL's tick counter.
#pragma once
#include <SDL.h>

#include "platform/interfaces.h"

class TSdlClock : public IClock {
public:
  // The frame timer and the seed of the random generator.
  uint64_t NowMs() override { return SDL_GetTicks64(); }
};
