// The SDL key translation: virtual-key codes of released keys, typed control characters, and the SDL
// keys behind a virtual key.
#include "platform/sdl/key_map.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "controls/command_table.h"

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
      // Letters and the space bar reach the game through the command table, never as control characters.
      {SDLK_SPACE, 0},   {SDLK_p, 0},       {SDLK_F2, 0},        {SDLK_UP, 0},
  };
  for (const auto& [key, ch] : cases) EXPECT_EQ(ControlCharFromSdl(key), ch) << SDL_GetKeyName(key);
}

// The controls dialog names keys by their virtual-key code and the input finds them again through
// this map: a name the keyboard cannot give would be a binding that never works, and a key the map
// knows but nobody named could not be bound or written.
TEST(KeyMap, EveryNamedKeyComesFromTheKeyboardAndBack) {
  for (TKeyCode vk = 1; vk < 0x100; ++vk) {
    const std::vector<SDL_Keycode> keys = SdlKeysForVirtual(vk);
    EXPECT_EQ(keys.empty(), KeyName(vk).empty()) << std::hex << vk;
    for (SDL_Keycode key : keys) EXPECT_EQ(VirtualKeyFromSdl(key), vk) << SDL_GetKeyName(key);
  }
  const std::pair<uint16_t, std::vector<SDL_Keycode>> cases[] = {
      {0x0D, {SDLK_RETURN, SDLK_KP_ENTER}}, {0x10, {SDLK_LSHIFT, SDLK_RSHIFT}}, {'Q', {SDLK_q}},
      {'7', {SDLK_7}}, {0x7A, {SDLK_F11}}, {0x87, {SDLK_F24}}, {0x64, {SDLK_KP_4}}, {0, {}}, {0x5F, {}},
  };
  for (const auto& [vk, want] : cases) EXPECT_EQ(SdlKeysForVirtual(vk), want) << std::hex << vk;
}

}  // namespace
