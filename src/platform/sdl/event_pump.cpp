// Whether anything waits for the message loop, asked of the X connection without SDL's full look.
#include "platform/sdl/event_pump.h"

#include <SDL_syswm.h>
#include <poll.h>

#include "platform/sdl/key_map.h"
#include "platform/sdl/sdl_dialogs.h"
#include "platform/sdl/sdl_input.h"

void TEventPump::Attach(SDL_Window* window) {
  XDisplay = nullptr;
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11)
    XDisplay = info.info.x11.display;
#else
  (void)window;
#endif
}

bool TEventPump::NothingNew(uint64_t nowMs) {
#if defined(SDL_VIDEO_DRIVER_X11)
  if (!XDisplay || nowMs - LastFullLookMs >= FullLookMs) return false;
  if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return false;
  if (SDL_NumJoysticks() > 0) return false;
  Display* display = static_cast<Display*>(XDisplay);
  // Events that came in with an earlier reply wait in Xlib's queue; anything newer on the connection.
  if (XEventsQueued(display, QueuedAlready) > 0) return false;
  pollfd connection{ConnectionNumber(display), POLLIN, 0};
  return poll(&connection, 1, 0) == 0;
#else
  (void)nowMs;
  return false;
#endif
}

bool TEventPump::WaitOnConnection(uint32_t timeoutMs) {
#if defined(SDL_VIDEO_DRIVER_X11)
  if (!XDisplay || SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) || SDL_NumJoysticks() > 0) return false;
  Display* display = static_cast<Display*>(XDisplay);
  if (XEventsQueued(display, QueuedAlready) > 0) return false;
  // Whatever SDL asked of the server must be on its way before waiting for the answer.
  XFlush(display);
  pollfd connection{ConnectionNumber(display), POLLIN, 0};
  poll(&connection, 1, static_cast<int>(timeoutMs));
  return true;
#else
  (void)timeoutMs;
  return false;
#endif
}

void TEventPump::WaitAndDispatch(uint32_t timeoutMs, bool modal, const std::function<void(const TWindowEvent&)>& sink,
                                 const std::function<bool()>& stop, const std::function<uint64_t()>& nowMs) {
  // Most waits and looks find nothing: they go to the X connection alone where they can.
  if (timeoutMs > 0 && WaitOnConnection(timeoutMs)) timeoutMs = 0;
  if (timeoutMs == 0 && NothingNew(nowMs())) return;
  SDL_Event event;
  const bool any = SDL_WaitEventTimeout(&event, static_cast<int>(timeoutMs));
  Looked(nowMs());
  if (!any) return;
  Dispatch(event, modal, sink);
  while (!stop() && SDL_PollEvent(&event)) Dispatch(event, modal, sink);
}

namespace {
using TKind = TWindowEvent::TKind;

TWindowEvent Plain(TKind kind) {
  TWindowEvent e;
  e.Kind = kind;
  return e;
}
}  // namespace

void TEventPump::Dispatch(const SDL_Event& event, bool modal, const std::function<void(const TWindowEvent&)>& sink) {
  switch (event.type) {
    case SDL_QUIT:
      // The window manager closed the window (the program keeps SDL's signal handlers out: see main).
      sink(Plain(TKind::Quit));
      return;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: sink(Plain(TKind::FocusGained)); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: sink(Plain(TKind::FocusLost)); break;
        case SDL_WINDOWEVENT_CLOSE: sink(Plain(TKind::Quit)); break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED: sink(Plain(TKind::Exposed)); break;
        default: break;
      }
      break;
    case SDL_JOYDEVICEADDED:
    case SDL_JOYDEVICEREMOVED:
      if (Input) Input->HandleDeviceEvent(event);
      return;
    default:
      break;
  }
  if (modal) {
    if (Dialogs) Dialogs->ProcessEvent(event);
    return;
  }
  TWindowEvent e;
  switch (event.type) {
    case SDL_KEYDOWN:
      e.Kind = TKind::KeyDown;
      e.Key = VirtualKeyFromSdl(event.key.keysym.sym);
      e.Typed = ControlCharFromSdl(event.key.keysym.sym);
      e.Repeat = event.key.repeat != 0;
      e.ZoomStep = static_cast<int8_t>(ZoomStepFromSdl(event.key.keysym.sym));
      sink(e);
      return;
    case SDL_KEYUP:
      e.Kind = TKind::KeyUp;
      e.Key = VirtualKeyFromSdl(event.key.keysym.sym);
      sink(e);
      return;
    case SDL_CONTROLLERBUTTONDOWN:
      e.Kind = TKind::ButtonDown;
      e.Button = static_cast<int8_t>(event.cbutton.button);
      sink(e);
      return;
    case SDL_MOUSEBUTTONDOWN: {
      // The event's own place is in the renderer's logical pixels on one presentation and in window
      // pixels on the other; the mouse's state is in window pixels on both.
      int x = 0, y = 0;
      SDL_GetMouseState(&x, &y);
      e.Kind = TKind::MouseDown;
      e.X = static_cast<int16_t>(x);
      e.Y = static_cast<int16_t>(y);
      sink(e);
      return;
    }
    default:
      return;
  }
}
