// The key and button vocabulary the platform and the game share: the player's commands, which keyboard
// keys and controller button drive each (the command table), the sound volumes, and their names.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>

// The player's commands, in the order the controls dialog lists them. The first four are held down
// (they steer the falling piece every tick); the others act once per press.
enum class TCommand : uint8_t {
  SlideLeft = 0,
  SlideRight = 1,
  Rotate = 2,
  FastFall = 3,
  SpendSave = 4,
  Pause = 5,
  Sound = 6,
  Music = 7,
  FrameRate = 8,
};
inline constexpr int CommandCount = 9;
inline constexpr int KeysPerCommand = 3;

// Keys are Windows virtual-key codes, the same codes the form's key events receive; 0 is no key.
using TKeyCode = uint16_t;
// Controller buttons are numbered as in SDL's game-controller layout (A 0, B 1, ... Start 6);
// NoButton leaves a command without one.
using TButtonCode = int8_t;
inline constexpr TButtonCode NoButton = -1;
inline constexpr TButtonCode ButtonCount = 21;

struct TCommandBinding {
  std::array<TKeyCode, KeysPerCommand> Keys{};  // unused slots hold 0, at the end
  TButtonCode Button = NoButton;
  bool operator==(const TCommandBinding&) const = default;
};

class TCommandTable {
public:
  // Today's keys: letters, arrows and keypad for the piece, P S M F and space for the rest;
  // A, B and Start on a controller.
  static TCommandTable Defaults();

  const TCommandBinding& Binding(TCommand c) const { return Bindings[static_cast<size_t>(c)]; }
  TCommandBinding& Binding(TCommand c) { return Bindings[static_cast<size_t>(c)]; }
  bool HasKey(TCommand c, TKeyCode key) const;
  bool HasButton(TCommand c, TButtonCode button) const;
  // The command a key or button drives, if any.
  std::optional<TCommand> CommandForKey(TKeyCode key) const;
  std::optional<TCommand> CommandForButton(TButtonCode button) const;

  bool operator==(const TCommandTable&) const = default;

private:
  std::array<TCommandBinding, CommandCount> Bindings{};
};

// The text the dialog and the file use for a command, a key and a button ("Slide left", "Keypad 4",
// "Start"); the short form of a key fits the help screen's column. Unknown codes give "".
std::string CommandName(TCommand c);
std::string CommandFileKey(TCommand c);
std::string KeyName(TKeyCode key);
std::string KeyShortName(TKeyCode key);
std::string ButtonName(TButtonCode button);
// Names back to codes, without regard to case; nullopt for a name that is not known.
std::optional<TKeyCode> KeyFromName(const std::string& name);
std::optional<TButtonCode> ButtonFromName(const std::string& name);

// Effects and music volume, 0 to 100 each.
struct TVolume {
  int Effects = 100;
  int Music = 100;
  bool operator==(const TVolume&) const = default;
};

