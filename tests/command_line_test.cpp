// The command line: the game's options, GNU forms of options with an argument, the end of the options,
// the errors, and the help, version and failure texts.
#include "command_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

using TAction = TCommandLine::TAction;

// A row gives the words as they follow the program's name, and the three results the parser must
// return for them. FullScreen has three states: nullopt means no window option was read, which is
// not the same as false, where a window was asked for.
struct TGameCase {
  std::vector<std::string> Words;
  TAction Action;
  std::optional<bool> FullScreen;
  std::string Error;
};

// GoogleTest prints a failing row's parameter through this operator, and finds it because it
// stands in the same namespace as the type. The brackets keep an empty word visible: {""} prints
// [], while {} prints nothing.
std::ostream& operator<<(std::ostream& out, const TGameCase& c) {
  for (const std::string& w : c.Words) out << '[' << w << ']';
  return out;
}

class CommandLineOfTheGame : public ::testing::TestWithParam<TGameCase> {};

// The three results are compared on success and failure alike. A run that succeeds must therefore
// leave Error empty, and one that fails keeps what was read before the bad word: "--fullscreen -x"
// fails at 'x' with FullScreen already true.
TEST_P(CommandLineOfTheGame, ChoosesWhatTheWordsSay) {
  const TGameCase& c = GetParam();
  const TCommandLine line = ParseCommandLine(c.Words);
  EXPECT_EQ(line.Action, c.Action);
  EXPECT_EQ(line.Start.FullScreen, c.FullScreen);
  EXPECT_EQ(line.Error, c.Error);
}

// Short options are read letter by letter, so order matters inside one word: "-hx" asks for help
// before x is reached, while "-xh" fails at x. For the same reason "-fullscreen" fails at its 'f'
// rather than as an unknown long name. "--=x" is an option with an empty name, hence the error
// quoting '--', and is not the bare "--" that ends the options.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineOfTheGame,
    ::testing::Values(
        TGameCase{{}, TAction::Play, std::nullopt, ""},
        TGameCase{{"--fullscreen"}, TAction::Play, true, ""},
        TGameCase{{"--windowed"}, TAction::Play, false, ""},
        TGameCase{{"--fullscreen", "--windowed"}, TAction::Play, false, ""},
        TGameCase{{"--windowed", "--fullscreen"}, TAction::Play, true, ""},
        TGameCase{{"--windowed", "--"}, TAction::Play, false, ""},
        TGameCase{{"--help"}, TAction::Help, std::nullopt, ""},
        TGameCase{{"-h"}, TAction::Help, std::nullopt, ""},
        TGameCase{{"--version"}, TAction::Version, std::nullopt, ""},
        TGameCase{{"-V"}, TAction::Version, std::nullopt, ""},
        // The first word that ends the run decides; what follows is not read.
        TGameCase{{"--help", "--bogus"}, TAction::Help, std::nullopt, ""},
        TGameCase{{"-hx"}, TAction::Help, std::nullopt, ""},
        TGameCase{{"--version", "--help"}, TAction::Version, std::nullopt, ""},
        TGameCase{{"--bogus", "--help"}, TAction::Fail, std::nullopt, "unrecognized option '--bogus'"},
        TGameCase{{"--fullscreen", "-x"}, TAction::Fail, true, "invalid option -- 'x'"},
        TGameCase{{"-xh"}, TAction::Fail, std::nullopt, "invalid option -- 'x'"},
        // No abbreviations and no other spelling: a typo must not pick an option by chance.
        TGameCase{{"--full"}, TAction::Fail, std::nullopt, "unrecognized option '--full'"},
        TGameCase{{"--Fullscreen"}, TAction::Fail, std::nullopt, "unrecognized option '--Fullscreen'"},
        TGameCase{{"-fullscreen"}, TAction::Fail, std::nullopt, "invalid option -- 'f'"},
        TGameCase{{"--fullscreen=yes"}, TAction::Fail, std::nullopt, "option '--fullscreen' doesn't allow an argument"},
        TGameCase{{"--help=all"}, TAction::Fail, std::nullopt, "option '--help' doesn't allow an argument"},
        TGameCase{{"--=x"}, TAction::Fail, std::nullopt, "unrecognized option '--'"},
        // The game takes no file or other word, before or after "--".
        TGameCase{{"scores.dat"}, TAction::Fail, std::nullopt, "unexpected argument 'scores.dat'"},
        TGameCase{{"-"}, TAction::Fail, std::nullopt, "unexpected argument '-'"},
        TGameCase{{"--", "--help"}, TAction::Fail, std::nullopt, "unexpected argument '--help'"},
        TGameCase{{""}, TAction::Fail, std::nullopt, "unexpected argument ''"}));

// A table with an option that takes an argument, as a later option of the game will.
std::vector<std::string> Taken;
// Records the argument and leaves the command line alone, so Action keeps the value it had.
// Whatever the handlers of this table collect goes into the one vector Taken, in the order in
// which they are called.
void Take(TCommandLine&, const std::string& argument) { Taken.push_back(argument); }
// Changes Action so that a word wrongly read as this option is noticed: in the row "--load --help"
// the second word is an argument, and Action must still be Play.
void AskHelpToo(TCommandLine& line, const std::string&) { line.Action = TAction::Help; }
const TOptionRow ArgumentRows[] = {
    {"load", 'l', "FILE", "load FILE", Take},
    {"quiet", 'q', nullptr, "say less", [](TCommandLine&, const std::string&) { Taken.push_back("(quiet)"); }},
    {"help", 'h', nullptr, "help", AskHelpToo},
};

struct TArgumentCase {
  std::vector<std::string> Words;
  // Has the same name as the vector the handlers fill. In the test c.Taken is what the row
  // expects, and plain Taken is what was recorded.
  std::vector<std::string> Taken;
  std::string Error;
};

std::ostream& operator<<(std::ostream& out, const TArgumentCase& c) {
  for (const std::string& w : c.Words) out << '[' << w << ']';
  return out;
}

class CommandLineArgument : public ::testing::TestWithParam<TArgumentCase> {};

TEST_P(CommandLineArgument, ReachesItsOptionInEveryGnuForm) {
  const TArgumentCase& c = GetParam();
  // The vector outlives a single case, so without this the arguments of the case before would
  // stand in front of the new ones.
  Taken.clear();
  const TCommandLine line = ParseCommandLine(c.Words, ArgumentRows);
  EXPECT_EQ(Taken, c.Taken);
  EXPECT_EQ(line.Error, c.Error);
  // The expected action follows from the error text: no error means Play, any error means Fail. A
  // row that should end in Help would not fit this table.
  EXPECT_EQ(line.Action, c.Error.empty() ? TAction::Play : TAction::Fail);
}

// In "-qla.rec" q takes no argument and records "(quiet)", then l takes the rest of the word,
// "a.rec". A long option is split at its first '=', so "--load=x=y" passes on "x=y". "--load=" has
// an argument, an empty one, whereas "--load" as the last word has none and fails. Handlers run as
// the words are read: "-q -l" fails, yet "(quiet)" has been recorded.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineArgument,
    ::testing::Values(
        TArgumentCase{{"--load", "a.rec"}, {"a.rec"}, ""},
        TArgumentCase{{"--load=a.rec"}, {"a.rec"}, ""},
        TArgumentCase{{"--load=x=y"}, {"x=y"}, ""},
        TArgumentCase{{"--load="}, {""}, ""},
        TArgumentCase{{"-l", "a.rec"}, {"a.rec"}, ""},
        TArgumentCase{{"-la.rec"}, {"a.rec"}, ""},
        TArgumentCase{{"-qla.rec"}, {"(quiet)", "a.rec"}, ""},
        TArgumentCase{{"-ql", "a.rec", "-q"}, {"(quiet)", "a.rec", "(quiet)"}, ""},
        // The word after the option is its argument whatever it looks like.
        TArgumentCase{{"--load", "--help"}, {"--help"}, ""},
        TArgumentCase{{"--load", "-"}, {"-"}, ""},
        TArgumentCase{{"--load", "a", "--load", "b"}, {"a", "b"}, ""},
        TArgumentCase{{"--load"}, {}, "option '--load' requires an argument"},
        TArgumentCase{{"-q", "-l"}, {"(quiet)"}, "option requires an argument -- 'l'"},
        TArgumentCase{{"--", "--load", "a"}, {}, "unexpected argument '--load'"},
        TArgumentCase{{"--load", "a", "b"}, {"a"}, "unexpected argument 'b'"}));

struct TReplayCase {
  std::vector<std::string> Words;
  TReplayRequest::TMode Mode;
  std::string File;
  std::string Error;
};

std::ostream& operator<<(std::ostream& out, const TReplayCase& c) {
  for (const std::string& w : c.Words) out << '[' << w << ']';
  return out;
}

class CommandLineReplay : public ::testing::TestWithParam<TReplayCase> {};

// Mode and File are compared for failing rows too. "--replay a b" fails at b but keeps Watch and
// "a", because the option was applied before the stray word was met.
TEST_P(CommandLineReplay, NamesTheFileToWatchOrVerify) {
  const TReplayCase& c = GetParam();
  const TCommandLine line = ParseCommandLine(c.Words);
  EXPECT_EQ(line.Replay.Mode, c.Mode);
  EXPECT_EQ(line.Replay.File, c.File);
  EXPECT_EQ(line.Error, c.Error);
  EXPECT_EQ(line.Action, c.Error.empty() ? TAction::Play : TAction::Fail);
}

using TMode = TReplayRequest::TMode;
// When the option is repeated the later file wins. A name with a space stays whole, since words
// arrive already split. "--replay=" passes the general check for an argument but is refused for
// being empty, with a message of its own and Mode still None.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineReplay,
    ::testing::Values(
        TReplayCase{{}, TMode::None, "", ""},
        TReplayCase{{"--replay", "a.gfreplay"}, TMode::Watch, "a.gfreplay", ""},
        TReplayCase{{"--verify-replay=b c.gfreplay"}, TMode::Verify, "b c.gfreplay", ""},
        TReplayCase{{"--replay", "a", "--replay", "b"}, TMode::Watch, "b", ""},
        TReplayCase{{"--windowed", "--replay", "a", "--fullscreen"}, TMode::Watch, "a", ""},
        TReplayCase{{"--replay="}, TMode::None, "", "option '--replay' requires a file name"},
        TReplayCase{{"--verify-replay"}, TMode::None, "", "option '--verify-replay' requires an argument"},
        TReplayCase{{"--replay", "a", "b"}, TMode::Watch, "a", "unexpected argument 'b'"}));

struct TBotCase {
  std::vector<std::string> Words;
  // Difficulty is a number here and a word on the command line: in the rows below classic gives 0,
  // easy 1 and hard 3. Without the option it is 2, and Games is 0 when no computer games are asked
  // for.
  int Games, Difficulty;
  bool Special;
  int MaxPieces;
  std::string Error;
};

std::ostream& operator<<(std::ostream& out, const TBotCase& c) {
  for (const std::string& w : c.Words) out << '[' << w << ']';
  return out;
}

class CommandLineBotGames : public ::testing::TestWithParam<TBotCase> {};

TEST_P(CommandLineBotGames, AsksForComputerGamesOfTheLevelAndLength) {
  const TBotCase& c = GetParam();
  const TCommandLine line = ParseCommandLine(c.Words);
  EXPECT_EQ(line.Error, c.Error);
  EXPECT_EQ(line.Action, c.Error.empty() ? TAction::Play : TAction::Fail);
  // After an error the settings are not compared, so the numbers in failing rows merely fill the
  // fields and say nothing about what the parser leaves there.
  if (!c.Error.empty()) return;
  EXPECT_EQ(line.BotGames.Games, c.Games);
  EXPECT_EQ(line.BotGames.Difficulty, c.Difficulty);
  EXPECT_EQ(line.BotGames.SpecialBlocks, c.Special);
  EXPECT_EQ(line.BotGames.MaxPieces, c.MaxPieces);
}

// The level may come before the games, as in "--difficulty=hard --bot-games 1", so whether the
// options belong together can be judged only after the last word. 9999999999 does not fit a 32-bit
// int and must be refused, not wrapped into some valid count. The messages quote the word as
// typed, and level names are matched with their case, so "Expert" keeps its capital.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineBotGames,
    ::testing::Values(
        TBotCase{{}, 0, 2, false, 1000, ""},
        TBotCase{{"--bot-games", "20"}, 20, 2, false, 1000, ""},
        TBotCase{{"--bot-games=3", "--difficulty", "easy"}, 3, 1, false, 1000, ""},
        TBotCase{{"--difficulty=hard", "--bot-games", "1", "--special-blocks"}, 1, 3, true, 1000, ""},
        TBotCase{{"--bot-games", "5", "--difficulty", "classic", "--max-pieces", "300"}, 5, 0, false, 300, ""},
        TBotCase{{"--bot-games", "5", "--difficulty", "medium", "--difficulty", "easy"}, 5, 1, false, 1000, ""},
        TBotCase{{"--bot-games", "0"}, 0, 2, false, 1000,
                 "option '--bot-games' wants a number of games from 1 to 100000, not '0'"},
        TBotCase{{"--bot-games", "-3"}, 0, 2, false, 1000,
                 "option '--bot-games' wants a number of games from 1 to 100000, not '-3'"},
        TBotCase{{"--bot-games=ten"}, 0, 2, false, 1000,
                 "option '--bot-games' wants a number of games from 1 to 100000, not 'ten'"},
        TBotCase{{"--bot-games", "9999999999"}, 0, 2, false, 1000,
                 "option '--bot-games' wants a number of games from 1 to 100000, not '9999999999'"},
        TBotCase{{"--bot-games", "2", "--difficulty", "Expert"}, 0, 2, false, 1000,
                 "option '--difficulty' wants easy, medium, hard or classic, not 'Expert'"},
        TBotCase{{"--bot-games", "2", "--max-pieces", "0"}, 0, 2, false, 1000,
                 "option '--max-pieces' wants a number of pieces from 1 to 100000000, not '0'"},
        // Their level and length mean nothing without the games themselves.
        TBotCase{{"--difficulty", "easy"}, 0, 2, false, 1000,
                 "options '--difficulty', '--special-blocks' and '--max-pieces' go with '--bot-games'"},
        TBotCase{{"--special-blocks"}, 0, 2, false, 1000,
                 "options '--difficulty', '--special-blocks' and '--max-pieces' go with '--bot-games'"},
        TBotCase{{"--bot-games", "2", "--verify-replay", "a.gfreplay"}, 0, 2, false, 1000,
                 "options '--bot-games' and '--verify-replay' do not go together"},
        TBotCase{{"--bot-games", "2", "--special-blocks=yes"}, 0, 2, false, 1000,
                 "option '--special-blocks' doesn't allow an argument"}));

TEST(CommandLineHelp, ListsEveryOptionWithItsHelpTheKeysAndTheFiles) {
  const std::string help = HelpText();
  EXPECT_TRUE(help.starts_with("Usage: glintfall [OPTION]...\n")) << help;
  // Walks the game's own table, so an option added there is checked without a change here.
  for (const TOptionRow& row : GameOptions()) {
    // Builds the text to look for: "--load=FILE" for a row with an argument, "--quiet " for one
    // without. The space marks the end of the name, so a longer option that begins with the same
    // letters cannot pass for it.
    const std::string shown = std::string("--") + row.Name + (row.ArgumentName ? std::string("=") + row.ArgumentName : " ");
    EXPECT_NE(help.find(shown), std::string::npos) << row.Name;
    EXPECT_NE(help.find(row.Help), std::string::npos) << row.Name;
    // A row whose Short is zero has no one-letter form, and its line is not searched for one.
    if (row.Short) EXPECT_NE(help.find(std::string("-") + row.Short + ", --" + row.Name), std::string::npos);
  }
  for (const char* word :
       {"F10", "+, - (main keyboard or keypad)", "[Window] Zoom=", "Space", "Esc", "glintfall.ini", "scores.dat", ".local/share/glintfall/Glintfall/", "replays/"})
    EXPECT_NE(help.find(word), std::string::npos) << word;
}

// Uses the small table above, so the layout is tested apart from the options the game happens to
// have.
TEST(CommandLineHelp, ShowsTheArgumentOfAnOptionThatTakesOne) {
  const std::string help = HelpText(ArgumentRows);
  EXPECT_NE(help.find("-l, --load=FILE"), std::string::npos) << help;
  EXPECT_NE(help.find("-q, --quiet "), std::string::npos) << help;
}

TEST(CommandLineHelp, EveryLineFitsATerminal) {
  const std::string help = HelpText();
  size_t start = 0;
  while (start < help.size()) {
    const size_t end = help.find('\n', start);
    // This has to stop the test, not just report. If no new line were found, end would be npos,
    // start = end + 1 would wrap round to 0, and the loop would begin again without end.
    ASSERT_NE(end, std::string::npos) << "the text must end with a new line";
    // The length leaves out the new line itself and is counted in bytes.
    EXPECT_LE(end - start, 79u) << help.substr(start, end - start);
    start = end + 1;
  }
}

TEST(CommandLineVersion, IsTheProgramsNameAndVersionOnOneLine) {
  const std::string text = VersionText();
  int major = -1, minor = -1, patch = -1;
  // sscanf reports how many numbers it read and does not object to text after them. With fewer
  // than three, the comparison below would be made with a leftover -1, so the test stops here.
  ASSERT_EQ(std::sscanf(text.c_str(), "glintfall %d.%d.%d", &major, &minor, &patch), 3) << text;
  // Putting the text together again from the numbers catches what sscanf lets through: words after
  // the version, a missing new line, or a leading zero, as 1.02.3 would come back as 1.2.3.
  EXPECT_EQ(text, "glintfall " + std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch) + "\n");
}

// The parser's Error has neither the program's name nor a full stop. FailureText adds both, with
// the hint and the new line.
TEST(CommandLineFailure, IsOneLineNamingTheWordAndWhereHelpIs) {
  const TCommandLine line = ParseCommandLine({"--bogus"});
  ASSERT_EQ(line.Action, TAction::Fail);
  EXPECT_EQ(FailureText(line),
            "glintfall: unrecognized option '--bogus'. Try 'glintfall --help' for more information.\n");
}

}  // namespace

// --demo opens the window with the computer playing; it makes no sense with a recorded game or headless
// games, which open no game of the player's.
TEST(CommandLineDemo, StartsWithTheComputerPlayingAndGoesWithNothingHeadless) {
  EXPECT_TRUE(ParseCommandLine({"--demo"}).Start.Demo);
  EXPECT_TRUE(ParseCommandLine({"--demo", "--fullscreen"}).Start.Demo);
  EXPECT_FALSE(ParseCommandLine({}).Start.Demo);
  for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
           {"--demo", "--replay", "a.gfreplay"}, {"--bot-games", "3", "--demo"}}) {
    const TCommandLine line = ParseCommandLine(words);
    EXPECT_EQ(line.Action, TAction::Fail) << words.front();
    // Looks for the shared end of the message; the next test compares the whole text for such
    // pairs.
    EXPECT_NE(line.Error.find("do not go together"), std::string::npos) << line.Error;
  }
}

// Every pair of options that each take the whole run is refused, in either order, naming both as given;
// and the window's options are refused beside a run that opens none.
TEST(CommandLineModes, NoTwoThingsToDoAtOnce) {
  // The first word of an entry is the option the error must name; a second word, where there is
  // one, is its argument.
  const std::vector<std::vector<std::string>> modes = {
      {"--replay", "a.gfreplay"}, {"--verify-replay", "b.gfreplay"}, {"--bot-games", "2"}, {"--demo"}};
  for (size_t i = 0; i < modes.size(); ++i)
    for (size_t j = 0; j < modes.size(); ++j) {
      // An option given twice does not clash with itself, so equal indexes are skipped. The four
      // modes leave 12 ordered pairs.
      if (i == j) continue;
      std::vector<std::string> words = modes[i];
      words.insert(words.end(), modes[j].begin(), modes[j].end());
      const TCommandLine line = ParseCommandLine(words);
      EXPECT_EQ(line.Action, TAction::Fail) << words[0] << " " << modes[j][0];
      // The names come in the order typed: "--replay a.gfreplay --demo" names '--replay' first,
      // and the reverse order names '--demo' first.
      EXPECT_EQ(line.Error, "options '" + modes[i][0] + "' and '" + modes[j][0] + "' do not go together");
    }
  // The last row repeats '--replay' after the clash. The error must still name the two options in
  // the order they first appeared, whatever a later repeat sets.
  const struct {
    std::vector<std::string> Words;
    std::string Error;
  } cases[] = {
      {{"--verify-replay", "a", "--fullscreen"}, "option '--fullscreen' does not go with '--verify-replay', which opens no window"},
      {{"--windowed", "--bot-games", "2"}, "option '--windowed' does not go with '--bot-games', which opens no window"},
      {{"--replay", "a", "--verify-replay", "b", "--replay", "c"}, "options '--replay' and '--verify-replay' do not go together"},
  };
  for (const auto& c : cases) {
    const TCommandLine line = ParseCommandLine(c.Words);
    EXPECT_EQ(line.Action, TAction::Fail) << c.Error;
    EXPECT_EQ(line.Error, c.Error);
  }
  // The other side of the rule: a repeated '--demo' is accepted, and so is a window option beside
  // it, as a demo does open a window.
  EXPECT_EQ(ParseCommandLine({"--demo", "--demo", "--windowed"}).Action, TAction::Play);
}
