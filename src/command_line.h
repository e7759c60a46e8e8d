// The program's command line: a table of options read in the usual GNU manner, the choices they make
// for this run, and the texts of --help and --version. The game itself never sees argv.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "online/online_commands.h"

// What the options choose for this run only; the configuration file never hears of it.
struct TStartOptions {
  std::optional<bool> FullScreen;  // unset: as the configuration file says
  bool Demo = false;               // the computer plays a game in the window first
  std::optional<uint32_t> Seed;    // --seed: the generator starts from it (never a ranked game)
};

// A recorded game named on the command line: watched in the window, or verified without one.
struct TReplayRequest {
  enum class TMode { None, Watch, Verify };
  TMode Mode = TMode::None;
  std::string File;
};

// --bot-games: the computer plays whole games without a window and says how it did.
struct TBotGamesRequest {
  int Games = 0;  // 0: not asked for
  int Difficulty = 2;  // 1..3, or 0 for the classic style
  bool SpecialBlocks = false;
  int MaxPieces = 1000;  // a game still going after this many pieces is aborted
  bool Tuned = false;    // --difficulty, --special-blocks or --max-pieces was given
  uint32_t FirstSeed = 1;  // game i (from 0) starts its generator from FirstSeed + i
};

struct TCommandLine {
  enum class TAction { Play, Help, Version, Fail };
  TAction Action = TAction::Play;
  TStartOptions Start;
  TReplayRequest Replay;
  TBotGamesRequest BotGames;
  // The options that choose what the run does (--replay, --verify-replay, --bot-games, --demo) and
  // those of the window (--fullscreen, --windowed), as given: no two different ones of the first kind
  // go together, and the second kind goes with none that opens no window.
  std::vector<std::string> Modes;
  std::vector<std::string> WindowChoices;
  TOnlineRequest Online;  // --register, --submit-replay, --online-status
  // Fail: one line naming the offending word, without the program's name.
  std::string Error;
};

// One option: "--Name" (and "-Short" when Short is not 0). One that takes an argument is given it as
// "--name VALUE", "--name=VALUE", "-x VALUE" or "-xVALUE".
struct TOptionRow {
  const char* Name;
  char Short;
  const char* ArgumentName;  // nullptr for an option without an argument
  const char* Help;
  void (*Apply)(TCommandLine& line, const std::string& argument);
};

// The game's own options.
std::span<const TOptionRow> GameOptions();

// Reads the words after the program's name against the table. "--" ends the options; the game takes
// no other words, so any is an error. Help, Version or Fail at the first word that asks for it; later
// words are not looked at then. Of two options that set the same choice the later wins.
TCommandLine ParseCommandLine(const std::vector<std::string>& words,
                              std::span<const TOptionRow> table = GameOptions());

// --help: usage, the options of the table, the default keys and the files.
std::string HelpText(std::span<const TOptionRow> table = GameOptions());
std::string VersionText();
// What goes to stderr for a failed command line: the error and where to find help, on one line.
std::string FailureText(const TCommandLine& line);

// The exit status of a command line that is not understood (as GNU tools use for usage errors).
inline constexpr int UsageExitCode = 2;
