// A recorded game: where it started from (generator, options, skin geometry, what the previous game left
// behind), everything that reached the game from F2 to its end, and the figures it ended with; and the
// text format it is kept in.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/game.h"
#include "app/game_start.h"
#include "config/game_options.h"
#include "platform/interfaces.h"

// The choices of a configuration dialog closed with OK.
struct TDialogChoices {
  bool Colors = true;
  bool SpecialBlocks = false;
  int32_t PrefillPosition = 0;
  int32_t StartSpeedPosition = 0;
  std::string DifficultyText;
  std::string SkinText;
  bool operator==(const TDialogChoices&) const = default;
};

// One thing that reached the game, in the order it came.
enum class TReplayEventKind : uint8_t {
  Tick,        // a frame tick: Value is its LagCount, States what the input gave it
  KeyUp,       // FormKeyUp(Value)
  KeyPress,    // FormKeyPress(Value)
  Confirm,     // a question box closed: Value 1 for OK
  Options,     // the configuration dialog closed: Value 1 for OK, then Choices
  Message,     // an error box closed
  Geometry,    // the skin's rectangles changed (a configuration dialog loaded another skin)
  Deactivate,  // the window lost the focus, which pauses the game
};

struct TReplayEvent {
  TReplayEventKind Kind = TReplayEventKind::Tick;
  int32_t Value = 0;
  TInputStates States;
  TDialogChoices Choices;
  TSkinGeometry Geometry;
};

// The figures a game ended with.
struct TReplayResult {
  int32_t Score = 0;
  int32_t Rows = 0;
  int32_t Colors = 0;  // colour progress in percent
  bool operator==(const TReplayResult&) const = default;
};
TReplayResult ResultOf(const TGame& game);

struct TReplay {
  std::string Date;        // "2026-12-15 18:30:05", local time of the game's end
  int32_t Difficulty = 0;  // as configured when the game started; 0 is the classic style
  TReplayResult Result;
  TGameOptions Options;    // the configured options at F2
  TSkinGeometry Geometry;
  TCarriedState Carried;
  std::string RandomState;
  // The first event started the game: F2 (a KeyUp) or a tick of the idle screen with a start pending.
  std::vector<TReplayEvent> Events;
};

inline constexpr int ReplayFormatVersion = 1;
// Files larger than this are refused before they are read.
inline constexpr size_t MaxReplayBytes = 64u << 20;

std::string FormatReplay(const TReplay& replay);
// False with error saying what and on which line when text is not a replay this program can play.
bool ParseReplay(std::string_view text, TReplay& replay, std::string& error);
// Reads the file at path and parses it; error says what is wrong (it does not repeat the path).
bool ReadReplay(const std::string& path, TReplay& replay, std::string& error);

// "easy", "medium", "hard", or "classic" for the classic style.
std::string DifficultyWord(int32_t difficulty);
