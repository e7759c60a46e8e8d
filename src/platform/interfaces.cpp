// What a platform or a test double gets when it leaves out the optional parts of the narrow interfaces.
#include "platform/interfaces.h"

#include "platform/files.h"

void IDialogs::ShowHaltingMessage(const std::string& text) { ShowMessage(text); }

// Without a dialog of its own a platform answers Cancel.
bool IDialogs::EditControls(TControlsDialogModel&) { return false; }

// Reads the whole file and plays it as a buffer.
int ISoundOutput::CreateStream(const std::string& path, std::string& error) {
  std::string wave;
  if (!ReadWholeFile(path, wave, error)) return 0;
  return CreateBuffer(wave, error);
}

void ISoundOutput::SetVolume(int, int) {}

// Platforms and doubles without a table of their own keep today's keys.
void IInput::SetCommands(const TCommandTable&) {}
