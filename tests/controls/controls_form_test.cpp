// The controls dialog's model: capture and its refusals, Defaults, the live volumes, OK and Cancel.
#include "controls/controls_form.h"

#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/ini_file.h"
#include "support/support.h"

namespace {

// Runs the controls dialog's model without a window. Some tests call the form directly:
// StartCapture selects a row and slot, then CaptureKey or CaptureButton delivers the input and
// tells whether it was bound. The others go through Edit, where a scripted callback plays the user
// and its return value stands for OK or Cancel. Only OK changes the caller's table and volume and
// writes the file.
constexpr TKeyCode VkEscape = 0x1B, VkLeft = 0x25, VkKp4 = 0x64, VkF5 = 0x74;

// Form is initialised from Path, Table and Volume, so it must stay declared after them.
struct ControlsForm : ::testing::Test {
  std::string Folder = MakeTempFolder();
  std::string Path = Folder + "glintfall.ini";
  TCommandTable Table = TCommandTable::Defaults();
  TVolume Volume;
  TControlsForm Form{Path, Table, Volume};
  TScriptedDialogs Dialogs;
  void TearDown() override { RemoveTree(Folder); }
};

TEST_F(ControlsForm, ACapturedKeyTakesItsSlotAndEscapeCancels) {
  // Slots count from 0. Pause has P in slot 0 by default, so slot 1 is its first empty one.
  Form.StartCapture(TCommand::Pause, 1);
  EXPECT_EQ(Form.SlotText(TCommand::Pause, 1), "Press a key...");
  EXPECT_TRUE(Form.CaptureKey('Q'));
  EXPECT_FALSE(Form.Capturing());
  // Keys stay packed at the front of the row.
  EXPECT_EQ(Form.Table().Binding(TCommand::Pause).Keys, (std::array<TKeyCode, 3>{'P', 'Q', 0}));
  EXPECT_EQ(Form.SlotText(TCommand::Pause, 1), "Q");

  Form.StartCapture(TCommand::Pause, 0);
  EXPECT_FALSE(Form.CaptureKey(VkEscape));
  EXPECT_FALSE(Form.Capturing());
  EXPECT_EQ(Form.Table().Binding(TCommand::Pause).Keys, (std::array<TKeyCode, 3>{'P', 'Q', 0}));
  // Escape is also a reserved key, but during a capture it cancels quietly instead of producing
  // the refusal text.
  EXPECT_EQ(Form.Message(), "");
}

TEST_F(ControlsForm, RefusedKeysSayWhyAndChangeNothing) {
  struct TCase {
    TKeyCode Key;
    const char* Message;
  };
  const TCase cases[] = {{'H', "H is already bound to Slide left"},
                         {0x20, "Space is already bound to Spend a save"},
                         {VkF5, "F5 cannot be bound: F1-F10, Escape, Tab and Enter are the game's own"},
                         {0x09, "Tab cannot be bound: F1-F10, Escape, Tab and Enter are the game's own"}};
  for (const TCase& c : cases) {
    Form.StartCapture(TCommand::Pause, 0);
    EXPECT_FALSE(Form.CaptureKey(c.Key));
    EXPECT_EQ(Form.Message(), c.Message);
    // Comparing the whole table shows that a refusal alters neither the edited row nor the row
    // that owns the key.
    EXPECT_EQ(Form.Table(), TCommandTable::Defaults());
  }
}

TEST_F(ControlsForm, AKeyOfTheSameRowMovesInsteadOfStandingTwice) {
  Form.StartCapture(TCommand::SlideLeft, 0);
  EXPECT_TRUE(Form.CaptureKey(VkKp4));
  // The row was H, Left, keypad 4. Keypad 4 replaces H in slot 0 and leaves slot 2, so it does not
  // appear twice.
  EXPECT_EQ(Form.Table().Binding(TCommand::SlideLeft).Keys, (std::array<TKeyCode, 3>{VkKp4, VkLeft, 0}));
  Form.ClearSlot(TCommand::SlideLeft, 0);
  // Clearing slot 0 moves Left forward; a row never keeps a gap before a bound key.
  EXPECT_EQ(Form.Table().Binding(TCommand::SlideLeft).Keys, (std::array<TKeyCode, 3>{VkLeft, 0, 0}));
}

TEST_F(ControlsForm, ButtonsAreCapturedInTheButtonSlotOnly) {
  // ButtonSlot selects the button column of the row, so the same StartCapture serves both keys and
  // buttons.
  Form.StartCapture(TCommand::Pause, TControlsForm::ButtonSlot);
  EXPECT_FALSE(Form.CaptureKey('Q'));  // a key while a button is awaited: still waiting
  EXPECT_TRUE(Form.Capturing());
  EXPECT_FALSE(Form.CaptureButton(0));
  EXPECT_EQ(Form.Message(), "A is already bound to Rotate");
  Form.StartCapture(TCommand::Pause, TControlsForm::ButtonSlot);
  EXPECT_TRUE(Form.CaptureButton(3));
  EXPECT_EQ(Form.SlotText(TCommand::Pause, TControlsForm::ButtonSlot), "Y");
  Form.StartCapture(TCommand::Pause, 0);
  EXPECT_FALSE(Form.CaptureButton(2));  // a button for a key slot
  EXPECT_EQ(Form.Table().Binding(TCommand::Pause).Keys[0], TKeyCode{'P'});
}

TEST_F(ControlsForm, DefaultsRestoreTodaysKeysButKeepTheVolumes) {
  Form.SetEffectsVolume(30);
  Form.ClearSlot(TCommand::Pause, 0);
  Form.ClearSlot(TCommand::Rotate, TControlsForm::ButtonSlot);
  Form.btnDefaultsClick();
  // Both the cleared key and the cleared button are back, since the comparison covers the full
  // bindings.
  EXPECT_EQ(Form.Table(), TCommandTable::Defaults());
  EXPECT_EQ(Form.Volume().Effects, 30);
}

TEST_F(ControlsForm, SlidersAreHeardAtOnceAndCancelGivesTheOldVolumesBack) {
  std::vector<TVolume> heard;
  Form.OnVolume = [&](const TVolume& v) { heard.push_back(v); };
  // These edits happen while Edit is running; returning false acts as Cancel.
  Dialogs.OnEditControls = [](TControlsForm& f) {
    f.SetEffectsVolume(60);
    f.SetMusicVolume(-5);  // clamped
    f.StartCapture(TCommand::Pause, 0);
    f.CaptureKey('Q');
    return false;
  };
  EXPECT_FALSE(Form.Edit(Table, Volume, Dialogs));
  // Each slider change is reported at once with both volumes, and -5 arrives as 0. The third
  // report comes from Cancel and restores what was heard before.
  EXPECT_EQ(heard, (std::vector<TVolume>{{60, 100}, {60, 0}, {100, 100}}));
  // The Q captured in the dialog is dropped together with the form's working table.
  EXPECT_EQ(Table, TCommandTable::Defaults());
  EXPECT_EQ(Volume, (TVolume{100, 100}));
  EXPECT_FALSE(FileExists(Path));
}

TEST_F(ControlsForm, OkWritesItsSectionsAtOnce) {
  Dialogs.OnEditControls = [](TControlsForm& f) {
    f.SetMusicVolume(25);
    f.StartCapture(TCommand::Pause, 0);
    f.CaptureKey('Q');
    return true;
  };
  EXPECT_TRUE(Form.Edit(Table, Volume, Dialogs));
  EXPECT_EQ(Table.CommandForKey('Q'), TCommand::Pause);
  EXPECT_FALSE(Table.CommandForKey('P'));
  EXPECT_EQ(Volume, (TVolume{100, 25}));
  // The file is read back and must agree with the caller's table, so OK has to update both.
  EXPECT_EQ(ReadCommandTable(TIniFile(Path)), Table);
  EXPECT_EQ(ReadVolume(TIniFile(Path)), Volume);
  // A successful save shows the player no message.
  EXPECT_TRUE(Dialogs.Messages.empty());
}

}  // namespace
