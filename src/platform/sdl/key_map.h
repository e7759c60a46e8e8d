// SDL keys translated into what the game's key events receive: Windows virtual-key codes for released
// keys and control characters for the few keys that type one; and back, from a virtual key to the SDL
// keys that give it.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <vector>

// The virtual-key code of a key, or 0 for a key that has none.
uint16_t VirtualKeyFromSdl(SDL_Keycode key);

// The character a key types that SDL does not deliver as text input (Escape, Enter, Backspace, Tab),
// or 0 for every other key.
char ControlCharFromSdl(SDL_Keycode key);
// + and - on the main keyboard (with "=", the key that types + with Shift on many layouts) and the
// keypad: +1 or -1, the window's zoom step; 0 for every other key.
int ZoomStepFromSdl(SDL_Keycode key);

// The SDL keys whose virtual-key code is vk (Enter has two, and so have Shift, Ctrl and Alt); none for
// a code no key has.
std::vector<SDL_Keycode> SdlKeysForVirtual(uint16_t vk);
