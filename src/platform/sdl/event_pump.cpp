// Whether anything waits for the message loop, asked of the X connection without SDL's full look.
#include "platform/sdl/event_pump.h"

#include <SDL_syswm.h>
#include <poll.h>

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
