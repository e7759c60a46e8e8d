// What the window system tells the program's loop, in the game's own terms: keys as virtual-key codes
// and the characters they type, controller buttons by number, the window's focus and exposure.
#pragma once
#include <cstdint>

struct TWindowEvent {
  enum class TKind : uint8_t {
    Quit,         // the window was closed, or the program was told to end
    FocusGained,
    FocusLost,
    Exposed,      // the window must be painted again (shown, uncovered, resized)
    KeyDown,
    KeyUp,
    ButtonDown,   // a controller button
    MouseDown,    // a mouse button, on the picture
  };
  TKind Kind = TKind::Quit;
  uint16_t Key = 0;     // KeyDown, KeyUp: the virtual-key code, 0 for a key that has none
  char Typed = 0;       // KeyDown: the control character the key types (Escape, Enter, Tab, Backspace)
  bool Repeat = false;  // KeyDown: the key is held and repeats
  int8_t ZoomStep = 0;  // KeyDown: +1 for a plus key, -1 for a minus key (main keyboard or keypad)
  int8_t Button = -1;   // ButtonDown
  int16_t X = -1, Y = -1;  // MouseDown: where, in window pixels
};

// Virtual-key codes the loop itself looks at.
inline constexpr uint16_t VkSpace = 0x20, VkEscape = 0x1B, VkP = 'P';
inline constexpr uint16_t VkEnter = 0x0D, VkUp = 0x26, VkDown = 0x28;
inline constexpr uint16_t VkF2 = 0x71, VkF6 = 0x75, VkF7 = 0x76, VkF10 = 0x79;
