// The command table: defaults, names, the one-key-one-command rule and the lenient file sections.
#include "controls/command_table.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>

#include "platform/files.h"
#include "platform/ini_file.h"
#include "support/support.h"

namespace {

// Checks the command table in memory and through an ini file. The plain tests query the default
// table and the name, character and conflict lookups. The fixture tests put text or a table into a
// temporary file, parse it with a fresh TIniFile and compare the result by value. A binding has
// three key slots, where 0 means empty, and one button, where NoButton means none.
constexpr TKeyCode VkLeft = 0x25, VkUp = 0x26, VkKp4 = 0x64, VkSpace = 0x20;

// Path is built from Folder, so Folder has to stay declared first. No separator is added between
// them, so the folder string must bring its own.
struct CommandTableFile : ::testing::Test {
  std::string Folder = MakeTempFolder();
  std::string Path = Folder + "glintfall.ini";
  void TearDown() override { RemoveTree(Folder); }
  // Binary mode keeps \r\n and \n exactly as given. The temporary stream closes at the end of the
  // statement, so the text is on disk before the next TIniFile opens it, and each call replaces
  // the old content.
  void Write(const std::string& text) { std::ofstream(Path, std::ios::binary) << text; }
  std::string Read() const {
    std::ifstream in(Path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

TEST(CommandTable, DefaultsAreTodaysKeysAndTheControllerLayout) {
  const TCommandTable t = TCommandTable::Defaults();
  struct TCase {
    TKeyCode Key;
    TCommand Command;
  };
  const TCase cases[] = {{'H', TCommand::SlideLeft}, {VkLeft, TCommand::SlideLeft}, {VkKp4, TCommand::SlideLeft},
                         {'L', TCommand::SlideRight}, {'K', TCommand::Rotate},      {VkUp, TCommand::Rotate},
                         {'J', TCommand::FastFall},   {VkSpace, TCommand::SpendSave}, {'P', TCommand::Pause},
                         {'S', TCommand::Sound},      {'M', TCommand::Music},       {'F', TCommand::FrameRate}};
  for (const TCase& c : cases) EXPECT_EQ(t.CommandForKey(c.Key), c.Command) << KeyName(c.Key);
  EXPECT_FALSE(t.CommandForKey('Q'));
  EXPECT_EQ(t.CommandForButton(0), TCommand::Rotate);     // A
  EXPECT_EQ(t.CommandForButton(1), TCommand::SpendSave);  // B
  EXPECT_EQ(t.CommandForButton(6), TCommand::Pause);      // Start
  EXPECT_FALSE(t.CommandForButton(2));
}

TEST(CommandTable, NamesGoBothWays) {
  // Starts at 1 because 0 marks an empty slot. Codes without a name are skipped. The round trip
  // also proves that names are unique: a second key with the same name would come back as the
  // other code.
  for (TKeyCode key = 1; key < 0x100; ++key) {
    const std::string name = KeyName(key);
    if (name.empty()) continue;
    EXPECT_EQ(KeyFromName(name), key) << name;
    EXPECT_LE(KeyShortName(key).size(), 5u) << name;
  }
  // Key names are matched without regard to case, so a lower-case q still gives the code of 'Q'.
  EXPECT_EQ(KeyFromName("keypad 4"), VkKp4);
  EXPECT_EQ(KeyFromName("q"), TKeyCode{'Q'});
  EXPECT_FALSE(KeyFromName("Hyper"));
  EXPECT_FALSE(KeyFromName(""));
  for (TButtonCode b = 0; b < ButtonCount; ++b) EXPECT_EQ(ButtonFromName(ButtonName(b)), b);
}

// What a game's recording and the game form receive for a one-shot command is a character; it must
// lead back to that command and to no other, whatever its case, and the steering commands have none.
TEST(CommandTable, TypedCharactersLeadBackToTheirCommand) {
  for (int i = 0; i < CommandCount; ++i) {
    const TCommand c = static_cast<TCommand>(i);
    const char typed = CommandChar(c);
    // A command without a typed character reports 0, which is why 0 itself must not lead to a
    // command in the loop below.
    if (typed == 0) continue;
    EXPECT_EQ(CommandFromChar(typed), c) << CommandName(c);
    EXPECT_EQ(CommandFromChar(static_cast<char>(std::toupper(typed))), c) << CommandName(c);
  }
  // H and K are bound keys, but their commands steer, so the characters lead nowhere. Failures
  // print the number because some of these are control characters.
  for (char other : {'\0', 'h', 'K', 'q', '\x1b', '\r'}) EXPECT_FALSE(CommandFromChar(other)) << int(other);
}

TEST(CommandTable, AKeyBelongsToOneCommandAndTheGameKeepsItsOwn) {
  const TCommandTable t = TCommandTable::Defaults();
  struct TCase {
    TCommand Command;
    TKeyCode Key;
    bool Reserved;
    // Names the other command that holds the key. It stays empty when the key is free, reserved or
    // already on the command being edited.
    std::optional<TCommand> TakenBy;
  };
  // F1 to F10 are the codes 0x70 to 0x79, so the rows test both ends of the reserved range and
  // 0x7A just past it.
  const TCase cases[] = {
      {TCommand::Pause, 'Q', false, std::nullopt},
      {TCommand::Pause, 'P', false, std::nullopt},  // its own key again
      {TCommand::Pause, 'H', false, TCommand::SlideLeft},
      {TCommand::Rotate, VkSpace, false, TCommand::SpendSave},
      {TCommand::Pause, 0x70, true, std::nullopt},  // F1
      {TCommand::Pause, 0x79, true, std::nullopt},  // F10
      {TCommand::Pause, 0x7A, false, std::nullopt}, // F11 is free
      {TCommand::Pause, 0x1B, true, std::nullopt},  // Escape
      {TCommand::Pause, 0x09, true, std::nullopt},  // Tab
      {TCommand::Pause, 0x0D, true, std::nullopt},  // Enter
  };
  for (const TCase& c : cases) {
    const TBindCheck check = CheckKey(t, c.Command, c.Key);
    EXPECT_EQ(check.Reserved, c.Reserved) << KeyName(c.Key);
    EXPECT_EQ(check.TakenBy, c.TakenBy) << KeyName(c.Key);
    // Either obstacle alone is enough to refuse. H for Pause is not reserved but is held by
    // SlideLeft, so Ok() is false.
    EXPECT_EQ(check.Ok(), !c.Reserved && !c.TakenBy) << KeyName(c.Key);
  }
  EXPECT_EQ(CheckButton(t, TCommand::Pause, 0).TakenBy, TCommand::Rotate);
  EXPECT_TRUE(CheckButton(t, TCommand::Pause, 11).Reserved);  // the pad steers
  EXPECT_TRUE(CheckButton(t, TCommand::Pause, 3).Ok());
}

TEST_F(CommandTableFile, NoSectionsGiveTheDefaultsAndWritingNothingCreatesNoFile) {
  const TIniFile ini(Path);
  EXPECT_EQ(ReadCommandTable(ini), TCommandTable::Defaults());
  EXPECT_EQ(ReadVolume(ini), (TVolume{100, 100}));
  // Reading must have no side effect on disk: opening and querying a missing file leaves it
  // missing.
  EXPECT_FALSE(FileExists(Path));
}

TEST_F(CommandTableFile, ATableComesBackFromTheFileAndOtherLinesStayByteForByte) {
  // Ends with a line break, so the sections added later start on a line of their own and this text
  // can be compared as an untouched prefix.
  const std::string before = "; the player's own notes\r\n[Display]\r\nSkin=Retro\r\n\r\n[GamePlay]\r\nDifficulty=hard\r\n";
  Write(before);
  TCommandTable t = TCommandTable::Defaults();
  // H leaves this row because Pause takes it below. With H in both rows the file would break the
  // one-key rule and could not read back as the same table.
  t.Binding(TCommand::SlideLeft).Keys = {'A', VkKp4, 0};
  t.Binding(TCommand::Pause).Keys = {'H', 0x7A, 0};  // H taken from slide left; F11
  // No keys is a choice that has to survive the round trip, not a gap to be filled with the
  // default. The same goes for NoButton below.
  t.Binding(TCommand::Music).Keys = {};
  t.Binding(TCommand::Pause).Button = 3;
  t.Binding(TCommand::Rotate).Button = NoButton;
  // Music at 0 is a valid volume and must not be mistaken for a missing value, which would read as
  // 100.
  const TVolume volume{35, 0};
  TIniFile ini(Path);
  std::string error;
  ASSERT_TRUE(WriteControls(ini, t, volume, error)) << error;
  // A new TIniFile parses the file again, so the comparison covers what reached the disk and not
  // what ini holds in memory.
  EXPECT_EQ(ReadCommandTable(TIniFile(Path)), t);
  EXPECT_EQ(ReadVolume(TIniFile(Path)), volume);
  const std::string after = Read();
  EXPECT_EQ(after.substr(0, before.size()), before);
  // Keys are written by name with a comma and a space between them, and the empty third slot
  // leaves no trace.
  EXPECT_NE(after.find("Pause=H, F11"), std::string::npos) << after;
}

TEST_F(CommandTableFile, DamagedValuesFallBackToThatCommandsDefault) {
  // Each damaged line costs only its own command its value. FrameRate has no line at all and gets
  // its default the same way.
  Write("[Controls]\n"
        "SlideLeft=Q, Left\n"         // fine
        "SlideRight=Nonsense\n"       // unknown name
        "Rotate=F1\n"                 // reserved
        "FastFall=J, J\n"             // twice
        "SpendSave=Space, X, Y, Z\n"  // more than three
        "Pause=Q\n"                   // Q already slides left
        "Sound=\n"                    // no key at all, on purpose
        "Music=M,\n"                  // a trailing comma
        "PauseButton=Turbo\n"
        "RotateButton=Pad up\n"
        "SpendSaveButton=\n"
        "[Volume]\nEffects=40\nMusic=loud\n");
  const TCommandTable t = ReadCommandTable(TIniFile(Path));
  const TCommandTable d = TCommandTable::Defaults();
  EXPECT_EQ(t.Binding(TCommand::SlideLeft).Keys, (std::array<TKeyCode, 3>{'Q', VkLeft, 0}));
  for (TCommand c : {TCommand::SlideRight, TCommand::Rotate, TCommand::FastFall, TCommand::SpendSave,
                     TCommand::Pause, TCommand::Music, TCommand::FrameRate})
    EXPECT_EQ(t.Binding(c).Keys, d.Binding(c).Keys) << CommandName(c);
  // An empty value means no keys, so all three slots are 0 and the default is not restored.
  EXPECT_EQ(t.Binding(TCommand::Sound).Keys, (std::array<TKeyCode, 3>{}));
  EXPECT_EQ(t.Binding(TCommand::Pause).Button, d.Binding(TCommand::Pause).Button);
  // Pad up is a real button name, but the pad steers, so it is refused like the unknown Turbo
  // above.
  EXPECT_EQ(t.Binding(TCommand::Rotate).Button, d.Binding(TCommand::Rotate).Button);
  EXPECT_EQ(t.Binding(TCommand::SpendSave).Button, NoButton);
  // The two volumes fall back separately: 40 is kept although the music value is unreadable.
  EXPECT_EQ(ReadVolume(TIniFile(Path)), (TVolume{40, 100}));
}

TEST_F(CommandTableFile, ADefaultKeyAnotherCommandHoldsStaysWithIt) {
  // Pause took H from slide left, whose own value is damaged: slide left keeps only what is free.
  Write("[Controls]\nPause=H\nSlideLeft=???\n");
  const TCommandTable t = ReadCommandTable(TIniFile(Path));
  EXPECT_EQ(t.CommandForKey('H'), TCommand::Pause);
  // The defaults are H, Left and keypad 4. H is gone, and the other two move forward so that the
  // empty slot comes last.
  EXPECT_EQ(t.Binding(TCommand::SlideLeft).Keys, (std::array<TKeyCode, 3>{VkLeft, VkKp4, 0}));
  // A valid value replaces the whole default row, so P is not added to the H that Pause was given.
  EXPECT_FALSE(t.CommandForKey('P'));
}

TEST_F(CommandTableFile, VolumesOutsideTheirRangeAreDamage) {
  struct TCase {
    const char* Text;
    int Expected;
  };
  // A bad number gives the default and is not clamped: -1 reads as 100, not 0. Text after the
  // digits, as in 50%, spoils the value too.
  for (const TCase& c : {TCase{"0", 0}, TCase{"100", 100}, TCase{"101", 100}, TCase{"-1", 100}, TCase{"", 100},
                         TCase{"50%", 100}}) {
    Write(std::string("[Volume]\nEffects=") + c.Text + "\nMusic=" + c.Text + "\n");
    EXPECT_EQ(ReadVolume(TIniFile(Path)), (TVolume{c.Expected, c.Expected})) << c.Text;
  }
}

TEST_F(CommandTableFile, AnUnwritableFileSaysSo) {
  // The parent folders do not exist, so the file cannot be created and the write has to fail.
  const std::string missing = Folder + "no/such/folder/glintfall.ini";
  TIniFile ini(missing);
  std::string error;
  EXPECT_FALSE(WriteControls(ini, TCommandTable::Defaults(), TVolume{}, error));
  EXPECT_NE(error.find("glintfall.ini"), std::string::npos) << error;
}

}  // namespace
