// TEventPump: the message loop's waits and looks on the X connection itself, where SDL's would cost
// several times more. Whether the loop may skip looking for events between two frames: SDL's own look
// (SDL_PumpEvents, which every SDL_WaitEventTimeout and SDL_PollEvent starts with) reads the X
// connection several times over and polls the device monitors: about a dozen system calls, 60 times
// a second in play, for a key press a few times a second. Xlib's queue and one poll of the X
// connection tell whether anything came; SDL still looks in full at least every FullLookMs, for what it does
// there besides events (focus changes it holds back, device hot-plugging), and every time while a
// controller is plugged in, whose state only its look reads.
//
// It is also where SDL's events become the program's: window and key events reach the loop as
// TWindowEvents, device events go to the input, and while a box is open the keys go to the boxes.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <functional>

#include "platform/window_events.h"

class TSdlInput;
class TSdlDialogs;

class TEventPump {
public:
  static constexpr uint64_t FullLookMs = 100;

  // The X connection of the window's display; without one (another video driver) SDL always looks.
  void Attach(SDL_Window* window);
  // True when SDL's look at nowMs would find nothing new. Events other threads pushed (timers) count.
  bool NothingNew(uint64_t nowMs);
  // SDL has looked in full at nowMs.
  void Looked(uint64_t nowMs) { LastFullLookMs = nowMs; }
  // Waits up to timeoutMs for the X server to send something, in one system call where SDL's own wait
  // looks for events three times over; true when it waited. False, at once, where only SDL's wait will
  // do: another video driver, a controller plugged in, or events already waiting. Events other threads
  // push meanwhile are seen when it ends.
  bool WaitOnConnection(uint32_t timeoutMs);

  // Where device events and, while a box is open, keys and clicks go.
  void Route(TSdlInput* input, TSdlDialogs* dialogs) {
    Input = input;
    Dialogs = dialogs;
  }
  // Waits up to timeoutMs for events and hands each to sink, the first one and then all that are
  // waiting, until stop() says the loop should look elsewhere. With modal, keys and clicks go to the
  // boxes and only the window's own events reach sink. nowMs() is the loop's clock.
  void WaitAndDispatch(uint32_t timeoutMs, bool modal, const std::function<void(const TWindowEvent&)>& sink,
                       const std::function<bool()>& stop, const std::function<uint64_t()>& nowMs);
  // One SDL event, translated (exposed for tests).
  void Dispatch(const SDL_Event& event, bool modal, const std::function<void(const TWindowEvent&)>& sink);

private:
  TSdlInput* Input = nullptr;
  TSdlDialogs* Dialogs = nullptr;
  void* XDisplay = nullptr;  // Display*, kept opaque so that Xlib's names stay out of the loop's code
  uint64_t LastFullLookMs = 0;
};
