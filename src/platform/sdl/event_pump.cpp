// Whether anything waits for the message loop, asked of the X connection without SDL's full look.
#include "platform/sdl/event_pump.h"

#include <SDL_syswm.h>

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
  // Reads what the server sent, without waiting; events that came in with an earlier reply count too.
  return XEventsQueued(static_cast<Display*>(XDisplay), QueuedAfterReading) == 0;
#else
  (void)nowMs;
  return false;
#endif
}
