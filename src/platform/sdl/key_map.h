// SDL keys translated into what the game's key events receive: Windows virtual-key codes for released
// keys, control characters for the few keys that type one, and the keys bound to the direction states.
#pragma once
#include <SDL.h>

#include <array>
#include <cstdint>
#include <vector>

// The virtual-key code of a key, or 0 for a key that has none.
uint16_t VirtualKeyFromSdl(SDL_Keycode key);

// The character a key types that SDL does not deliver as text input (Escape, Enter, Backspace, Tab),
// or 0 for every other key.
char ControlCharFromSdl(SDL_Keycode key);

// The three keys of each direction state, in the order up, down, left, right.
using TDirectionKeys = std::array<std::array<SDL_Keycode, 3>, 4>;
extern const TDirectionKeys DirectionKeys;

// The SDL keys whose virtual-key code is vk (Enter has two, and so have Shift, Ctrl and Alt); none for
// a code no key has.
std::vector<SDL_Keycode> SdlKeysForVirtual(uint16_t vk);
