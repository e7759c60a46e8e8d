// TConfigForm: the configuration dialog's model, free of any toolkit: the controls' states, their
// handlers and presets, EditOptions and the choices handed to StoreOptions. The view draws this model.
#pragma once
#include <string>
#include <vector>

#include "config/game_options.h"
#include "platform/interfaces.h"
#include "platform/random.h"

class TConfigForm {
public:
  TConfigForm(std::string configPath, TRandom& random, std::string appFolder = "")
      : ConfigPath(std::move(configPath)), AppFolder(std::move(appFolder)), Random(random) {}

  // Shows the dialog on options; on OK stores the choices into options and the file. True on OK.
  // A file that cannot be written is reported through dialogs; options still take the choices.
  bool EditOptions(TGameOptions& options, IDialogs& dialogs);

  // The choices as the controls hold them now.
  TConfigChoices Choices() const;

  std::string ConfigPath;
  std::string AppFolder;
  TRandom& Random;
  TConfigChoices Controls;
};
