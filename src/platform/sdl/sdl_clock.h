// TSdlClock: the game's monotonic millisecond clock on SDL's tick counter, and the start-up seed.
#pragma once
#include <SDL.h>

#include <optional>

#include "platform/interfaces.h"

class TSdlClock : public IClock {
public:
  // The frame timer.
  uint64_t NowMs() override { return SDL_GetTicks64(); }
  // The system's entropy and the wall clock. The ticks since start-up would be nearly the same at every
  // start.
  uint32_t Seed() override;
  // A seed typed on the command line, handed out instead (the same pieces at every start).
  std::optional<uint32_t> Fixed;
};
