// The configuration dialog's model: filling the controls, and storing the choices on OK.
#include "config/config_form.h"

TConfigChoices TConfigForm::Choices() const { return Controls; }

bool TConfigForm::EditOptions(TGameOptions& options, IDialogs& dialogs) {
  if (!dialogs.EditOptions(*this)) return false;
  std::string error;
  if (!StoreOptions(options, Choices(), ConfigPath, Random, error)) dialogs.ShowMessage(error);
  return true;
}
