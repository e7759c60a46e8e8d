// Test doubles of the platform interfaces: a headless display that keeps the last frame, a sound
// output that records what was played, dialogs that answer from a script, settable input states and
// a scripted clock; plus a TGame built on them.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/game.h"
#include "config/config_form.h"
#include "controls/controls_form.h"
#include "platform/interfaces.h"
#include "session/recorder.h"

class THeadlessDisplay : public IDisplay {
public:
  bool CanDraw() override { return Ready && Drawable; }
  TSurface& Surface() override { return Screen; }
  void Flip() override {
    ++Flips;
    if (KeepLastFrame) LastFrame = Screen;
  }
  bool IsFullScreen() const override { return FullScreen; }
  void Finalize() override { Ready = false; }
  bool Initialize(bool fullScreen) override {
    FullScreen = fullScreen;
    Ready = true;
    ++Initializations;
    return true;
  }
  void SetVSync(bool on) override { VSync = on; }
  void SetCaption(const std::string& caption) override { Caption = caption; }
  void Hide() override { Hidden = true; }
  void Close() override { Closed = true; }

  TSurface Screen{400, 600};
  TSurface LastFrame;
  bool Ready = false, Drawable = true, FullScreen = false, VSync = false, Hidden = false, Closed = false;
  // Copying every frame is most of a long headless game's cost; drivers that never look turn it off.
  bool KeepLastFrame = true;
  int Flips = 0, Initializations = 0;
  std::string Caption;
};

class TRecordingSound : public ISoundOutput {
public:
  int CreateBuffer(const std::string& wave, std::string& error) override;
  void FreeBuffer(int handle) override;
  void Play(int handle, bool looping) override;
  void Stop(int handle) override;
  void SetVolume(int effects, int music) override { Volumes.push_back({effects, music}); }

  // Every SetVolume call, in order: {effects, music}.
  std::vector<std::pair<int, int>> Volumes;
  struct TBuffer {
    std::string Wave;
    bool Alive = true;
  };
  std::vector<TBuffer> Buffers;             // handle h is Buffers[h - 1]
  std::vector<int> PlayedHandles, StoppedHandles;
  bool RefuseBuffers = false;
};

class TScriptedDialogs : public IDialogs {
public:
  void ShowMessage(const std::string& text) override { Messages.push_back(text); }
  bool Confirm(const std::string& text) override {
    Questions.push_back(text);
    if (OnConfirm) OnConfirm(text);
    if (ConfirmAnswers.empty()) return false;
    bool a = ConfirmAnswers.front();
    ConfirmAnswers.pop_front();
    return a;
  }
  std::string InputBox(const std::string& caption, const std::string& prompt, const std::string& def) override {
    InputCaptions.push_back(caption);
    InputPrompts.push_back(prompt);
    if (InputAnswers.empty()) return def;
    std::string a = InputAnswers.front();
    InputAnswers.pop_front();
    return a;
  }
  bool EditOptions(TConfigDialogModel& form) override;
  bool EditControls(TControlsDialogModel& form) override {
    ++EditControlsCalls;
    // The game opens the dialog on its own model, which the scripts press.
    return OnEditControls ? OnEditControls(dynamic_cast<TControlsForm&>(form)) : false;
  }

  std::vector<std::string> Messages, Questions, InputCaptions, InputPrompts;
  std::deque<bool> ConfirmAnswers;
  // Called with every question as it is asked, before ConfirmAnswers answers it.
  std::function<void(const std::string&)> OnConfirm;
  std::deque<std::string> InputAnswers;
  // Called with the form when the configuration dialog opens; returns OK (true) or Cancel.
  std::function<bool(TConfigForm&)> OnEditOptions;
  int EditOptionsCalls = 0;
  // Called with the form when the controls dialog opens; returns OK (true) or Cancel.
  std::function<bool(TControlsForm&)> OnEditControls;
  int EditControlsCalls = 0;
};

class TSettableInput : public IInput {
public:
  void Update(TInputStates& states) override { states = States; }
  void SetCommands(const TCommandTable& table) override {
    Commands = table;
    ++SetCommandsCalls;
  }
  TInputStates States;
  TCommandTable Commands = TCommandTable::Defaults();
  int SetCommandsCalls = 0;
};

class TScriptedClock : public IClock {
public:
  uint64_t NowMs() override { return Now; }
  uint32_t Seed() override { return FixedSeed; }
  uint64_t Now = 1000;
  // The seed start-up takes: the same at every start, whatever the time.
  uint32_t FixedSeed = 1000;
};

// A game on test doubles, with its folder in a fresh temporary directory (or the given one).
struct TTestGame {
  explicit TTestGame(const std::string& folder = "", uint32_t seed = 12345);
  ~TTestGame();
  THeadlessDisplay Display;
  TScriptedDialogs Dialogs;
  TRecordingSound Sound;
  TSettableInput Input;
  TScriptedClock Clock;
  // Keys and ticks sent through the recorder are recorded, with the answers of the scripted boxes.
  TGameRecorder Recorder;
  TRecordingDialogs RecordedDialogs{Dialogs, Recorder};
  std::string Folder;
  bool OwnsFolder = false;
  uint32_t Seed = 12345;
  std::unique_ptr<TGame> Game;

  // FormCreate plus the first display initialisation, as the program does at start-up.
  void Start();
  // Runs ticks of the given LagCount.
  void Tick(int lagCount, int times = 1);
  // Names of the effects played so far, in order (looked up through the game's wave lists).
  std::vector<std::string> PlayedNames() const;
};

// A fresh empty temporary folder ending with '/'; removed by RemoveTree.
std::string MakeTempFolder();

// While it lives, no file this process writes may grow beyond bytes (a write past it fails with "File too
// large"): a write that fails half way, whoever runs the test.
class TFileSizeLimit {
public:
  explicit TFileSizeLimit(unsigned long bytes);
  ~TFileSizeLimit();
  TFileSizeLimit(const TFileSizeLimit&) = delete;
  TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

private:
  unsigned long OldLimit = 0;
  void (*OldSignal)(int) = nullptr;
};
// A fresh temporary folder with the game's own skins, so start-up finds its pictures.
std::string MakeSkinnedFolder();
void RemoveTree(const std::string& folder);
// Path of the built game folder (program, Skins/, Sounds/, Music/).
std::string GameDataFolder();
