// Program entry: starts SDL, builds the SDL platform and the game form, and runs the message loop.
#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/files.h"
#include "platform/sdl/sdl_app.h"
#include "replay/player.h"

namespace {
std::string ProgramFolder() {
  char* base = SDL_GetBasePath();
  std::string folder = base ? base : "./";
  SDL_free(base);
  return folder;
}
} // namespace

int main(int argc, char** argv) {
  // Replays: "--verify-replay FILE" checks one without a window; "--replay FILE" watches one.
  const bool verify = argc == 3 && std::strcmp(argv[1], "--verify-replay") == 0;
  const bool watch = argc == 3 && std::strcmp(argv[1], "--replay") == 0;
  if (verify) return VerifyReplayFile(argv[2], ProgramFolder());
  TReplay replay;
  if (watch) {
    std::string text, error;
    if (!ReadWholeFile(argv[2], text, error) || !ParseReplay(text, replay, error)) {
      std::fprintf(stderr, "Cannot read the replay \"%s\": %s\n", argv[2], error.c_str());
      return 2;
    }
  }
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
    TSdlApp app("", presentation, watch);
    if (app.Ok() && watch) {
      app.Start();
      app.Watch(replay);
      code = 0;
    } else if (app.Ok()) {
      code = app.Run();
    }
    else
      std::fprintf(stderr, "Glintfall cannot open its window: %s\n", app.Error().c_str());
  }
  SDL_Quit();
  return code;
}
