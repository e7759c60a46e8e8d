// Program entry: starts SDL, builds the SDL platform and the game form, and runs the message loop.
#include <SDL.h>

#include <cstdio>

#include "platform/sdl/sdl_app.h"

int main(int /*argc*/, char** /*argv*/) {
  // TSdlApp catches SIGTERM and SIGINT itself and leaves its loop the normal way, saving the table.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Asked before SDL starts: the question forks a child that must not inherit SDL's connections.
  const TPresentation presentation = TSdlDisplay::ChoosePresentation();
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "Glintfall cannot start: %s\n", SDL_GetError());
    return 1;
  }
  // Joysticks are optional: the keyboard steers the piece as well.
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
  int code = 1;
  {
    TSdlApp app("", presentation);
    if (app.Ok())
      code = app.Run();
    else
      std::fprintf(stderr, "Glintfall cannot open its window: %s\n", app.Error().c_str());
  }
  SDL_Quit();
  return code;
}
