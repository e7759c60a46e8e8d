// Reading the command line against a table of options, and the --help and --version texts.
#include "command_line.h"

#include <algorithm>
#include <array>
#include <optional>

#ifndef GLINTFALL_VERSION
#error "GLINTFALL_VERSION is set by the build from the project's version"
#endif

namespace {

// Turns the command line's words into one TCommandLine by looking each option up in a table and
// calling its row's Apply handler, which writes the choice into that shared object.
// ParseCommandLine walks the words and passes options to ReadLong or ReadShort, which may move its
// index past an argument. Action is also the stop signal: once a handler or Fail takes it off
// Play, the loops end and later words stay unread. Clashes between modes wait for
// CheckCombinations, after the last word, so the order of those options does not matter. HelpText
// prints from the same table, so a new row is both parsed and listed.
constexpr const char* ProgramName = "glintfall";

// Leaving Play ends the reading, so an error in a word after --help is never reported.
void AskHelp(TCommandLine& line, const std::string&) { line.Action = TCommandLine::TAction::Help; }
void AskVersion(TCommandLine& line, const std::string&) { line.Action = TCommandLine::TAction::Version; }
// FullScreen holds just the latest choice, while WindowChoices keeps them all in order. After
// "--fullscreen --windowed" the game would start in a window, but a clash with --bot-games is
// reported against "fullscreen", the first entry.
void ChooseFullScreen(TCommandLine& line, const std::string&) {
  line.Start.FullScreen = true;
  line.WindowChoices.push_back("fullscreen");
}
void ChooseWindow(TCommandLine& line, const std::string&) {
  line.Start.FullScreen = false;
  line.WindowChoices.push_back("windowed");
}

// Needs no guard against overwriting an earlier error: reading stops as soon as Action is Fail,
// and CheckCombinations returns at its first failure. The text carries no full stop, since
// FailureText adds one.
void Fail(TCommandLine& line, const std::string& error) {
  line.Action = TCommandLine::TAction::Fail;
  line.Error = error;
}

// The empty name has to be caught here, because "--replay=" reaches the handler with an empty
// argument. The option string serves twice: it is shown in messages and compared in
// CheckCombinations, so it must be spelt as in the table. Given twice, the option adds two equal
// entries to Modes and the later file replaces the earlier.
void AskReplay(TCommandLine& line, const std::string& file, TReplayRequest::TMode mode, const char* option) {
  if (file.empty()) return Fail(line, std::string("option '--") + option + "' requires a file name");
  line.Replay = {mode, file};
  line.Modes.push_back(option);
}
void AskWatch(TCommandLine& line, const std::string& file) {
  AskReplay(line, file, TReplayRequest::TMode::Watch, "replay");
}
void AskVerify(TCommandLine& line, const std::string& file) {
  AskReplay(line, file, TReplayRequest::TMode::Verify, "verify-replay");
}

// A whole number from low to high, or nothing.
std::optional<int> Number(const std::string& text, int low, int high) {
  // Digits only, so "-5", "+5" and " 5" are refused, while "007" reads as 7. The limit of nine
  // digits keeps the value at 999999999 or less, which a 32-bit int holds; without these tests
  // std::stoi could throw.
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  const int n = std::stoi(text);
  if (n < low || n > high) return std::nullopt;
  return n;
}

void AskDemo(TCommandLine& line, const std::string&) {
  line.Start.Demo = true;
  line.Modes.push_back("demo");
}

// Zero is refused, which lets CheckCombinations read Games == 0 as "--bot-games was not given".
void AskBotGames(TCommandLine& line, const std::string& text) {
  const std::optional<int> n = Number(text, 1, 100000);
  if (!n) return Fail(line, "option '--bot-games' wants a number of games from 1 to 100000, not '" + text + "'");
  line.BotGames.Games = *n;
  line.Modes.push_back("bot-games");
}

// The place in Words is the level number itself: "classic" gives 0 and "hard" gives 3. Reordering
// the words would change the levels. The match is exact, so "Hard" is refused.
void ChooseBotDifficulty(TCommandLine& line, const std::string& text) {
  static constexpr std::array<const char*, 4> Words = {"classic", "easy", "medium", "hard"};
  const auto at = std::find(Words.begin(), Words.end(), text);
  if (at == Words.end())
    return Fail(line, "option '--difficulty' wants easy, medium, hard or classic, not '" + text + "'");
  line.BotGames.Difficulty = static_cast<int>(at - Words.begin());
  line.BotGames.Tuned = true;
}

void ChooseSpecialBlocks(TCommandLine& line, const std::string&) {
  line.BotGames.SpecialBlocks = true;
  // Tuned records that a setting for the computer's games was given, even one equal to the
  // default, so that CheckCombinations can refuse it without --bot-games.
  line.BotGames.Tuned = true;
}

void ChooseMaxPieces(TCommandLine& line, const std::string& text) {
  const std::optional<int> n = Number(text, 1, 100000000);
  if (!n) return Fail(line, "option '--max-pieces' wants a number of pieces from 1 to 100000000, not '" + text + "'");
  line.BotGames.MaxPieces = *n;
  line.BotGames.Tuned = true;
}

// Repeating the same online option is allowed and the later argument wins; a different one fails
// at once, since Online holds a single mode. Status takes no argument and skips the second test,
// so its empty name never reaches a message.
void AskOnline(TCommandLine& line, TOnlineRequest::TMode mode, const std::string& argument, const char* what) {
  if (line.Online.Mode != TOnlineRequest::TMode::None && line.Online.Mode != mode)
    return Fail(line, "options '--register', '--submit-replay' and '--online-status' go one at a time");
  if (mode != TOnlineRequest::TMode::Status && argument.empty())
    return Fail(line, std::string("option '--") + what + "' requires an argument");
  line.Online = {mode, argument};
}
void AskRegister(TCommandLine& line, const std::string& name) {
  AskOnline(line, TOnlineRequest::TMode::Register, name, "register");
}
void AskSubmit(TCommandLine& line, const std::string& file) {
  AskOnline(line, TOnlineRequest::TMode::Submit, file, "submit-replay");
}
void AskStatus(TCommandLine& line, const std::string&) { AskOnline(line, TOnlineRequest::TMode::Status, "", ""); }

// Number cannot serve here, as its nine digits and int result stop short of 4294967295. The tests
// run left to right: ten digits make at most 9999999999, which unsigned long long holds, so
// std::stoull is reached only with text it can convert. "4294967296" is then refused by value.
void ChooseSeed(TCommandLine& line, const std::string& text) {
  // Any 32-bit value, since that is what the generator takes.
  if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos ||
      std::stoull(text) > 0xffffffffull)
    return Fail(line, "option '--seed' wants a number from 0 to 4294967295, not '" + text + "'");
  line.Start.Seed = static_cast<uint32_t>(std::stoull(text));
  // The seed goes to both places because --bot-games may still follow on the line;
  // CheckCombinations later decides whether a seed fits the run.
  line.BotGames.FirstSeed = *line.Start.Seed;
}

// What only makes sense together, once every word was read.
void CheckCombinations(TCommandLine& line) {
  // Help, Version and Fail start no run, so their combinations do not matter, and an error already
  // found keeps its text.
  if (line.Action != TCommandLine::TAction::Play) return;
  const TBotGamesRequest& bot = line.BotGames;
  // One thing a run does: watching a replay, checking one, the computer's headless games and the demo
  // each take the whole run (the same option twice is one choice, and its later word wins).
  for (const std::string& mode : line.Modes)
    if (mode != line.Modes.front())
      return Fail(line, "options '--" + line.Modes.front() + "' and '--" + mode + "' do not go together");
  // Looking at the first mode is enough: the loop above has shown that all entries are equal.
  const bool headless = !line.Modes.empty() && (line.Modes.front() == "verify-replay" || line.Modes.front() == "bot-games");
  if (headless && !line.WindowChoices.empty())
    return Fail(line, "option '--" + line.WindowChoices.front() + "' does not go with '--" + line.Modes.front() +
                          "', which opens no window");
  // Tested after all words are read, so "--difficulty hard --bot-games 5" works in either order.
  if (bot.Games == 0 && bot.Tuned)
    return Fail(line, "options '--difficulty', '--special-blocks' and '--max-pieces' go with '--bot-games'");
  const bool elsewhere = !line.Modes.empty();
  // Stands before the seed's own test, so "--register NAME --seed 5" is told that the online
  // options go alone.
  if (line.Online.Mode != TOnlineRequest::TMode::None && (elsewhere || line.Start.Seed))
    return Fail(line, "options '--register', '--submit-replay' and '--online-status' go alone");
  if (line.Start.Seed && (line.Replay.Mode != TReplayRequest::TMode::None || line.Start.Demo))
    return Fail(line, "option '--seed' goes with a game or '--bot-games', not a replay or '--demo'");
}

// The order here is the order of the help text. The size must equal the number of rows: more would
// not compile, and fewer would leave a row with a null Name, which FindLong cannot compare.
constexpr std::array<TOptionRow, 15> GameRows = {{
    {"help", 'h', nullptr, "show this help and leave", AskHelp},
    {"version", 'V', nullptr, "show the version and leave", AskVersion},
    {"fullscreen", 0, nullptr, "play in full screen this time", ChooseFullScreen},
    {"windowed", 0, nullptr, "play in a window this time", ChooseWindow},
    {"demo", 0, nullptr, "start with a computer demo game (any key ends it)", AskDemo},
    {"replay", 0, "FILE", "watch a recorded game", AskWatch},
    {"verify-replay", 0, "FILE", "check a recorded game's figures without a window", AskVerify},
    {"bot-games", 0, "N", "the computer plays N games, without a window", AskBotGames},
    {"difficulty", 0, "LEVEL", "its games' level: easy, medium, hard or classic", ChooseBotDifficulty},
    {"special-blocks", 0, nullptr, "its games deal special blocks", ChooseSpecialBlocks},
    {"max-pieces", 0, "N", "its games end after N pieces (1000 unless set)", ChooseMaxPieces},
    {"seed", 0, "N", "start from seed N: the same pieces (never ranked)", ChooseSeed},
    {"register", 0, "NAME", "register NAME with the score server", AskRegister},
    {"submit-replay", 0, "FILE", "send a ranked game's replay to the server", AskSubmit},
    {"online-status", 0, nullptr, "show the score server, name and outbox", AskStatus},
}};

// Only the full name matches: "--full" does not stand for "--fullscreen", unlike the abbreviations
// GNU getopt_long accepts. If two rows shared a name, the first would win.
const TOptionRow* FindLong(std::span<const TOptionRow> table, const std::string& name) {
  for (const TOptionRow& row : table)
    if (name == row.Name) return &row;
  return nullptr;
}

// Rows without a short form hold 0 in Short; the test against 0 keeps a zero character in a word
// from matching them.
const TOptionRow* FindShort(std::span<const TOptionRow> table, char name) {
  for (const TOptionRow& row : table)
    if (row.Short != 0 && row.Short == name) return &row;
  return nullptr;
}

// Reads the word at words[i] (which starts with "--" and is more than that); may take the next word
// as the argument, moving i past it.
void ReadLong(TCommandLine& line, std::span<const TOptionRow> table, const std::vector<std::string>& words,
              size_t& i) {
  const std::string& word = words[i];
  const size_t equals = word.find('=');
  // In "--seed=7" the sign is at 6, so the name is the 4 characters from 2, "seed", and the
  // argument starts at 7. Only the first sign splits the word, so "--replay=a=b" names the file
  // "a=b".
  const std::string name = word.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
  const TOptionRow* row = FindLong(table, name);
  if (!row) return Fail(line, "unrecognized option '--" + name + "'");
  if (!row->ArgumentName) {
    if (equals != std::string::npos) return Fail(line, "option '--" + name + "' doesn't allow an argument");
    return row->Apply(line, "");
  }
  // What follows the sign may be empty, and it is passed on as it is; refusing an empty argument
  // is the handler's task.
  if (equals != std::string::npos) return row->Apply(line, word.substr(equals + 1));
  if (i + 1 >= words.size()) return Fail(line, "option '--" + name + "' requires an argument");
  // The next word is taken whatever it looks like: "--replay --help" asks for a file called
  // "--help". Moving i keeps the caller's loop from reading that word again as an option.
  row->Apply(line, words[++i]);
}

// Reads a word of short options such as "-h" or "-hV"; one that takes an argument takes the rest of the
// word, or the next word.
void ReadShort(TCommandLine& line, std::span<const TOptionRow> table, const std::vector<std::string>& words,
               size_t& i) {
  const std::string& word = words[i];
  // Action is checked for each letter, so "-hV" stops at help and the V is not looked at.
  for (size_t k = 1; k < word.size() && line.Action == TCommandLine::TAction::Play; ++k) {
    const TOptionRow* row = FindShort(table, word[k]);
    if (!row) return Fail(line, std::string("invalid option -- '") + word[k] + "'");
    if (!row->ArgumentName) {
      row->Apply(line, "");
      continue;
    }
    // An argument uses up the rest of the word, hence the return: its characters must not be read
    // as further options.
    if (k + 1 < word.size()) return row->Apply(line, word.substr(k + 1));
    if (i + 1 >= words.size()) return Fail(line, std::string("option requires an argument -- '") + word[k] + "'");
    return row->Apply(line, words[++i]);
  }
}

}  // namespace

std::span<const TOptionRow> GameOptions() { return GameRows; }

TCommandLine ParseCommandLine(const std::vector<std::string>& words, std::span<const TOptionRow> table) {
  TCommandLine line;
  bool optionsEnded = false;
  for (size_t i = 0; i < words.size() && line.Action == TCommandLine::TAction::Play; ++i) {
    const std::string& word = words[i];
    // This test has to come before the "--" prefix test, as ReadLong expects a name after the
    // dashes. A lone "-" and an empty word fall through to the last branch and are errors, as is
    // every word after "--".
    if (!optionsEnded && word == "--")
      optionsEnded = true;
    else if (!optionsEnded && word.starts_with("--"))
      ReadLong(line, table, words, i);
    else if (!optionsEnded && word.size() > 1 && word[0] == '-')
      ReadShort(line, table, words, i);
    else
      Fail(line, "unexpected argument '" + word + "'");
  }
  // Runs whatever the outcome, but does nothing unless Action is still Play.
  CheckCombinations(line);
  return line;
}

std::string HelpText(std::span<const TOptionRow> table) {
  std::string text = std::string("Usage: ") + ProgramName + " [OPTION]...\n" +
                     "A falling-block colour puzzle with chain reactions.\n\nOptions:\n";
  for (const TOptionRow& row : table) {
    // Four spaces stand in for "-h, ", so the long names line up whether or not a row has a
    // letter.
    std::string names = row.Short ? std::string("-") + row.Short + ", --" : std::string("    --");
    names += row.Name;
    if (row.ArgumentName) names += std::string("=") + row.ArgumentName;
    text += "  " + names;
    // Pads the names to 26 characters: "-h, --help" has 10 and gets 16 spaces. Names of 26 or more
    // get two spaces, which also keeps the subtraction, done in size_t, from wrapping round.
    text += names.size() < 26 ? std::string(26 - names.size(), ' ') : std::string("  ");
    text += std::string(row.Help) + "\n";
  }
  // Fixed text, not built from the table or the settings. The "medium" named here repeats the
  // default in TBotGamesRequest, so a change there has to be made here by hand.
  text +=
      "Full screen or window holds for this run only: the configuration file keeps its\n"
      "own setting, and F10 still switches while playing.\n"
      "A replay plays at its real pace: P pauses, Space runs it four times as fast,\n"
      "Esc leaves. --verify-replay prints the score, rows and colour progress and\n"
      "exits with 0 when they equal the recorded ones, 1 when they differ, 2 when the\n"
      "file cannot be read. A replay file plays the same on any machine with this\n"
      "version.\n"
      "--bot-games plays the games headless, as fast as the machine allows, each\n"
      "from its own starting state (medium unless --difficulty says otherwise), and\n"
      "prints one line a game (score, pieces, rows, colour progress, the median\n"
      "thinking time per piece) and last the medians of all games: \"median score S\n"
      "pieces P rows R think-ms T\". A game still going after --max-pieces pieces\n"
      "is aborted and marked \"(capped)\"; its score is what it had then.\n"
      "Online play is off until [Online] Server= names a score server (https://, or\n"
      "http:// on 127.0.0.1 or [::1] only). --submit-replay exits with 0 when the run\n"
      "is ranked, 1 when the server refused it, 2 when it was not read or not sent.\n"
      "\n"
      "Keys (the defaults):\n"
      "  Left, Right (H, L, keypad 4, 6)  slide the piece\n"
      "  Up (K, keypad 8)                 rotate clockwise\n"
      "  Down (J, keypad 2)               fast fall\n"
      "  Space                            spend a save: clears the stack's top row\n"
      "  F1                               help (in a game: the announcements again)\n"
      "  F2                               new game\n"
      "  F3                               configuration\n"
      "  F4                               abort the game\n"
      "  F5                               high scores\n"
      "  F10                              full screen or window\n"
      "  +, - (main keyboard or keypad)   window larger or smaller by half steps\n"
      "  P                                pause\n"
      "  S, M                             sound, music on or off\n"
      "  F                                frame rate\n"
      "  F6                               watch the last game again (idle screen)\n"
      "  F7                               the computer plays a demo (idle screen)\n"
      "  Esc                              leave (the high scores are saved)\n"
      "A joystick or game controller steers the piece too. Drag the window anywhere on\n"
      "the picture to move it.\n"
      "\n"
      "Files:\n"
      "  glintfall.ini  the configuration, beside the program (the window's zoom is\n"
      "                 [Window] Zoom=, 1, 1.5, 2, ...); when the program's\n"
      "                 folder cannot be written, in the folder\n"
      "                 $XDG_DATA_HOME/glintfall/Glintfall/ (by default\n"
      "                 ~/.local/share/glintfall/Glintfall/), where the one beside\n"
      "                 the program is copied the first time\n"
      "  scores.dat     the high-score table, in the same folder as the configuration\n"
      "  replays/       every game's replay (the last 20 and the best of each\n"
      "                 difficulty), in the same folder as the configuration\n"
      "  online-token   the score server's token for the name (for you alone)\n"
      "  outbox/        ranked games not yet taken by the score server\n"
      "  Skins/, Sounds/, Music/\n"
      "                 skins, sound sets and music loops, beside the program\n";
  return text;
}

std::string VersionText() { return std::string(ProgramName) + " " + GLINTFALL_VERSION + "\n"; }

// Joins the pieces into one sentence, such as "glintfall: unrecognized option '--x'. Try
// 'glintfall --help' for more information."
std::string FailureText(const TCommandLine& line) {
  return std::string(ProgramName) + ": " + line.Error + ". Try '" + ProgramName +
         " --help' for more information.\n";
}
