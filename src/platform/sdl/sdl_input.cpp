// Sampling the keyboard and the joysticks into the direction states, and the devices' hot-plugging.
#include "platform/sdl/sdl_input.h"

#include <utility>

#include "platform/sdl/key_map.h"

TSdlInput::TSdlInput() {
  // Without the joystick subsystem the list starts empty, and Update reads the keyboard alone
  // until an added event brings a device.
  if (SDL_WasInit(SDL_INIT_JOYSTICK) == 0) return;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) Open(i);
}

TSdlInput::~TSdlInput() {
  while (!Devices.empty()) Close(Devices.back().Id);
}

void TSdlInput::Open(int deviceIndex) {
  // The index is only a place in SDL's current list and shifts as devices come and go; the
  // instance ID stays with the device while it is plugged in, so entries are keyed by it.
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  for (const TDevice& d : Devices)
    if (d.Id == id) return;  // the start-up scan and the added event both report a device
  TDevice device;
  device.Id = id;
  if (SDL_IsGameController(deviceIndex)) device.Pad = SDL_GameControllerOpen(deviceIndex);
  // Also the fallback when a known controller fails to open. A stored entry has exactly one of Pad
  // and Stick set, which AddDevice relies on when it uses Stick without a check.
  if (!device.Pad) device.Stick = SDL_JoystickOpen(deviceIndex);
  if (device.Pad || device.Stick) Devices.push_back(device);
}

void TSdlInput::Close(SDL_JoystickID id) {
  for (auto it = Devices.begin(); it != Devices.end(); ++it) {
    if (it->Id != id) continue;
    if (it->Pad) SDL_GameControllerClose(it->Pad);
    if (it->Stick) SDL_JoystickClose(it->Stick);
    Devices.erase(it);
    // The erase invalidated the iterator, so the loop must not go on.
    return;
  }
}

// The field which changes meaning with the event: a device index when added, an instance ID when
// removed.
void TSdlInput::HandleDeviceEvent(const SDL_Event& event) {
  if (event.type == SDL_JOYDEVICEADDED) Open(event.jdevice.which);
  if (event.type == SDL_JOYDEVICEREMOVED) Close(event.jdevice.which);
}

namespace {
// The commands that steer the piece, each with the state it holds while one of its keys or its button
// is down.
constexpr std::pair<TCommand, bool TInputStates::*> Steering[] = {
    {TCommand::Rotate, &TInputStates::Up},
    {TCommand::FastFall, &TInputStates::Down},
    {TCommand::SlideLeft, &TInputStates::Left},
    {TCommand::SlideRight, &TInputStates::Right},
};
}  // namespace

TInputStates TSdlInput::StatesFromKeys(const Uint8* keys, int count, const TCommandTable& table) {
  TInputStates states;
  for (const auto& [command, state] : Steering) {
    for (TKeyCode vk : table.Binding(command).Keys) {
      for (SDL_Keycode key : SdlKeysForVirtual(vk)) {
        // Letters follow the keyboard layout, as the virtual keys they stand for do.
        const SDL_Scancode code = SDL_GetScancodeFromKey(key);
        // A key the current layout lacks gives the unknown scancode and is skipped; the check
        // against count keeps the read inside the array.
        if (code != SDL_SCANCODE_UNKNOWN && code < count && keys[code]) states.*state = true;
      }
    }
  }
  return states;
}

void TSdlInput::AddButtons(TInputStates& states, const TCommandTable& table,
                           const std::function<bool(TButtonCode)>& pressed) {
  for (const auto& [command, state] : Steering) {
    const TButtonCode b = table.Binding(command).Button;
    if (b != NoButton && pressed(b)) states.*state = true;
  }
}

// DeadZone works out at 1638, so an x of 1638 is still the middle and 1639 is right. SDL's y axis
// grows downwards, so negative is up. A diagonal sets two states.
void TSdlInput::AddStick(TInputStates& states, int x, int y) {
  if (x < -DeadZone) states.Left = true;
  if (x > DeadZone) states.Right = true;
  if (y < -DeadZone) states.Up = true;
  if (y > DeadZone) states.Down = true;
}

void TSdlInput::AddHat(TInputStates& states, Uint8 hat) {
  if (hat & SDL_HAT_UP) states.Up = true;
  if (hat & SDL_HAT_DOWN) states.Down = true;
  if (hat & SDL_HAT_LEFT) states.Left = true;
  if (hat & SDL_HAT_RIGHT) states.Right = true;
}

void TSdlInput::AddDevice(TInputStates& states, const TDevice& device) const {
  if (device.Pad) {
    SDL_GameController* pad = device.Pad;
    AddStick(states, SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX),
             SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY));
    states.Up |= SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_UP) != 0;
    states.Down |= SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN) != 0;
    states.Left |= SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT) != 0;
    states.Right |= SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT) != 0;
    // Button codes are cast straight to SDL's controller buttons, so the table must use that
    // numbering. Plain joysticks return below without consulting the bindings.
    AddButtons(states, Commands, [pad](TButtonCode b) {
      return SDL_GameControllerGetButton(pad, static_cast<SDL_GameControllerButton>(b)) != 0;
    });
    return;
  }
  SDL_Joystick* stick = device.Stick;
  if (SDL_JoystickNumAxes(stick) >= 2) AddStick(states, SDL_JoystickGetAxis(stick, 0), SDL_JoystickGetAxis(stick, 1));
  if (SDL_JoystickNumHats(stick) >= 1) AddHat(states, SDL_JoystickGetHat(stick, 0));
}

void TSdlInput::Update(TInputStates& states) {
  // Cleared before the focus check, so a direction held when the window goes inactive is let go.
  states = TInputStates{};
  if (!Active) return;
  int count = 0;
  const Uint8* keys = SDL_GetKeyboardState(&count);
  // This assigns, while the devices only switch states on, so the keyboard must come first.
  states = StatesFromKeys(keys, count, Commands);
  for (const TDevice& device : Devices) AddDevice(states, device);
}
