// TSdlInput: the direction states of the falling piece, sampled from the keyboard and from every
// joystick and game controller plugged in (devices come and go while the game runs).
#pragma once
#include <SDL.h>

#include <functional>
#include <vector>

#include "platform/key_bindings.h"
#include "platform/interfaces.h"

class TSdlInput : public IInput {
public:
  // A stick must leave the middle by 50 of its 1000 units of travel before it counts.
  static constexpr int DeadZone = 32767 * 50 / 1000;

  TSdlInput();
  ~TSdlInput() override;
  TSdlInput(const TSdlInput&) = delete;
  TSdlInput& operator=(const TSdlInput&) = delete;

  // Frame tick, step 5: keyboard and devices into the four states; all off while the window is inactive.
  void Update(TInputStates& states) override;

  // Start-up and the controls dialog's OK: the keys and buttons from now on.
  void SetCommands(const TCommandTable& table) override { Commands = table; }
  const TCommandTable& CommandTable() const { return Commands; }

  // The message loop: a device was plugged in or pulled out.
  void HandleDeviceEvent(const SDL_Event& event);
  // The message loop: the window gained or lost the keyboard focus.
  void SetActive(bool on) { Active = on; }
  int DeviceCount() const { return static_cast<int>(Devices.size()); }

  // The keyboard's share of the states, from a key-state array indexed by scancode.
  static TInputStates StatesFromKeys(const Uint8* keys, int count,
                                     const TCommandTable& table = TCommandTable::Defaults());
  // A controller's buttons bound to the steering commands; pressed(b) tells whether button b is down.
  static void AddButtons(TInputStates& states, const TCommandTable& table,
                         const std::function<bool(TButtonCode)>& pressed);
  // A stick's share: axis values in -32768..32767 with the dead zone applied.
  static void AddStick(TInputStates& states, int x, int y);
  // A hat's share (SDL_HAT_* bits).
  static void AddHat(TInputStates& states, Uint8 hat);

private:
  struct TDevice {
    SDL_JoystickID Id = -1;
    SDL_GameController* Pad = nullptr;  // when SDL knows the device's layout
    SDL_Joystick* Stick = nullptr;      // otherwise: axes 0 and 1 and the first hat
  };
  void Open(int deviceIndex);
  void Close(SDL_JoystickID id);
  void AddDevice(TInputStates& states, const TDevice& device) const;

  std::vector<TDevice> Devices;
  TCommandTable Commands = TCommandTable::Defaults();
  bool Active = true;
};
