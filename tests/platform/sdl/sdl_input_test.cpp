// The direction states from the keyboard and from joysticks: the key table, the dead zone, hot-plugging
// (with SDL's virtual joysticks) and silence while the window is inactive.
#include "platform/sdl/sdl_input.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class SdlInput : public ::testing::Test {
protected:
  // SDL is started once for the whole suite, so its device list and event queue carry over from
  // test to test. A virtual joystick must therefore be detached by the test that attached it.
  static void SetUpTestSuite() { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError(); }
  static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER); }

  // Delivers the device events SDL queued to the input, as the message loop does.
  static void Pump(TSdlInput& input) {
    SDL_PumpEvents();
    SDL_Event e;
    while (SDL_PollEvent(&e)) input.HandleDeviceEvent(e);
  }
};

// Compares the four directions and nothing else.
bool Same(const TInputStates& a, const TInputStates& b) {
  return a.Up == b.Up && a.Down == b.Down && a.Left == b.Left && a.Right == b.Right;
}

// Directions are numbered 0 up, 1 down, 2 left, 3 right. The conditional picks a member itself,
// not a copy, so the assignment lands in s.
TInputStates Only(int dir) {
  TInputStates s;
  (dir == 0 ? s.Up : dir == 1 ? s.Down : dir == 2 ? s.Left : s.Right) = true;
  return s;
}

TEST_F(SdlInput, EachDirectionKeySetsItsStateAlone) {
  // Rows follow the numbering of Only(), so the row index doubles as the expected direction.
  const SDL_Scancode keys[4][3] = {{SDL_SCANCODE_K, SDL_SCANCODE_UP, SDL_SCANCODE_KP_8},
                                   {SDL_SCANCODE_J, SDL_SCANCODE_DOWN, SDL_SCANCODE_KP_2},
                                   {SDL_SCANCODE_H, SDL_SCANCODE_LEFT, SDL_SCANCODE_KP_4},
                                   {SDL_SCANCODE_L, SDL_SCANCODE_RIGHT, SDL_SCANCODE_KP_6}};
  for (int dir = 0; dir < 4; ++dir)
    for (SDL_Scancode code : keys[dir]) {
      // A fresh array per key keeps an earlier key from adding its direction.
      std::vector<Uint8> state(SDL_NUM_SCANCODES, 0);
      state[code] = 1;
      EXPECT_TRUE(Same(TSdlInput::StatesFromKeys(state.data(), SDL_NUM_SCANCODES), Only(dir)))
          << SDL_GetScancodeName(code);
    }
}

TEST_F(SdlInput, OtherKeysSetNoState) {
  std::vector<Uint8> state(SDL_NUM_SCANCODES, 0);
  // All five are held at once, so a single one that steered would fail the check.
  for (SDL_Scancode code : {SDL_SCANCODE_SPACE, SDL_SCANCODE_Z, SDL_SCANCODE_X, SDL_SCANCODE_KP_5, SDL_SCANCODE_RETURN})
    state[code] = 1;
  EXPECT_TRUE(Same(TSdlInput::StatesFromKeys(state.data(), SDL_NUM_SCANCODES), TInputStates{}));
}

TEST_F(SdlInput, SticksCountOnlyOutsideTheDeadZone) {
  const int dz = TSdlInput::DeadZone;
  struct TCase {
    int X, Y;
    TInputStates Want;
  };
  // A deflection of exactly DeadZone still counts as centred, and one step more steers. Negative Y
  // is up and positive Y is down. The last row pushes both axes, giving down and left together.
  const TCase cases[] = {
      {0, 0, {}},           {dz, -dz, {}},           {-dz, dz, {}},           {1500, -1500, {}},
      {dz + 1, 0, Only(3)}, {-dz - 1, 0, Only(2)},   {0, -32768, Only(0)},
      {0, 32767, Only(1)},  {-32768, 32767, {false, true, true, false}},
  };
  for (const TCase& c : cases) {
    TInputStates s;
    TSdlInput::AddStick(s, c.X, c.Y);
    EXPECT_TRUE(Same(s, c.Want)) << c.X << "," << c.Y;
  }
}

TEST_F(SdlInput, JoystickPluggedInWhileRunningSteersAndLeavesCleanly) {
  TSdlInput input;
  // The counts below assume no other joystick is connected.
  ASSERT_EQ(input.DeviceCount(), 0);
  // Two axes, two buttons and one hat.
  const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 2, 1);
  ASSERT_GE(index, 0) << SDL_GetError();
  // The index is just a place in SDL's current device list; the instance ID stays with the device.
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
  Pump(input);
  ASSERT_EQ(input.DeviceCount(), 1);
  // SDL finds only opened joysticks by instance ID, so a non-null result also shows that the input
  // opened the device.
  SDL_Joystick* stick = SDL_JoystickFromInstanceID(id);
  ASSERT_NE(stick, nullptr);

  TInputStates s;
  SDL_JoystickSetVirtualAxis(stick, 0, -30000);
  // Virtual values reach readers only after an update, so this must come before input.Update().
  SDL_JoystickUpdate();
  input.Update(s);
  EXPECT_TRUE(Same(s, Only(2)));

  SDL_JoystickSetVirtualAxis(stick, 0, 1000);  // resting a little off centre
  SDL_JoystickSetVirtualHat(stick, 0, SDL_HAT_UP);
  SDL_JoystickUpdate();
  // s still holds Left from the check above, so expecting Up alone also proves that Update()
  // clears old directions.
  input.Update(s);
  EXPECT_TRUE(Same(s, Only(0)));

  // The hat is still held up, so the empty result can come only from being inactive.
  input.SetActive(false);
  input.Update(s);
  EXPECT_TRUE(Same(s, TInputStates{})) << "an inactive window reads no device";
  // Made active again so that the last check depends on the device being gone.
  input.SetActive(true);

  SDL_JoystickDetachVirtual(index);
  Pump(input);
  EXPECT_EQ(input.DeviceCount(), 0);
  input.Update(s);
  EXPECT_TRUE(Same(s, TInputStates{}));
}

TEST_F(SdlInput, GameControllerStickAndPadSteer) {
  // With this many axes and buttons, the SDL_CONTROLLER_* constants serve directly as virtual
  // indices.
  const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                              SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_GE(index, 0) << SDL_GetError();
  if (!SDL_IsGameController(index)) {
    // Left attached, the device would upset the device counts of later tests.
    SDL_JoystickDetachVirtual(index);
    GTEST_SKIP() << "this SDL gives virtual controllers no layout";
  }
  TSdlInput input;  // finds the device already present at start-up
  ASSERT_EQ(input.DeviceCount(), 1);
  SDL_Joystick* stick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
  ASSERT_NE(stick, nullptr);
  TInputStates s;
  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 1);
  SDL_JoystickUpdate();
  input.Update(s);
  EXPECT_TRUE(Same(s, Only(3)));
  // The pad is released first, so Down can come only from the stick.
  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 0);
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, 32767);
  SDL_JoystickUpdate();
  input.Update(s);
  EXPECT_TRUE(Same(s, Only(1)));
  SDL_JoystickDetachVirtual(index);
  Pump(input);
  EXPECT_EQ(input.DeviceCount(), 0);
}

TEST_F(SdlInput, RemappedKeysSteerAndTheOldOnesNoLonger) {
  TCommandTable table = TCommandTable::Defaults();
  // Assigning Keys replaces all three slots, with 0 for an empty one, so H and the left arrow stop
  // steering.
  table.Binding(TCommand::SlideLeft).Keys = {'A', 0, 0};
  table.Binding(TCommand::FastFall).Keys = {'X', 0x6B /* keypad + */, 0};
  // With no key left for Rotate, the up arrow sets nothing.
  table.Binding(TCommand::Rotate).Keys = {};
  struct TCase {
    SDL_Scancode Code;
    TInputStates Want;
  };
  // L still steers right because SlideRight keeps its default keys.
  const TCase cases[] = {
      {SDL_SCANCODE_A, Only(2)},          {SDL_SCANCODE_X, Only(1)},     {SDL_SCANCODE_KP_PLUS, Only(1)},
      {SDL_SCANCODE_H, TInputStates{}},   {SDL_SCANCODE_LEFT, TInputStates{}}, {SDL_SCANCODE_DOWN, TInputStates{}},
      {SDL_SCANCODE_UP, TInputStates{}},  {SDL_SCANCODE_L, Only(3)},
  };
  for (const TCase& c : cases) {
    std::vector<Uint8> state(SDL_NUM_SCANCODES, 0);
    state[c.Code] = 1;
    EXPECT_TRUE(Same(TSdlInput::StatesFromKeys(state.data(), SDL_NUM_SCANCODES, table), c.Want))
        << SDL_GetScancodeName(c.Code);
  }
}

TEST_F(SdlInput, ControllerButtonsSteerAsTheTableSays) {
  TCommandTable table = TCommandTable::Defaults();
  table.Binding(TCommand::SlideRight).Button = 2;  // X
  struct TCase {
    TButtonCode Down;
    TInputStates Want;
  };
  // Button 0 gives Up through the default table and button 2 gives Right through the change above.
  const TCase cases[] = {{0, Only(0)}, {2, Only(3)}, {1, TInputStates{}}, {6, TInputStates{}}, {3, TInputStates{}}};
  for (const TCase& c : cases) {
    TInputStates s;
    // The callback stands in for a controller and reports exactly one button as held.
    TSdlInput::AddButtons(s, table, [&](TButtonCode b) { return b == c.Down; });
    EXPECT_TRUE(Same(s, c.Want)) << ButtonName(c.Down);
  }
}

}  // namespace
