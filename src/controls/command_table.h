// The command table: which keyboard keys and controller button drive each of the player's commands,
// the rule that keeps one key to one command, the sound volumes, and their sections of the
// configuration file.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>

class TIniFile;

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

// What binding a key or button to a command would meet: nothing, a key the game keeps for itself
// (F1-F10, Escape, Tab, Enter), or another command that already has it.
struct TBindCheck {
  bool Reserved = false;
  std::optional<TCommand> TakenBy;
  bool Ok() const { return !Reserved && !TakenBy; }
};
TBindCheck CheckKey(const TCommandTable& table, TCommand command, TKeyCode key);
TBindCheck CheckButton(const TCommandTable& table, TCommand command, TButtonCode button);
bool ReservedKey(TKeyCode key);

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

// The character a one-shot command's default key types, which is what the game form and a game's
// recording receive; 0 for the commands that steer the piece (they reach the game as held states).
char CommandChar(TCommand c);
// The way back: the one-shot command a typed character stands for, in either case.
std::optional<TCommand> CommandFromChar(char typed);

// Effects and music volume, 0 to 100 each.
struct TVolume {
  int Effects = 100;
  int Music = 100;
  bool operator==(const TVolume&) const = default;
};

// Reading is lenient: a missing, unknown or damaged value gives that command's (or volume's) default,
// and a default key another command already holds stays with that command.
TCommandTable ReadCommandTable(const TIniFile& ini);
TVolume ReadVolume(const TIniFile& ini);
// Writes both sections in one replacement of the file, leaving every other line alone; false with
// the file's error when it could not be written.
bool WriteControls(TIniFile& ini, const TCommandTable& table, const TVolume& volume, std::string& error);
