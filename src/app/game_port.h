// IGamePort: the one way into a game for whoever drives it (the player's keyboard, a recording, the
// computer player). The form implements it; the recorder wraps it, so every driver is recorded alike.
#pragma once
#include <cstdint>

#include "platform/interfaces.h"

class IGamePort {
public:
  virtual ~IGamePort() = default;
  // A character typed: a one-shot command's key ('p', ' ', ...), Escape, Enter.
  virtual void KeyTyped(char key) = 0;
  // A key let go, as a virtual-key code: the F-keys act on release.
  virtual void KeyReleased(uint16_t key) = 0;
  // One frame tick, with the LagCount the frame timer gave it and the directions held during it: what
  // a person's keys, a recording or the computer hold, handed in together as one tick's command.
  virtual void Tick(int lagCount, const TInputStates& held) = 0;
  // The window lost the keyboard focus.
  virtual void FocusLost() = 0;
};
