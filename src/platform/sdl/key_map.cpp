// The table from SDL keycodes to Windows virtual-key codes, read both ways.
#include "platform/sdl/key_map.h"

namespace {

// Translates keys by arithmetic for letters, digits and function keys, and through one table for
// the rest. VirtualKeyFromSdl and SdlKeysForVirtual share that table but each spell out the runs,
// so a change to a run must be made in both. The control characters and zoom steps come from
// separate switches that do not use the table. Nothing here keeps state, and zero or an empty list
// means no match.
struct TKeyPair {
  SDL_Keycode Key;
  uint16_t Code;
};

// Keys outside the letter, digit and function-key runs.
constexpr TKeyPair NamedKeys[] = {
    {SDLK_BACKSPACE, 0x08},  {SDLK_TAB, 0x09},         {SDLK_RETURN, 0x0D},    {SDLK_KP_ENTER, 0x0D},
    {SDLK_LSHIFT, 0x10},     {SDLK_RSHIFT, 0x10},      {SDLK_LCTRL, 0x11},     {SDLK_RCTRL, 0x11},
    {SDLK_LALT, 0x12},       {SDLK_RALT, 0x12},        {SDLK_PAUSE, 0x13},     {SDLK_CAPSLOCK, 0x14},
    {SDLK_ESCAPE, 0x1B},     {SDLK_SPACE, 0x20},       {SDLK_PAGEUP, 0x21},    {SDLK_PAGEDOWN, 0x22},
    {SDLK_END, 0x23},        {SDLK_HOME, 0x24},        {SDLK_LEFT, 0x25},      {SDLK_UP, 0x26},
    {SDLK_RIGHT, 0x27},      {SDLK_DOWN, 0x28},        {SDLK_PRINTSCREEN, 0x2C}, {SDLK_INSERT, 0x2D},
    {SDLK_DELETE, 0x2E},     {SDLK_LGUI, 0x5B},        {SDLK_RGUI, 0x5C},      {SDLK_APPLICATION, 0x5D},
    {SDLK_KP_0, 0x60},       {SDLK_KP_1, 0x61},        {SDLK_KP_2, 0x62},      {SDLK_KP_3, 0x63},
    {SDLK_KP_4, 0x64},       {SDLK_KP_5, 0x65},        {SDLK_KP_6, 0x66},      {SDLK_KP_7, 0x67},
    {SDLK_KP_8, 0x68},       {SDLK_KP_9, 0x69},        {SDLK_KP_MULTIPLY, 0x6A}, {SDLK_KP_PLUS, 0x6B},
    {SDLK_KP_MINUS, 0x6D},   {SDLK_KP_PERIOD, 0x6E},   {SDLK_KP_DIVIDE, 0x6F}, {SDLK_NUMLOCKCLEAR, 0x90},
    {SDLK_SCROLLLOCK, 0x91}, {SDLK_SEMICOLON, 0xBA},   {SDLK_EQUALS, 0xBB},    {SDLK_COMMA, 0xBC},
    {SDLK_MINUS, 0xBD},      {SDLK_PERIOD, 0xBE},      {SDLK_SLASH, 0xBF},     {SDLK_BACKQUOTE, 0xC0},
    {SDLK_LEFTBRACKET, 0xDB}, {SDLK_BACKSLASH, 0xDC},  {SDLK_RIGHTBRACKET, 0xDD}, {SDLK_QUOTE, 0xDE},
};

}  // namespace

uint16_t VirtualKeyFromSdl(SDL_Keycode key) {
  // SDL's letter keycodes are the lower-case characters and the virtual keys the upper-case ones:
  // SDLK_c is 2 past SDLK_a and gives 'A' + 2, 0x43.
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<uint16_t>('A' + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9) return static_cast<uint16_t>('0' + (key - SDLK_0));
  if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<uint16_t>(0x70 + (key - SDLK_F1));
  // SDL's F13 does not follow F12 directly, though the virtual codes run on from 0x7B to 0x7C, so
  // the function keys need two ranges.
  if (key >= SDLK_F13 && key <= SDLK_F24) return static_cast<uint16_t>(0x7C + (key - SDLK_F13));
  for (const TKeyPair& p : NamedKeys)
    if (p.Key == key) return p.Code;
  return 0;
}

char ControlCharFromSdl(SDL_Keycode key) {
  switch (key) {
    case SDLK_ESCAPE: return 27;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return 13;
    case SDLK_BACKSPACE: return 8;
    case SDLK_TAB: return 9;
    default: return 0;
  }
}

int ZoomStepFromSdl(SDL_Keycode key) {
  switch (key) {
    // Keycodes ignore Shift, so this one comes from layouts where + has a key of its own.
    case SDLK_PLUS:
    case SDLK_EQUALS:
    case SDLK_KP_PLUS: return 1;
    case SDLK_MINUS:
    case SDLK_KP_MINUS: return -1;
    default: return 0;
  }
}

std::vector<SDL_Keycode> SdlKeysForVirtual(uint16_t vk) {
  std::vector<SDL_Keycode> keys;
  // The runs overlap neither each other nor the table's codes, so a code is found in one place at
  // most: 0x74 is 4 past 0x70 and gives F5.
  if (vk >= 'A' && vk <= 'Z') keys.push_back(SDLK_a + (vk - 'A'));
  if (vk >= '0' && vk <= '9') keys.push_back(SDLK_0 + (vk - '0'));
  if (vk >= 0x70 && vk <= 0x7B) keys.push_back(SDLK_F1 + (vk - 0x70));
  if (vk >= 0x7C && vk <= 0x87) keys.push_back(SDLK_F13 + (vk - 0x7C));
  // Goes through the whole table, since keys can share a code: 0x0D gives Return, then keypad
  // Enter, in table order.
  for (const TKeyPair& p : NamedKeys)
    if (p.Code == vk) keys.push_back(p.Key);
  return keys;
}
