// IDriver: whoever steers a game tick by tick (the computer player now; a network opponent, a score
// client, a second well later). It sees the game through its view only and answers, before each tick,
// with a key to type and the directions to hold during that tick.
#pragma once
#include "platform/interfaces.h"

class TGameView;

struct TDriverAnswer {
  TInputStates States;  // held during the tick
  char Typed = 0;       // typed before it (a one-shot command's character); 0 for none
};

class IDriver {
public:
  virtual ~IDriver() = default;
  virtual TDriverAnswer Decide(const TGameView& game) = 0;
};
