// The narrow interfaces through which the game core reaches the outside world. The SDL platform
// implements them for the real program; tests give doubles that record and answer from a script.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "platform/surface.h"

class TConfigDialogModel;
class TControlsDialogModel;
class TCommandTable;

// The four direction states that steer the falling piece, sampled once per tick.
struct TInputStates {
  bool Up = false, Down = false, Left = false, Right = false;
};

class IDisplay {
public:
  virtual ~IDisplay() = default;
  // Frame tick, step 1: false while the display is being rebuilt or its surface is lost.
  virtual bool CanDraw() = 0;
  // Everything draws here: the 400 × 600 drawing surface.
  virtual TSurface& Surface() = 0;
  // Frame tick, last step: presents the composed surface (waits for the refresh when VSync is on).
  virtual void Flip() = 0;
  virtual bool IsFullScreen() const = 0;
  // Display switches: release the screen, then bring it up again in the chosen mode.
  virtual void Finalize() = 0;
  virtual bool Initialize(bool fullScreen) = 0;
  // Start-up: the VSync option.
  virtual void SetVSync(bool on) = 0;
  // Pause and resume: the window's caption.
  virtual void SetCaption(const std::string& caption) = 0;
  // Escape: hide the window, then close the program once the handler returns.
  virtual void Hide() = 0;
  virtual void Close() = 0;
};

class IDialogs {
public:
  virtual ~IDialogs() = default;
  // Error boxes ("BUG1", a file that cannot be read or written): modal, the frame tick keeps running.
  virtual void ShowMessage(const std::string& text) = 0;
  // An error box that no tick may run under ("BUG1" from inside the well's own work, which must not
  // run again in the box's loop). A platform whose boxes run no ticks shows the plain box.
  virtual void ShowHaltingMessage(const std::string& text);
  // "Abort current game ?": OK answers true.
  virtual bool Confirm(const std::string& text) = 0;
  // The high-score name entry; a cancelled box yields the default.
  virtual std::string InputBox(const std::string& caption, const std::string& prompt, const std::string& def) = 0;
  // F3: the configuration dialog on the given form model; true when closed with OK.
  virtual bool EditOptions(TConfigDialogModel& form) = 0;
  // The configuration dialog's "Controls..." button: the controls and sound dialog; true when closed
  // with OK. Without one of its own a platform answers Cancel.
  virtual bool EditControls(TControlsDialogModel& form);
};

class ISoundOutput {
public:
  virtual ~ISoundOutput() = default;
  // Makes a playable buffer from the bytes of a WAVE file; returns a handle above 0, or 0 with error set.
  virtual int CreateBuffer(const std::string& wave, std::string& error) = 0;
  // A buffer for a long WAVE file that plays one at a time (a music loop), which the output may read
  // from the file as it plays instead of holding it; this default holds it whole.
  virtual int CreateStream(const std::string& path, std::string& error);
  virtual void FreeBuffer(int handle) = 0;
  // A one-shot buffer plays on a new copy when earlier copies still play; a looping one restarts.
  virtual void Play(int handle, bool looping) = 0;
  // Stops every copy of the buffer.
  virtual void Stop(int handle) = 0;
  // Start-up and the controls dialog's sliders: effects and music volume, 0 to 100 each; heard at
  // once, also by what already plays. An output without volumes plays everything at full strength.
  virtual void SetVolume(int effects, int music);
};

class IInput {
public:
  virtual ~IInput() = default;
  // Samples keyboard and joysticks into the direction states: the window loop does, right before the
  // tick it hands them in with.
  virtual void Update(TInputStates& states) = 0;
  // Start-up and the controls dialog's OK: which keys and buttons steer the piece from now on.
  virtual void SetCommands(const TCommandTable& table);
};

class IClock {
public:
  virtual ~IClock() = default;
  // Monotonic milliseconds, for the frame timer.
  virtual uint64_t NowMs() = 0;
  // The random generator's seed at start-up: a new one at every start of the program, so the first
  // game's pieces and music differ from one start to the next.
  virtual uint32_t Seed() = 0;
};

// What the platform hands to the game at creation.
struct TPlatform {
  IDisplay& Display;
  IDialogs& Dialogs;
  ISoundOutput& Sound;
  IInput& Input;
  IClock& Clock;
  std::string AppFolder;  // the program's folder, ending with '/'
  // Where the configuration file and "scores.dat" live, ending with '/': the program's folder when it
  // is writable, otherwise the user's data folder for the game. Empty means AppFolder.
  std::string UserFolder = {};
  // Full screen or window for this run only, chosen on the command line; unset follows the
  // configuration file, which never learns of the choice.
  std::optional<bool> FullScreen = {};
};
