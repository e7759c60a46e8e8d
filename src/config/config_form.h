// TConfigForm: the configuration dialog's model, free of any toolkit: its controls with their places and
// states, their handlers and the three presets, EditOptions and the choices handed to StoreOptions.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "config/game_options.h"
#include "platform/config_dialog.h"
#include "platform/form_controls.h"
#include "platform/interfaces.h"
#include "platform/random.h"

class TConfigForm : public TConfigDialogModel {
public:
  // Builds the controls in their layout places with the layout's captions and states.
  TConfigForm(std::string configPath, TRandom& random, std::string appFolder);
  TConfigForm(const TConfigForm&) = delete;
  TConfigForm& operator=(const TConfigForm&) = delete;

  // Fills the controls from options and shows the dialog; on OK stores the choices into options and the
  // file. True on OK. A file that cannot be written is reported through dialogs, and options still take
  // the choices, so the program runs with what the player chose.
  bool EditOptions(TGameOptions& options, IDialogs& dialogs);
  // What EditOptions does before showing the dialog (the view's tests call it alone).
  void FillControls(const TGameOptions& options);
  // The choices as the controls hold them now.
  TConfigChoices Choices() const override;
  void SetChoices(const TConfigChoices& choices) override;

  // Handlers, named after their control and event.
  void chkColorsClick();
  void trkPrefillChange();
  void trkStartSpeedChange();
  void btnNormalClick();
  void btnVantorAClick();
  void btnVantorBClick();

  std::vector<TControl*> Controls() override;
  std::vector<TControl*> TabOrder() override;
  TButton& OkButton() override { return btnok; }
  TButton& CancelButton() override { return btncancel; }

  TGroupBox grppresets{"grppresets", {8, 8, 257, 65}};
  TButton btnNormal{"btnNormal", {16, 24, 65, 25}, &grppresets};
  TButton btnVantorA{"btnVantorA", {96, 24, 65, 25}, &grppresets};
  TButton btnVantorB{"btnVantorB", {176, 24, 65, 25}, &grppresets};
  TGroupBox grpGamePlay{"grpGamePlay", {8, 80, 257, 209}};
  TCheckBox chkColors{"chkColors", {16, 24, 217, 17}, &grpGamePlay};
  TCheckBox chkSpecialBlocks{"chkSpecialBlocks", {16, 48, 225, 17}, &grpGamePlay};
  TLabel lblDiff{"lblDiff", {14, 80, 75, 13}, &grpGamePlay, true};
  TComboBox cmbDifficulty{"cmbDifficulty", {101, 77, 80, 21}, &grpGamePlay};
  TLabel lblPrefillc{"lblPrefillc", {34, 128, 55, 13}, &grpGamePlay, true};
  TTrackBar trkPrefill{"trkPrefill", {90, 120, 127, 25}, &grpGamePlay, 0, 8};
  TLabel lblPrefill{"lblPrefill", {224, 128, 17, 13}, &grpGamePlay, false};
  TLabel lblspeed{"lblspeed", {15, 168, 74, 13}, &grpGamePlay, true};
  TTrackBar trkStartSpeed{"trkStartSpeed", {90, 160, 127, 25}, &grpGamePlay, 0, 10};
  TLabel lblStartSpeed{"lblStartSpeed", {224, 168, 6, 13}, &grpGamePlay, false};
  TGroupBox grpDisplay{"grpDisplay", {8, 296, 257, 57}};
  TLabel lblSkin{"lblSkin", {78, 24, 27, 13}, &grpDisplay, true};
  TComboBox cmbSkin{"cmbSkin", {117, 21, 129, 21}, &grpDisplay};
  TButton btnok{"btnok", {208, 368, 51, 25}, nullptr};
  TButton btncancel{"btncancel", {152, 368, 51, 25}, nullptr};
  // Opens the controls and sound dialog over this one; outside the tab order, which stays the
  // classic dialog's.
  TButton btnControls{"btnControls", {72, 368, 75, 25}, nullptr};

private:
  void FillSkinList(const std::string& skin);

  std::string ConfigPath;
  std::string AppFolder;
  TRandom& Random;
};
