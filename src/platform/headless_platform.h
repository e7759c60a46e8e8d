// Platform stand-ins for a game nobody watches (a replay check, the computer's games): a display that
// draws nowhere, a sound output that plays nothing, a clock that stands still, and boxes that answer
// without being shown.
#pragma once
#include <string>

#include "platform/interfaces.h"

class TOffscreenDisplay : public IDisplay {
public:
  bool CanDraw() override { return Ready; }
  TSurface& Surface() override { return Screen; }
  void Flip() override {}
  bool IsFullScreen() const override { return FullScreen; }
  void Finalize() override { Ready = false; }
  bool Initialize(bool fullScreen) override;
  void SetVSync(bool) override {}
  void SetCaption(const std::string&) override {}
  void Hide() override {}
  void Close() override {}

private:
  TSurface Screen{400, 600};
  bool Ready = false, FullScreen = false;
};

class TSilentSound : public ISoundOutput {
public:
  int CreateBuffer(const std::string&, std::string&) override { return 1; }
  // Music is never read: nobody hears it, and it decides nothing.
  int CreateStream(const std::string&, std::string&) override { return 1; }
  void FreeBuffer(int) override {}
  void Play(int, bool) override {}
  void Stop(int) override {}
};

class TStillClock : public IClock {
public:
  uint64_t NowMs() override { return 0; }
  uint32_t Seed() override { return 1; }
};

// No keyboard or joystick: a game whose driver hands in the held directions with each tick.
class TNoInput : public IInput {
public:
  void Update(TInputStates& states) override { states = {}; }
};

// Boxes nobody sees: a question gets the answer set here, a name entry its default, the configuration
// dialog Cancel.
class TUnseenDialogs : public IDialogs {
public:
  void ShowMessage(const std::string&) override {}
  bool Confirm(const std::string&) override { return ConfirmAnswer; }
  std::string InputBox(const std::string&, const std::string&, const std::string& def) override { return def; }
  bool EditOptions(TConfigDialogModel&) override { return false; }
  bool ConfirmAnswer = true;
};
