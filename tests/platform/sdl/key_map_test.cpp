// The SDL key translation: virtual-key codes of released keys, typed control characters, and the keys
// that drive the direction states.
#include "platform/sdl/key_map.h"

#include <gtest/gtest.h>

namespace {

struct TVirtualKeyCase {
  SDL_Keycode Key;
  uint16_t Code;
};

TEST(KeyMap, ReleasedKeysGiveTheirVirtualKeyCodes) {
  const TVirtualKeyCase cases[] = {
      {SDLK_F1, 112},    {SDLK_F2, 113},    {SDLK_F3, 114},    {SDLK_F4, 115},       {SDLK_F5, 116},
      {SDLK_F10, 121},   {SDLK_F12, 123},   {SDLK_F13, 124},   {SDLK_a, 0x41},       {SDLK_p, 0x50},
      {SDLK_z, 0x5A},    {SDLK_0, 0x30},    {SDLK_9, 0x39},    {SDLK_ESCAPE, 0x1B},  {SDLK_SPACE, 0x20},
      {SDLK_RETURN, 13}, {SDLK_KP_ENTER, 13}, {SDLK_LEFT, 0x25}, {SDLK_UP, 0x26},     {SDLK_RIGHT, 0x27},
      {SDLK_DOWN, 0x28}, {SDLK_KP_0, 0x60}, {SDLK_KP_8, 0x68}, {SDLK_KP_9, 0x69},     {SDLK_LSHIFT, 0x10},
      {SDLK_RCTRL, 0x11}, {SDLK_LALT, 0x12}, {SDLK_COMMA, 0xBC}, {SDLK_UNKNOWN, 0},   {SDLK_MUTE, 0},
  };
  for (const TVirtualKeyCase& c : cases)
    EXPECT_EQ(VirtualKeyFromSdl(c.Key), c.Code) << SDL_GetKeyName(c.Key);
}

TEST(KeyMap, OnlyKeysWithoutTextTypeControlCharacters) {
  const std::pair<SDL_Keycode, char> cases[] = {
      {SDLK_ESCAPE, 27}, {SDLK_RETURN, 13}, {SDLK_KP_ENTER, 13}, {SDLK_BACKSPACE, 8}, {SDLK_TAB, 9},
      // Letters and the space bar arrive as text input, so the key itself must type nothing.
      {SDLK_SPACE, 0},   {SDLK_p, 0},       {SDLK_F2, 0},        {SDLK_UP, 0},
  };
  for (const auto& [key, ch] : cases) EXPECT_EQ(ControlCharFromSdl(key), ch) << SDL_GetKeyName(key);
}

TEST(KeyMap, DirectionKeysAreTheGamesVirtualKeys) {
  // up: K, Up arrow, keypad 8; down: J, Down, keypad 2; left: H, Left, keypad 4; right: L, Right, keypad 6.
  const uint16_t expected[4][3] = {{0x4B, 0x26, 0x68}, {0x4A, 0x28, 0x62}, {0x48, 0x25, 0x64}, {0x4C, 0x27, 0x66}};
  for (int dir = 0; dir < 4; ++dir)
    for (int i = 0; i < 3; ++i) EXPECT_EQ(VirtualKeyFromSdl(DirectionKeys[dir][i]), expected[dir][i]) << dir << "/" << i;
}

}  // namespace
