// Program entry: reads the command line, starts SDL and hands over to the host, which builds the
// platform and the game form and runs the message loop (or watches a replay); or verifies a replay.
#include <SDL.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bot/bot_games.h"
#include "command_line.h"
#include "host/host.h"
#include "replay/player.h"

int main(int argc, char** argv) {
  // Read before anything starts: a command line that is not understood, --help or --version must never
  // open a window or leave a child process behind.
  const TCommandLine line = ParseCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
  switch (line.Action) {
    case TCommandLine::TAction::Help: std::fputs(HelpText().c_str(), stdout); return 0;
    case TCommandLine::TAction::Version: std::fputs(VersionText().c_str(), stdout); return 0;
    case TCommandLine::TAction::Fail: std::fputs(FailureText(line).c_str(), stderr); return UsageExitCode;
    case TCommandLine::TAction::Play: break;
  }
  const bool watch = line.Replay.Mode == TReplayRequest::TMode::Watch;
  if (line.Replay.Mode == TReplayRequest::TMode::Verify) return VerifyReplayFile(line.Replay.File, ProgramFolder());
  if (line.Online.Mode != TOnlineRequest::TMode::None)
    return RunOnlineCommand(line.Online, OnlineUserFolder(ProgramFolder()));
  if (line.BotGames.Games > 0) {
    const TBotGamesRequest& bot = line.BotGames;
    return RunBotGames({bot.Games, bot.Difficulty, bot.SpecialBlocks, bot.MaxPieces, bot.FirstSeed}, ProgramFolder());
  }
  TReplay replay;
  if (watch) {
    std::string error;
    if (!ReadReplay(line.Replay.File, replay, error)) {
      std::fprintf(stderr, "Cannot read the replay \"%s\": %s\n", line.Replay.File.c_str(), error.c_str());
      return 2;
    }
  }
  // THost catches SIGTERM and SIGINT itself and leaves its loop the normal way, saving the table.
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
    THost app("", presentation, line.Start, watch);
    if (!app.Ok()) {
      std::fprintf(stderr, "Glintfall cannot open its window: %s\n", app.Error().c_str());
    } else if (watch) {
      app.Start();
      app.Watch(replay);
      code = 0;
    } else {
      code = app.Run();
    }
  }
  SDL_Quit();
  return code;
}
