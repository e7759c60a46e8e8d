// The loop's shortcut past SDL's event look: on X11 it finds nothing only while the X connection, SDL's
// queue, the controllers and the clock all say so, and a key sent to the window ends it at once; its wait
// on the X connection lasts until the server sends something; elsewhere SDL always looks and waits. The X11 cases run under Xvfb (ctest's platform_x11); under the dummy
// driver they are skipped.
#include "platform/sdl/event_pump.h"

#include <gtest/gtest.h>

#include <SDL_syswm.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstring>
#include <vector>

namespace {

class EventPump : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER), 0) << SDL_GetError(); }
  static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER); }
  void SetUp() override {
    Window = SDL_CreateWindow("pump", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 64, 64, SDL_WINDOW_SHOWN);
    ASSERT_NE(Window, nullptr) << SDL_GetError();
    Pump.Attach(Window);
  }
  void TearDown() override {
    if (Window) SDL_DestroyWindow(Window);
  }
  bool OnX11() const { return std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0; }
  // WaitOnConnection's answer and the seconds it took.
  bool TimedWait(uint32_t ms, double& seconds) {
    const auto start = std::chrono::steady_clock::now();
    const bool waited = Pump.WaitOnConnection(ms);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return waited;
  }
  // Takes every event until none has come for a while (the window's mapping and exposure come late).
  void Drain() {
    SDL_Event event;
    for (int quiet = 0; quiet < 3;) {
      SDL_Delay(50);
      ++quiet;
      while (SDL_PollEvent(&event)) quiet = 0;
    }
  }

  SDL_Window* Window = nullptr;
  TEventPump Pump;
};

TEST_F(EventPump, ElsewhereThanOnX11SdlAlwaysLooks) {
  if (OnX11()) GTEST_SKIP() << "the X11 cases below cover this driver";
  Drain();
  Pump.Looked(1000);
  EXPECT_FALSE(Pump.NothingNew(1000));
  EXPECT_FALSE(Pump.NothingNew(1001));
  double seconds = 0;
  EXPECT_FALSE(TimedWait(500, seconds)) << "only SDL's wait knows this driver";
  EXPECT_LT(seconds, 0.2);
}

TEST_F(EventPump, OnX11AWaitOnTheConnectionLastsUntilSomethingComes) {
  if (!OnX11()) GTEST_SKIP() << "needs the x11 video driver (ctest runs it under Xvfb)";
  Drain();
  double seconds = 0;
  EXPECT_TRUE(TimedWait(150, seconds));
  EXPECT_GE(seconds, 0.14) << "nothing came, so the whole time was waited";

  // A key from another client, as a real one comes: nothing of it is in this connection's queue yet.
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  ASSERT_EQ(SDL_GetWindowWMInfo(Window, &info), SDL_TRUE);
  Display* other = XOpenDisplay(nullptr);
  ASSERT_NE(other, nullptr);
  XKeyEvent key{};
  key.type = KeyPress;
  key.display = other;
  key.window = info.info.x11.window;
  key.root = DefaultRootWindow(other);
  key.same_screen = True;
  key.keycode = XKeysymToKeycode(other, XK_Left);
  struct TSender {
    Display* From;
    XKeyEvent Key;
  } sender{other, key};
  // Sent while the wait is on.
  const SDL_TimerID timer = SDL_AddTimer(
      200,
      [](Uint32, void* data) -> Uint32 {
        auto* s = static_cast<TSender*>(data);
        XSendEvent(s->From, s->Key.window, True, KeyPressMask, reinterpret_cast<XEvent*>(&s->Key));
        XFlush(s->From);
        return 0;
      },
      &sender);
  EXPECT_TRUE(TimedWait(3000, seconds));
  EXPECT_GE(seconds, 0.15);
  EXPECT_LT(seconds, 1.5) << "what the server sent did not end the wait";
  SDL_RemoveTimer(timer);
  XCloseDisplay(other);
  Pump.Looked(100);
  EXPECT_FALSE(Pump.NothingNew(101));
  Drain();

  SDL_Event user{};
  user.type = SDL_USEREVENT;
  ASSERT_EQ(SDL_PushEvent(&user), 1);
  EXPECT_FALSE(TimedWait(3000, seconds)) << "an event already in SDL's queue is SDL's to hand out";
  EXPECT_LT(seconds, 0.2);
  Drain();
}

TEST_F(EventPump, OnX11NothingNewHoldsOnlyWhileTheConnectionSdlAndTheClockAgree) {
  if (!OnX11()) GTEST_SKIP() << "needs the x11 video driver (ctest runs it under Xvfb)";
  Drain();
  const uint64_t t = 5000;
  EXPECT_FALSE(Pump.NothingNew(t)) << "SDL has not looked yet";
  Pump.Looked(t);
  EXPECT_TRUE(Pump.NothingNew(t + 1));
  EXPECT_TRUE(Pump.NothingNew(t + TEventPump::FullLookMs - 1));
  EXPECT_FALSE(Pump.NothingNew(t + TEventPump::FullLookMs)) << "SDL looks in full at least this often";

  // An event another thread pushed waits in SDL's queue, not on the connection.
  SDL_Event user{};
  user.type = SDL_USEREVENT;
  ASSERT_EQ(SDL_PushEvent(&user), 1);
  EXPECT_FALSE(Pump.NothingNew(t + 1));
  SDL_Event got;
  ASSERT_TRUE(SDL_PollEvent(&got));
  EXPECT_EQ(got.type, SDL_USEREVENT);

  // A plugged-in controller's buttons are read in SDL's look, so it must look every time.
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
  const int pad = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 4, 0);
  ASSERT_GE(pad, 0) << SDL_GetError();
  Drain();
  Pump.Looked(t);
  EXPECT_FALSE(Pump.NothingNew(t + 1));
  SDL_JoystickDetachVirtual(pad);
  SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  Drain();
  Pump.Looked(t);
  EXPECT_TRUE(Pump.NothingNew(t + 1));
}

TEST_F(EventPump, OnX11AKeySentToTheWindowEndsTheShortcutAndReachesSdl) {
  if (!OnX11()) GTEST_SKIP() << "needs the x11 video driver (ctest runs it under Xvfb)";
  Drain();
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  ASSERT_EQ(SDL_GetWindowWMInfo(Window, &info), SDL_TRUE);
  Display* display = info.info.x11.display;
  const ::Window window = info.info.x11.window;
  Pump.Looked(100);
  ASSERT_TRUE(Pump.NothingNew(101));

  XKeyEvent key{};
  key.type = KeyPress;
  key.display = display;
  key.window = window;
  key.root = DefaultRootWindow(display);
  key.same_screen = True;
  key.keycode = XKeysymToKeycode(display, XK_Left);
  key.time = CurrentTime;
  ASSERT_NE(XSendEvent(display, window, True, KeyPressMask, reinterpret_cast<XEvent*>(&key)), 0);
  XFlush(display);
  // The server delivers it on its own time: the shortcut must end once it has.
  bool seen = false;
  for (int i = 0; i < 200 && !seen; ++i) {
    seen = !Pump.NothingNew(101);
    if (!seen) SDL_Delay(5);
  }
  ASSERT_TRUE(seen) << "the key never showed on the connection";
  EXPECT_FALSE(Pump.NothingNew(101)) << "the event read off the connection still waits for SDL";
  SDL_Event event;
  bool keyDown = false;
  while (SDL_PollEvent(&event)) keyDown = keyDown || (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_LEFT);
  EXPECT_TRUE(keyDown);
  Pump.Looked(200);
  EXPECT_TRUE(Pump.NothingNew(201)) << "once SDL took it, nothing is new again";

  // Presenting a frame ends in a round trip, whose reply brings along what came before it: a key read
  // off the connection that way must count as well.
  ASSERT_NE(XSendEvent(display, window, True, KeyPressMask, reinterpret_cast<XEvent*>(&key)), 0);
  SDL_Delay(50);
  XSync(display, False);
  EXPECT_FALSE(Pump.NothingNew(201)) << "a key that came in with a reply was missed";
  keyDown = false;
  while (SDL_PollEvent(&event)) keyDown = keyDown || (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_LEFT);
  EXPECT_TRUE(keyDown);
}

}  // namespace

namespace {

// SDL's events as the loop hears them: the window's own events always, keys and buttons only while no
// box is open (the boxes take them then).
struct TTranslation {
  const char* Name;
  SDL_Event Event;
  bool Modal;
  bool Heard;
  TWindowEvent::TKind Kind;
  uint16_t Key;
  char Typed;
  bool Repeat;
  int ZoomStep = 0;
};

SDL_Event KeyEvent(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = sym;
  e.key.repeat = repeat;
  return e;
}

SDL_Event WindowEvent(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}

SDL_Event OfType(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  return e;
}

using K = TWindowEvent::TKind;
const TTranslation Translations[] = {
    {"letter down", KeyEvent(SDL_KEYDOWN, SDLK_p), false, true, K::KeyDown, 'P', 0, false},
    {"escape types its character", KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE), false, true, K::KeyDown, 0x1B, 27, false},
    {"held key repeats", KeyEvent(SDL_KEYDOWN, SDLK_LEFT, 1), false, true, K::KeyDown, 0x25, 0, true},
    {"keypad plus zooms in", KeyEvent(SDL_KEYDOWN, SDLK_KP_PLUS), false, true, K::KeyDown, 0x6B, 0, false, 1},
    {"minus zooms out", KeyEvent(SDL_KEYDOWN, SDLK_MINUS), false, true, K::KeyDown, 0xBD, 0, false, -1},
    {"function key up", KeyEvent(SDL_KEYUP, SDLK_F6), false, true, K::KeyUp, VkF6, 0, false},
    {"a key while a box is open", KeyEvent(SDL_KEYDOWN, SDLK_p), true, false, K::KeyDown, 0, 0, false},
    {"window closed under a box", WindowEvent(SDL_WINDOWEVENT_CLOSE), true, true, K::Quit, 0, 0, false},
    {"focus lost", WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), false, true, K::FocusLost, 0, 0, false},
    {"focus gained", WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), false, true, K::FocusGained, 0, 0, false},
    {"resized", WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED), false, true, K::Exposed, 0, 0, false},
    {"quit", OfType(SDL_QUIT), false, true, K::Quit, 0, 0, false},
    {"click", OfType(SDL_MOUSEBUTTONDOWN), false, true, K::MouseDown, 0, 0, false},
    {"click on a box", OfType(SDL_MOUSEBUTTONDOWN), true, false, K::MouseDown, 0, 0, false},
    {"moved", WindowEvent(SDL_WINDOWEVENT_MOVED), false, false, K::Quit, 0, 0, false},
};

}  // namespace

TEST(EventPumpTranslation, SdlEventsReachTheLoopInTheGamesTerms) {
  TEventPump pump;
  for (const TTranslation& t : Translations) {
    std::vector<TWindowEvent> heard;
    pump.Dispatch(t.Event, t.Modal, [&](const TWindowEvent& e) { heard.push_back(e); });
    ASSERT_EQ(heard.size(), t.Heard ? 1u : 0u) << t.Name;
    if (!t.Heard) continue;
    EXPECT_EQ(heard[0].Kind, t.Kind) << t.Name;
    EXPECT_EQ(heard[0].Key, t.Key) << t.Name;
    EXPECT_EQ(heard[0].Typed, t.Typed) << t.Name;
    EXPECT_EQ(heard[0].Repeat, t.Repeat) << t.Name;
    EXPECT_EQ(heard[0].ZoomStep, t.ZoomStep) << t.Name;
  }
}
