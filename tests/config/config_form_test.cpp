// Tests of the configuration dialog's model: the presets, the handlers that run only on a real change,
// filling the controls from options (out-of-range values, the skin list), and what OK and Cancel do to
// the options and to the configuration file.
#include "config/config_form.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "support/support.h"

namespace {

using TIniMap = std::map<std::string, std::string>;  // "Section/Key" -> value

// Reads the file without the game's own loader, so a mistake shared by the game's reading and
// writing cannot hide from the tests. It is strict: spaces are kept, a repeated key keeps its last
// value, and a key before any section gets a name that starts with "/".
TIniMap ParseIni(const std::string& text) {
  TIniMap keys;
  std::istringstream in(text);
  std::string line, section;
  while (std::getline(in, line)) {
    // getline removes only the line feed. A carriage return left at the end would hide the closing
    // bracket of a section and spoil every comparison of a value.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // "[GamePlay]" has 10 characters, so 8 are taken from position 1, which leaves "GamePlay".
    if (line.size() > 1 && line.front() == '[' && line.back() == ']') {
      section = line.substr(1, line.size() - 2);
      continue;
    }
    const auto eq = line.find('=');
    // The line splits at the first equals sign, so a value may contain others. "Prefill=30" under
    // [GamePlay] becomes "GamePlay/Prefill" with the value "30". A line without the sign, like the
    // comment at the top of StartFile, is dropped.
    if (eq != std::string::npos) keys[section + "/" + line.substr(0, eq)] = line.substr(eq + 1);
  }
  return keys;
}

// The keys whose value differs between two files, or that only one of them has.
std::set<std::string> ChangedKeys(const TIniMap& before, const TIniMap& after) {
  std::set<std::string> changed;
  // Finds new and altered keys. The count comes first because at() throws for a key that is not
  // there.
  for (const auto& [key, value] : after)
    if (!before.count(key) || before.at(key) != value) changed.insert(key);
  // Only removed keys are left to find; altered ones are in the set already.
  for (const auto& [key, value] : before)
    if (!after.count(key)) changed.insert(key);
  return changed;
}

// The generator starts from the same seed at each call, so whatever loading draws from it comes
// out the same, and two loads can be compared.
TGameOptions LoadedFrom(const std::string& path) {
  TGameOptions o;
  TRandom random(7);
  LoadOptions(o, path, random);
  return o;
}

// Gives each test its own folder, configuration file and scripted dialogs. GoogleTest builds a new
// fixture for each test, so the recorded messages and the count of openings start fresh. The
// folder's name must end with a separator, because the file names are simply appended to it.
class ConfigForm : public testing::Test {
protected:
  void SetUp() override {
    Folder = MakeTempFolder();
    // With an empty name the paths would be relative and the tests would write into the current
    // folder. A fatal failure here keeps the test's body from running.
    ASSERT_FALSE(Folder.empty());
    Path = Folder + "glintfall.ini";
  }
  void TearDown() override { RemoveTree(Folder); }

  // Replaces the whole file. The stream is a temporary that closes at the end of the statement, so
  // the text is on disk before anything reads it; binary mode keeps the line ends as given.
  void Put(const std::string& text) const { std::ofstream(Path, std::ios::binary) << text; }
  // A missing file reads as an empty text, so a test that cares whether the file exists has to ask
  // for that separately.
  std::string Get() const {
    std::ifstream f(Path, std::ios::binary);
    std::ostringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }
  // Also creates the Skins folder itself when needed. A test that never calls this runs without
  // one.
  void MakeSkin(const std::string& name) const { std::filesystem::create_directories(Folder + "Skins/" + name); }

  // Opens a fresh dialog on options, lets press() work its controls and answers OK or Cancel.
  bool Edit(TGameOptions& options, const std::function<void(TConfigForm&)>& press, bool ok) {
    // The form takes Path as it is at this moment, so a test that wants another file must change
    // Path before it calls Edit.
    TConfigForm form(Path, Random, Folder);
    // The handler holds press and ok by reference and both end with this call, so a dialog must be
    // opened through Edit, which installs a new handler each time.
    Dialogs.OnEditOptions = [&](TConfigForm& f) {
      if (press) press(f);
      return ok;
    };
    // Passes on the form's answer, which the tests expect to be true for OK and false for Cancel.
    return form.EditOptions(options, Dialogs);
  }

  std::string Folder, Path;
  TRandom Random{99};
  TScriptedDialogs Dialogs;
};

// A form filled with values every preset has to change: colours on, special blocks on, Hard, 30 %,
// speed 7, a skin chosen.
void FillContrary(TConfigForm& form, bool colors) {
  // The form is filled the way a real opening does it, from options, so the states that depend on
  // the colours are set as well. A chance above zero is what shows as a checked special blocks
  // box.
  TGameOptions o = LoadedFrom("");
  o.AdvancedBlocks = colors;
  o.Difficulty = 3;
  o.SpecialBlockChance = 0.05;
  o.PrefillPercent = 30;
  o.StartingSpeed = 7;
  form.FillControls(o);
  // Comes after the filling, which sets the skin box itself and would overwrite the text.
  form.cmbSkin.SetText("Retro");
}

// Colors is both the expected check mark and the expected enabled state of the two controls that
// depend on it. Prefill is the slider's position in steps of ten percent, so 5 goes with "50 %".
struct TPresetCase {
  const char* Name;
  std::function<void(TConfigForm&)> Press;
  bool Colors, Special;
  const char* Difficulty;
  int Prefill;
  const char* PrefillLabel;
};

TEST_F(ConfigForm, PresetsSetTheirControlsAndLeaveTheRest) {
  const TPresetCase cases[] = {
      {"Normal", [](TConfigForm& f) { f.btnNormal.Click(); }, true, true, "Medium", 0, "0 %"},
      {"Vantor A", [](TConfigForm& f) { f.btnVantorA.Click(); }, false, false, "Hard", 0, "0 %"},
      {"Vantor B", [](TConfigForm& f) { f.btnVantorB.Click(); }, false, false, "Hard", 5, "50 %"},
  };
  // Each preset runs from both styles, on a new form every time, so no result can come from the
  // preset before it.
  for (const TPresetCase& c : cases)
    for (bool colorsBefore : {true, false}) {
      TConfigForm form(Path, Random, Folder);
      FillContrary(form, colorsBefore);
      c.Press(form);
      const std::string at = std::string(c.Name) + (colorsBefore ? " from Normal" : " from Vantor");
      EXPECT_EQ(form.chkColors.Checked(), c.Colors) << at;
      EXPECT_EQ(form.chkSpecialBlocks.Checked(), c.Special) << at;
      EXPECT_EQ(form.chkSpecialBlocks.Enabled, c.Colors) << at;
      EXPECT_EQ(form.cmbDifficulty.Enabled, c.Colors) << at;
      // Vantor presets leave the difficulty list as it was; FillContrary only selects Hard in Normal.
      const std::string difficulty = c.Colors || colorsBefore ? c.Difficulty : "Medium";
      // Vantor A pressed in Normal finds Hard and keeps it. Pressed in Vantor it finds Medium,
      // because filling had selected no level, and keeps that.
      EXPECT_EQ(form.cmbDifficulty.Text(), difficulty) << at;
      EXPECT_EQ(form.trkPrefill.Position(), c.Prefill) << at;
      EXPECT_EQ(form.lblPrefill.Caption, c.PrefillLabel) << at;
      EXPECT_EQ(form.trkStartSpeed.Position(), 0) << at;
      EXPECT_EQ(form.lblStartSpeed.Caption, "0") << at;
      EXPECT_EQ(form.cmbSkin.Text(), "Retro") << at;
      // A preset only sets controls. It must not close the dialog, which is left to OK and Cancel.
      EXPECT_EQ(form.ModalResult, TModalResult::None) << at;
    }
}

// Goes through both presets on one form: Vantor A disables the dependent controls without clearing
// the level, and Normal must both enable them again and move the list from Hard to Medium. Text
// and index are checked together, since the box could show the word with another entry selected.
TEST_F(ConfigForm, NormalAfterVantorAEnablesTheDependentBoxesAndSelectsMedium) {
  TConfigForm form(Path, Random, Folder);
  FillContrary(form, true);
  form.btnVantorA.Click();
  EXPECT_FALSE(form.chkSpecialBlocks.Enabled);
  EXPECT_FALSE(form.cmbDifficulty.Enabled);
  EXPECT_EQ(form.cmbDifficulty.Text(), "Hard");
  form.btnNormal.Click();
  EXPECT_TRUE(form.chkSpecialBlocks.Enabled);
  EXPECT_TRUE(form.cmbDifficulty.Enabled);
  EXPECT_EQ(form.cmbDifficulty.Text(), "Medium");
  EXPECT_EQ(form.cmbDifficulty.ItemIndex(), 1);
}

// Wraps a control's event so the test sees how often it ran; the form's own handler still runs.
std::shared_ptr<int> CountCalls(std::function<void()>& event) {
  // The counter is shared because the handler stored in the form and the test both hold it. The
  // old handler is copied into the new one before the assignment replaces it; it must not be
  // empty, since calling an empty std::function throws.
  auto calls = std::make_shared<int>(0);
  event = [calls, original = event] {
    ++*calls;
    original();
  };
  return calls;
}

TEST_F(ConfigForm, HandlersRunOnlyOnARealChange) {
  TConfigForm form(Path, Random, Folder);
  // The counters go in after the form is built, so nothing the construction did is counted.
  const auto colors = CountCalls(form.chkColors.OnClick);
  const auto prefill = CountCalls(form.trkPrefill.OnChange);
  const auto speed = CountCalls(form.trkStartSpeed.OnChange);

  form.chkColors.SetChecked(false);   // already unchecked
  form.trkPrefill.SetPosition(0);     // already there
  form.trkPrefill.SetPosition(-4);    // limited to 0: no move
  form.trkStartSpeed.SetPosition(0);
  // No count has moved, not even for -4, because the position is limited first and compared
  // afterwards.
  EXPECT_EQ(*colors + *prefill + *speed, 0);
  EXPECT_EQ(form.lblPrefill.Caption, "0 %");
  EXPECT_EQ(form.lblStartSpeed.Caption, "0");

  form.chkColors.SetChecked(true);
  form.trkPrefill.SetPosition(12);    // limited to 8: one move
  form.trkPrefill.SetPosition(9);     // still 8
  form.trkStartSpeed.SetPosition(3);
  form.trkStartSpeed.SetPosition(3);
  // One call each: 12 became 8, a move from 0, then 9 became 8 as well, which is no move, and the
  // second 3 changed nothing.
  EXPECT_EQ(*colors, 1);
  EXPECT_EQ(*prefill, 1);
  EXPECT_EQ(*speed, 1);
  EXPECT_EQ(form.trkPrefill.Position(), 8);
  EXPECT_EQ(form.lblPrefill.Caption, "80 %");
  EXPECT_EQ(form.lblStartSpeed.Caption, "3");

  // A preset that finds the colours already checked does not click them again.
  form.btnNormal.Click();
  // Normal moves the prefill from 8 to 0 and the speed from 3 to 0, one call each, while the
  // colours stay at 1.
  EXPECT_EQ(*colors, 1);
  EXPECT_EQ(*prefill, 2);
  EXPECT_EQ(*speed, 2);
  form.btnNormal.Click();
  // The second click finds everything in place, so the sum stays 1 + 2 + 2 = 5.
  EXPECT_EQ(*colors + *prefill + *speed, 5);
}

// Disabling is not clearing: Choices still reports the special blocks while their box is disabled.
// Code that resets the box along with its enabled state would lose the player's choice when the
// colours come back.
TEST_F(ConfigForm, UncheckedColoursKeepTheDependentStatesWhileDisabled) {
  TConfigForm form(Path, Random, Folder);
  FillContrary(form, true);
  form.chkColors.SetChecked(false);
  EXPECT_FALSE(form.chkSpecialBlocks.Enabled);
  EXPECT_TRUE(form.chkSpecialBlocks.Checked());
  EXPECT_EQ(form.cmbDifficulty.Text(), "Hard");
  EXPECT_EQ(form.Choices().SpecialBlocks, true);
}

// The first line holds the options that go in, the rest what the two sliders and their labels must
// show.
struct TFillCase {
  int PrefillPercent, StartingSpeed;
  int PrefillPosition;
  const char* PrefillLabel;
  int SpeedPosition;
  const char* SpeedLabel;
};

// The percentage is divided by ten, the remainder dropped, and the result limited to 0 to 8: 37
// gives 3 and the label "30 %", 95 gives 9 and then 8. The speed is limited to 0 to 10, and the
// largest 32-bit int must end at 10 too, without overflowing on the way. The labels follow the
// slider, not the option.
TEST_F(ConfigForm, FillingLimitsTheSlidersToTheirRanges) {
  const TFillCase cases[] = {
      {95, 14, 8, "80 %", 10, "10"},  {80, 10, 8, "80 %", 10, "10"}, {37, 4, 3, "30 %", 4, "4"},
      {9, 1, 0, "0 %", 1, "1"},       {-20, -3, 0, "0 %", 0, "0"},  {-5, 0, 0, "0 %", 0, "0"},
      {0, 0, 0, "0 %", 0, "0"},       {10, 2147483647, 1, "10 %", 10, "10"},
  };
  for (const TFillCase& c : cases) {
    TConfigForm form(Path, Random, Folder);
    TGameOptions o = LoadedFrom("");
    o.PrefillPercent = c.PrefillPercent;
    o.StartingSpeed = c.StartingSpeed;
    form.FillControls(o);
    const std::string at = std::to_string(c.PrefillPercent) + " / " + std::to_string(c.StartingSpeed);
    EXPECT_EQ(form.trkPrefill.Position(), c.PrefillPosition) << at;
    EXPECT_EQ(form.lblPrefill.Caption, c.PrefillLabel) << at;
    EXPECT_EQ(form.trkStartSpeed.Position(), c.SpeedPosition) << at;
    EXPECT_EQ(form.lblStartSpeed.Caption, c.SpeedLabel) << at;
  }
}

TEST_F(ConfigForm, FillingShowsTheStyleDifficultyAndSpecialBlocks) {
  // Levels count from 1 and the list from 0, so level 1 selects entry 0, "Easy".
  for (int difficulty : {1, 2, 3}) {
    TConfigForm form(Path, Random, Folder);
    TGameOptions o = LoadedFrom("");
    ApplyDifficulty(difficulty, o, Random);
    form.FillControls(o);
    EXPECT_TRUE(form.chkColors.Checked());
    EXPECT_TRUE(form.chkSpecialBlocks.Enabled);
    EXPECT_TRUE(form.cmbDifficulty.Enabled);
    EXPECT_EQ(form.cmbDifficulty.ItemIndex(), difficulty - 1);
    EXPECT_EQ(form.cmbDifficulty.Text(), DifficultyNames[static_cast<size_t>(difficulty - 1)]);
    EXPECT_FALSE(form.chkSpecialBlocks.Checked());
  }
  // The Vantor style right after the dialog (difficulty 0) with special blocks still on.
  Put("[GamePlay]\nGameStyle=Vantor\nDifficulty=Easy\n");
  // The two fields are changed by hand because the state wanted here is the one the dialog leaves
  // behind in memory. Loading a Vantor file gives the level named in it, not 0.
  TGameOptions o = LoadedFrom(Path);
  o.Difficulty = 0;
  o.SpecialBlockChance = 0.05;
  TConfigForm form(Path, Random, Folder);
  form.FillControls(o);
  EXPECT_FALSE(form.chkColors.Checked());
  EXPECT_FALSE(form.chkSpecialBlocks.Enabled);
  EXPECT_FALSE(form.cmbDifficulty.Enabled);
  // The box is disabled but still shows the option as it is.
  EXPECT_TRUE(form.chkSpecialBlocks.Checked());
  EXPECT_EQ(form.cmbDifficulty.Text(), "Medium");  // the layout's text: the record has no level to show
}

TEST_F(ConfigForm, SkinListHoldsTheSkinFoldersAndSelectsTheFolderTheSkinLoads) {
  for (const char* name : {"Default", "HighContrast", "Night sky"}) MakeSkin(name);
  // A plain file beside the skins, which must not appear in the list.
  std::ofstream(Folder + "Skins/readme.txt") << "not a skin";
  std::vector<std::string> listed;
  // The order of directory_iterator is unspecified, so the expected list is read from the folder
  // in the same way instead of being written down.
  for (const auto& entry : std::filesystem::directory_iterator(Folder + "Skins"))
    if (entry.is_directory()) listed.push_back(entry.path().filename().string());

  // An Index of -2 means that Text must be found in the folder's list and its place worked out
  // there, as the order is not known in advance; -1 means that nothing may be selected.
  struct TSkinCase {
    const char* Skin;
    int Index;
    const char* Text;  // the folder's own spelling, whatever the configuration's
  };
  // "default" is what a first start has from the option defaults; the folder is spelt "Default".
  const TSkinCase cases[] = {{"Night sky", -2, "Night sky"}, {"HighContrast", -2, "HighContrast"},
                             {"default", -2, "Default"},     {"HIGHCONTRAST", -2, "HighContrast"},
                             {"night SKY", -2, "Night sky"}, {"Night", -1, ""},
                             {"Defaults", -1, ""},           {"", -1, ""}};
  for (const TSkinCase& c : cases) {
    TConfigForm form(Path, Random, Folder);
    // Old text in the box must give way even when no folder matches, which is why the last rows
    // expect an empty text.
    form.cmbSkin.SetText("left over");
    TGameOptions o = LoadedFrom("");
    o.Skin = c.Skin;
    form.FillControls(o);
    EXPECT_EQ(form.cmbSkin.Items, listed) << c.Skin;  // in the order the folder lists them
    // For "HIGHCONTRAST" the search is for the folder's spelling, "HighContrast", and its place in
    // the list becomes the expected index. "Night" has no folder of its own, and the start of
    // "Night sky" does not count as a match.
    const int index = c.Index == -2 ? static_cast<int>(std::find(listed.begin(), listed.end(), c.Text) - listed.begin())
                                    : -1;
    EXPECT_EQ(form.cmbSkin.ItemIndex(), index) << c.Skin;
    EXPECT_EQ(form.cmbSkin.Text(), c.Text) << c.Skin;
  }
}

// Needs a file system that tells upper and lower case apart; elsewhere the three names are one
// folder. Each skin is tried in turn, so taking the first match that ignores case would fail for
// at least two of them.
TEST_F(ConfigForm, SkinListPrefersTheExactSpellingAmongFoldersThatDifferOnlyInCase) {
  for (const char* name : {"night", "Night", "NIGHT"}) MakeSkin(name);
  for (const char* skin : {"night", "Night", "NIGHT"}) {
    TConfigForm form(Path, Random, Folder);
    TGameOptions o = LoadedFrom("");
    o.Skin = skin;
    form.FillControls(o);
    EXPECT_EQ(form.cmbSkin.Text(), skin);
  }
}

TEST_F(ConfigForm, NoSkinsFolderGivesAnEmptyListAndOkStoresAnEmptySkin) {
  TGameOptions o = LoadedFrom("");
  ASSERT_TRUE(Edit(o, nullptr, true));
  EXPECT_EQ(o.Skin, "");
  // at() throws when the key is missing, so this also proves that the key was written, with an
  // empty value.
  EXPECT_EQ(ParseIni(Get()).at("Display/Skin"), "");
}

// The file gets the text as typed while the options get its meaning: "hard" is stored in lower
// case and still plays as level 3. A skin need not exist as a folder to be accepted.
TEST_F(ConfigForm, TypedTextCountsInBothLists) {
  MakeSkin("Default");
  TGameOptions o = LoadedFrom("");
  ASSERT_TRUE(Edit(o, [](TConfigForm& f) {
    f.cmbDifficulty.SetText("hard");
    f.cmbSkin.SetText("Elsewhere");
  }, true));
  EXPECT_EQ(o.Difficulty, 3);
  EXPECT_EQ(o.Skin, "Elsewhere");
  TIniMap keys = ParseIni(Get());
  EXPECT_EQ(keys.at("GamePlay/Difficulty"), "hard");
  EXPECT_EQ(keys.at("Display/Skin"), "Elsewhere");

  // A word outside the list is written as typed and plays as Medium.
  ASSERT_TRUE(Edit(o, [](TConfigForm& f) { f.cmbDifficulty.SetText("Expert"); }, true));
  // The same options went through both dialogs, so the level really dropped from 3 to 2 here.
  // Loading the file again must agree with what OK put in memory.
  EXPECT_EQ(o.Difficulty, 2);
  EXPECT_EQ(ParseIni(Get()).at("GamePlay/Difficulty"), "Expert");
  EXPECT_EQ(LoadedFrom(Path).Difficulty, 2);
}

// The gameplay values differ from those of Vantor B, so each key that preset changes shows up in a
// comparison. The comment line, the other sections and the unknown key Favourite are there to show
// that saving leaves them alone.
const char* const StartFile =
    "; written by hand\n"
    "[Display]\nSkin=Default\n"
    "[Sound]\nSoundSet=Retro\nMusicOnAtStartup=YES\n"
    "[Advanced]\nVSync=False\nSystemMemory=True\nFullScreen=False\nAllowSkinTransparency=True\n"
    "[GamePlay]\nGameStyle=Normal\nDifficulty=Hard\nStartingSpeed=7\nPrefill=30\nEnableSpecialBlocks=YES\n"
    "Favourite=keep me\n";

TEST_F(ConfigForm, VantorBThenOkStoresTheStyleAndLeavesTheDifficultyKey) {
  MakeSkin("Default");
  Put(StartFile);
  const TIniMap before = ParseIni(StartFile);
  TGameOptions o = LoadedFrom(Path);
  // Kept to compare the fields the dialog must leave alone.
  const TGameOptions loaded = o;
  ASSERT_TRUE(Edit(o, [](TConfigForm& f) { f.btnVantorB.Click(); }, true));

  const TIniMap after = ParseIni(Get());
  // Comparing the whole set catches a key that changed by mistake as well as one that failed to
  // change.
  EXPECT_EQ(ChangedKeys(before, after),
            (std::set<std::string>{"GamePlay/GameStyle", "GamePlay/Prefill", "GamePlay/StartingSpeed",
                                   "GamePlay/EnableSpecialBlocks"}));
  EXPECT_EQ(after.at("GamePlay/GameStyle"), "Vantor");
  EXPECT_EQ(after.at("GamePlay/Prefill"), "50");
  EXPECT_EQ(after.at("GamePlay/StartingSpeed"), "0");
  EXPECT_EQ(after.at("GamePlay/EnableSpecialBlocks"), "NO");
  EXPECT_EQ(after.at("GamePlay/Difficulty"), "Hard");
  EXPECT_EQ(after.at("Display/Skin"), "Default");  // rewritten with the same text
  // The comment is 17 characters long, and ParseIni drops it, so it has to be checked in the raw
  // text.
  EXPECT_EQ(Get().substr(0, 17), "; written by hand");

  EXPECT_FALSE(o.AdvancedBlocks);
  EXPECT_FALSE(o.ColorRules);
  EXPECT_TRUE(o.ShapeColors);
  // Memory and file part here on purpose: the options play Vantor as level 0 while the file keeps
  // "Hard", so the player's level is still there for a return to Normal.
  EXPECT_EQ(o.Difficulty, 0);
  EXPECT_EQ(o.ShapeCount, 7);
  EXPECT_EQ(o.PrefillPercent, 50);
  EXPECT_EQ(o.StartingSpeed, 0);
  // Special blocks are turned off by a negative chance, not by zero.
  EXPECT_LT(o.SpecialBlockChance, 0);
  EXPECT_EQ(o.ShapeWeights, VantorShapeWeights);
  // What the dialog never touches.
  EXPECT_EQ(o.SoundSet, loaded.SoundSet);
  EXPECT_EQ(o.MusicOn, loaded.MusicOn);
  EXPECT_EQ(o.VSync, loaded.VSync);
  EXPECT_EQ(o.FullScreen, loaded.FullScreen);
  EXPECT_EQ(o.GroupSize, loaded.GroupSize);
  EXPECT_TRUE(Dialogs.Messages.empty());
  // The next start plays Vantor at the level the file kept.
  EXPECT_EQ(LoadedFrom(Path).Difficulty, 3);
}

// GameStyle is written too but keeps its value, so it is absent from the set of changes and
// checked on its own below. The slider positions turn back into percent: 2 is stored as "20".
TEST_F(ConfigForm, OkInTheNormalStyleWritesExactlyTheDialogKeys) {
  MakeSkin("Default");
  MakeSkin("HighContrast");
  Put(StartFile);
  const TIniMap before = ParseIni(StartFile);
  TGameOptions o = LoadedFrom(Path);
  ASSERT_TRUE(Edit(o, [](TConfigForm& f) {
    f.cmbDifficulty.SetItemIndex(0);
    f.chkSpecialBlocks.SetChecked(false);
    f.trkPrefill.SetPosition(2);
    f.trkStartSpeed.SetPosition(10);
    // The list follows the order of the folder, so the entry's index has to be looked up.
    f.cmbSkin.SetItemIndex(static_cast<int>(
        std::find(f.cmbSkin.Items.begin(), f.cmbSkin.Items.end(), "HighContrast") - f.cmbSkin.Items.begin()));
  }, true));
  const TIniMap after = ParseIni(Get());
  EXPECT_EQ(ChangedKeys(before, after),
            (std::set<std::string>{"GamePlay/Difficulty", "GamePlay/Prefill", "GamePlay/StartingSpeed",
                                   "GamePlay/EnableSpecialBlocks", "Display/Skin"}));
  EXPECT_EQ(after.at("GamePlay/Difficulty"), "Easy");
  EXPECT_EQ(after.at("GamePlay/GameStyle"), "Normal");
  EXPECT_EQ(after.at("GamePlay/Prefill"), "20");
  EXPECT_EQ(after.at("GamePlay/StartingSpeed"), "10");
  EXPECT_EQ(after.at("GamePlay/EnableSpecialBlocks"), "NO");
  EXPECT_EQ(after.at("Display/Skin"), "HighContrast");
  EXPECT_EQ(o.Difficulty, 1);
  EXPECT_EQ(o.GroupSize, 6);
  EXPECT_EQ(o.Skin, "HighContrast");

  // From an empty file, OK writes the six keys of the Normal style and nothing else.
  std::filesystem::remove(Path);
  TGameOptions fresh = LoadedFrom("");
  ASSERT_TRUE(Edit(fresh, nullptr, true));
  // Compared with an empty map, the set holds each key the file contains, so one key too many
  // would show.
  EXPECT_EQ(ChangedKeys({}, ParseIni(Get())),
            (std::set<std::string>{"GamePlay/GameStyle", "GamePlay/Difficulty", "GamePlay/Prefill",
                                   "GamePlay/StartingSpeed", "GamePlay/EnableSpecialBlocks", "Display/Skin"}));
}

// Loading keeps 95 as it stands, and the slider stops at 8. Opening the dialog and pressing OK
// without touching anything is therefore enough to turn 95 into 80, in the options and in the
// file.
TEST_F(ConfigForm, OpeningWithAHandEditedPrefillStoresTheSliderValue) {
  Put("[GamePlay]\nPrefill=95\n");
  TGameOptions o = LoadedFrom(Path);
  ASSERT_EQ(o.PrefillPercent, 95);
  ASSERT_TRUE(Edit(o, [](TConfigForm& f) { EXPECT_EQ(f.lblPrefill.Caption, "80 %"); }, true));
  EXPECT_EQ(o.PrefillPercent, 80);
  EXPECT_EQ(ParseIni(Get()).at("GamePlay/Prefill"), "80");
}

TEST_F(ConfigForm, CancelChangesNothingAndWritesNothing) {
  MakeSkin("Default");
  // The run without a file comes first, since the second one leaves the file in place.
  for (bool withFile : {false, true}) {
    if (withFile) Put(StartFile);
    TGameOptions o = LoadedFrom(Path);
    const TGameOptions before = o;
    EXPECT_FALSE(Edit(o, [](TConfigForm& f) {
      f.btnVantorB.Click();
      f.cmbSkin.SetText("Other");
    }, false));
    // The whole record is compared, so a preset pressed before Cancel may not leak into any field.
    EXPECT_EQ(o, before);
    // Cancel must not create the file either.
    EXPECT_EQ(std::filesystem::exists(Path), withFile);
    if (withFile) {
      // Compares the raw text, so even a rewrite with the same values in another layout would
      // fail.
      EXPECT_EQ(Get(), StartFile);
    }
  }
  // Shows that the dialog really opened in both runs; a form that gave up before opening would
  // otherwise pass the checks above.
  EXPECT_EQ(Dialogs.EditOptionsCalls, 2);
}

TEST_F(ConfigForm, AFileThatCannotBeWrittenIsShownAndTheOptionsTakeTheChoices) {
  // A path that runs through a plain file cannot be created by any user, whereas a folder without
  // write permission would not stop root.
  std::ofstream(Folder + "plain") << "a file, not a folder";
  Path = Folder + "plain/glintfall.ini";
  TGameOptions o = LoadedFrom("");
  // A failed save does not turn OK into Cancel: the answer is still true and the choices apply to
  // the running game.
  ASSERT_TRUE(Edit(o, [](TConfigForm& f) { f.btnVantorB.Click(); }, true));
  // Exactly one message, and a fatal check, because the next line reads the first entry.
  ASSERT_EQ(Dialogs.Messages.size(), 1u);
  EXPECT_NE(Dialogs.Messages[0].find(Path), std::string::npos) << Dialogs.Messages[0];
  EXPECT_FALSE(o.AdvancedBlocks);
  EXPECT_TRUE(o.ShapeColors);
  EXPECT_EQ(o.PrefillPercent, 50);
  EXPECT_EQ(o.ShapeWeights, VantorShapeWeights);
}

TEST_F(ConfigForm, EachOpeningStartsFromTheLayoutAndTheRecord) {
  // No options are filled in here, so the checks below see the bare layout: the captions, the list
  // and the "Medium" that stays visible when no level is selected.
  TConfigForm form(Path, Random, Folder);
  EXPECT_EQ(form.Caption, "Configuration");
  EXPECT_EQ(form.lblPrefill.Caption, "0 %");
  EXPECT_EQ(form.lblStartSpeed.Caption, "0");
  EXPECT_EQ(form.cmbDifficulty.Items, (std::vector<std::string>{"Easy", "Medium", "Hard"}));
  EXPECT_EQ(form.cmbDifficulty.Text(), "Medium");
  EXPECT_TRUE(form.btnok.Default);
  EXPECT_FALSE(form.btncancel.Default);
  std::vector<std::string> tab;
  // Names are collected so that the whole order is compared at once; a control that is added,
  // dropped or moved changes the list.
  for (TControl* c : form.TabOrder()) tab.push_back(c->Name);
  EXPECT_EQ(tab, (std::vector<std::string>{"chkColors", "chkSpecialBlocks", "cmbDifficulty", "trkPrefill",
                                            "trkStartSpeed", "cmbSkin", "btnok", "btncancel", "btnNormal",
                                            "btnVantorA", "btnVantorB"}));
  // Places inside a group box count from the box.
  const TControlPlace b = form.btnVantorB.ClientPlace();
  EXPECT_EQ(b.Left, 184);
  EXPECT_EQ(b.Top, 32);
  const TControlPlace s = form.cmbSkin.ClientPlace();
  EXPECT_EQ(s.Left, 125);
  EXPECT_EQ(s.Top, 317);
  EXPECT_EQ(form.btnok.ClientPlace().Left, 208);
}

}  // namespace
