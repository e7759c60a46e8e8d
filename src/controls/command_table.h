// The rules around the command table: one key to one command, the keys the game keeps, the characters
// one-shot commands type, and the table's and the volumes' sections of the configuration file.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/key_bindings.h"

class TIniFile;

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

// The character a one-shot command's default key types, which is what the game form and a game's
// recording receive; 0 for the commands that steer the piece (they reach the game as held states).
char CommandChar(TCommand c);
// The way back: the one-shot command a typed character stands for, in either case.
std::optional<TCommand> CommandFromChar(char typed);

// Reading is lenient: a missing, unknown or damaged value gives that command's (or volume's) default,
// and a default key another command already holds stays with that command.
TCommandTable ReadCommandTable(const TIniFile& ini);
TVolume ReadVolume(const TIniFile& ini);
// Writes both sections in one replacement of the file, leaving every other line alone; false with
// the file's error when it could not be written.
bool WriteControls(TIniFile& ini, const TCommandTable& table, const TVolume& volume, std::string& error);
