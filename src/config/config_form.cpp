// The configuration dialog's model: its layout and captions, the handlers and presets, filling the
// controls from the options, and storing the choices on OK.
#include "config/config_form.h"

#include <strings.h>

#include <algorithm>

#include "platform/files.h"

// Holds the dialog's state in plain control objects that a view shows and changes, and carries the
// player's choices from there to the options. EditOptions drives a session: FillControls copies
// the options into the controls, the view works on this same form, and after OK the result of
// Choices goes to StoreOptions. The constructor sets captions and ties the controls' events to the
// handlers, which adjust only other controls or ModalResult. Until OK nothing reaches the options,
// so presets and Cancel leave them alone.
TConfigForm::TConfigForm(std::string configPath, TRandom& random, std::string appFolder)
    : ConfigPath(std::move(configPath)), AppFolder(std::move(appFolder)), Random(random) {
  grppresets.Caption = "Presets";
  btnNormal.Caption = "Normal";
  btnVantorA.Caption = "Vantor A";
  btnVantorB.Caption = "Vantor B";
  grpGamePlay.Caption = "Game play";
  chkColors.Caption = "Enable colors and advanced blocks";
  chkSpecialBlocks.Caption = "Enable special blocks";
  lblDiff.Caption = "Difficulty level :";
  for (const char* name : DifficultyNames) cmbDifficulty.Items.emplace_back(name);
  cmbDifficulty.SetText("Medium");
  lblPrefillc.Caption = "Prefill lines :";
  lblPrefill.Caption = "0 %";
  lblspeed.Caption = "Starting speed :";
  lblStartSpeed.Caption = "0";
  grpDisplay.Caption = "Display";
  lblSkin.Caption = "Skin :";
  btnok.Caption = "OK";
  btnok.Default = true;
  btncancel.Caption = "Cancel";
  btnControls.Caption = "Controls...";

  // The layout leaves the colours box unchecked, and so the two boxes that depend on it disabled.
  chkSpecialBlocks.Enabled = false;
  cmbDifficulty.Enabled = false;

  // The handlers capture this, so they hold only as long as the form stays where it is; that is
  // one reason the class cannot be copied.
  chkColors.OnClick = [this] { chkColorsClick(); };
  trkPrefill.OnChange = [this] { trkPrefillChange(); };
  trkStartSpeed.OnChange = [this] { trkStartSpeedChange(); };
  btnNormal.OnClick = [this] { btnNormalClick(); };
  btnVantorA.OnClick = [this] { btnVantorAClick(); };
  btnVantorB.OnClick = [this] { btnVantorBClick(); };
  btnok.OnClick = [this] { ModalResult = TModalResult::Ok; };
  btncancel.OnClick = [this] { ModalResult = TModalResult::Cancel; };
  btnControls.OnClick = [this] { RequestControls(); };
}

// Pointers to the form's own members, valid while the form lives. Each group box comes before the
// controls inside it. A new control has to be added here to be reached through this list.
std::vector<TControl*> TConfigForm::Controls() {
  return {&grppresets, &btnNormal,    &btnVantorA,  &btnVantorB,  &grpGamePlay, &chkColors,     &chkSpecialBlocks,
          &lblDiff,    &cmbDifficulty, &lblPrefillc, &trkPrefill,  &lblPrefill,  &lblspeed,      &trkStartSpeed,
          &lblStartSpeed, &grpDisplay, &lblSkin,     &cmbSkin,     &btnok,       &btncancel, &btnControls};
}

// Starts at the colours box and puts the presets last, although they stand at the top of the
// dialog. Labels and group boxes are left out.
std::vector<TControl*> TConfigForm::TabOrder() {
  return {&chkColors, &chkSpecialBlocks, &cmbDifficulty, &trkPrefill, &trkStartSpeed, &cmbSkin,
          &btnok,     &btncancel,        &btnNormal,     &btnVantorA, &btnVantorB};
}

void TConfigForm::chkColorsClick() {
  // Disabled boxes keep their check and their text: they count again once the colours come back.
  chkSpecialBlocks.Enabled = chkColors.Checked();
  cmbDifficulty.Enabled = chkColors.Checked();
}

// One step of the slider is ten percent: position 5 reads "50 %". FillControls divides by the same
// ten on the way in.
void TConfigForm::trkPrefillChange() { lblPrefill.Caption = std::to_string(trkPrefill.Position() * 10) + " %"; }

void TConfigForm::trkStartSpeedChange() { lblStartSpeed.Caption = std::to_string(trkStartSpeed.Position()); }

// Index 1 is level 2, as FillControls selects Difficulty - 1. Like the other presets, this leaves
// the skin as it is.
void TConfigForm::btnNormalClick() {
  chkColors.SetChecked(true);
  chkSpecialBlocks.SetChecked(true);
  cmbDifficulty.SetItemIndex(1);
  trkPrefill.SetPosition(0);
  trkStartSpeed.SetPosition(0);
}

// The difficulty box keeps its text, which counts again if the colours are switched back on.
void TConfigForm::btnVantorAClick() {
  chkColors.SetChecked(false);
  chkSpecialBlocks.SetChecked(false);
  trkPrefill.SetPosition(0);
  trkStartSpeed.SetPosition(0);
}

void TConfigForm::btnVantorBClick() {
  chkColors.SetChecked(false);
  chkSpecialBlocks.SetChecked(false);
  // The one difference from btnVantorAClick: position 5, a prefill of 50 %.
  trkPrefill.SetPosition(5);
  trkStartSpeed.SetPosition(0);
}

// With AdvancedBlocks off the difficulty is not filled in, so the box keeps what it showed before.
// The prefill is an integer division: 47 percent gives position 4.
void TConfigForm::FillControls(const TGameOptions& options) {
  if (options.AdvancedBlocks) {
    chkColors.SetChecked(true);
    cmbDifficulty.SetItemIndex(options.Difficulty - 1);
  } else {
    chkColors.SetChecked(false);
    chkSpecialBlocks.Enabled = false;
    cmbDifficulty.Enabled = false;
  }
  // Only whether the chance is above 0 survives here; the box cannot show its size. It is set in
  // both cases, so a disabled box still holds the option's value.
  chkSpecialBlocks.SetChecked(options.SpecialBlockChance > 0);
  // A hand-edited file may hold anything; the sliders show the nearest position they have.
  trkPrefill.SetPosition(options.PrefillPercent / 10);
  trkStartSpeed.SetPosition(options.StartingSpeed);
  FillSkinList(options.Skin);
}

// No separator is added between AppFolder and "Skins", so AppFolder has to end in one unless it is
// empty.
void TConfigForm::FillSkinList(const std::string& skin) {
  // The form can be shown more than once; without clearing, each showing would list every skin
  // again.
  cmbSkin.Clear();
  for (const TFolderEntry& entry : ListFolder(AppFolder + "Skins", "*"))
    if (entry.IsFolder) cmbSkin.Items.push_back(entry.Name);
  // Skin folders are found without regard to case ("Skin=default" loads "Default"), so the list selects
  // the same folder the game loads: the exact spelling when there is one, else the first that matches.
  const auto& items = cmbSkin.Items;
  auto at = std::find(items.begin(), items.end(), skin);
  if (at == items.end())
    at = std::find_if(items.begin(), items.end(),
                      [&](const std::string& item) { return ::strcasecmp(item.c_str(), skin.c_str()) == 0; });
  // When no folder matches, nothing is selected here.
  if (at != items.end()) cmbSkin.SetItemIndex(static_cast<int>(at - items.begin()));
}

// Reads disabled controls too, and gives slider positions, not percentages. SetChoices writes back
// the same six fields; a new one has to be added to both, or it is lost on the way.
TConfigChoices TConfigForm::Choices() const {
  TConfigChoices c;
  c.Colors = chkColors.Checked();
  c.DifficultyText = cmbDifficulty.Text();
  c.SpecialBlocks = chkSpecialBlocks.Checked();
  c.PrefillPosition = trkPrefill.Position();
  c.StartSpeedPosition = trkStartSpeed.Position();
  c.SkinText = cmbSkin.Text();
  return c;
}

void TConfigForm::SetChoices(const TConfigChoices& c) {
  chkColors.SetChecked(c.Colors);
  chkSpecialBlocks.SetChecked(c.SpecialBlocks);
  cmbDifficulty.SetText(c.DifficultyText);
  trkPrefill.SetPosition(c.PrefillPosition);
  trkStartSpeed.SetPosition(c.StartSpeedPosition);
  cmbSkin.SetText(c.SkinText);
}

bool TConfigForm::EditOptions(TGameOptions& options, IDialogs& dialogs) {
  FillControls(options);
  // Cleared first, so that the result of an earlier showing is not still there when the dialog
  // opens.
  ModalResult = TModalResult::None;
  const bool ok = dialogs.EditOptions(*this);
  // The answer from dialogs decides, replacing whatever the button handlers left in ModalResult.
  ModalResult = ok ? TModalResult::Ok : TModalResult::Cancel;
  if (!ok) return false;
  std::string error;
  if (!StoreOptions(options, Choices(), ConfigPath, Random, error)) dialogs.ShowMessage(error);
  return true;
}
