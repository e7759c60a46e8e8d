// glintfall-verify: the headless check of one replay, on the game's core alone (no window, sound,
// input or server code), for the score server's verifier processes and for anyone who wants the
// figures of a file without the game. Prints and exits as `glintfall --verify-replay` does.
#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/files.h"
#include "replay/player.h"

namespace {

#ifndef GLINTFALL_DATA_FROM_VERIFIER
#define GLINTFALL_DATA_FROM_VERIFIER ""
#endif

// The data folder is the one the game was installed with (beside this program, or where the build
// placed it apart), unless given.
std::string DataFolder() {
  char* base = SDL_GetBasePath();
  std::string folder = base ? base : "./";
  SDL_free(base);
  return DataFolderOf(folder, GLINTFALL_DATA_FROM_VERIFIER);
}

int Usage(FILE* to, int code) {
  std::fputs("Usage: glintfall-verify [--data FOLDER] FILE\n"
             "Replays FILE headless and prints its score, rows and colours.\n"
             "Exit status: 0 the figures match the recorded ones, 1 they do not, 2 FILE cannot be read.\n",
             to);
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  std::string data, file;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-h" || arg == "--help") return Usage(stdout, 0);
    if (arg == "--data" && i + 1 < argc) {
      data = argv[++i];
    } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
      std::fprintf(stderr, "glintfall-verify: unknown option \"%s\"\n", arg.c_str());
      return Usage(stderr, 2);
    } else if (file.empty()) {
      file = arg;
    } else {
      std::fprintf(stderr, "glintfall-verify: more than one file (\"%s\")\n", arg.c_str());
      return Usage(stderr, 2);
    }
  }
  if (file.empty()) return Usage(stderr, 2);
  if (data.empty()) data = DataFolder();
  if (!data.empty() && data.back() != '/') data += '/';
  return VerifyReplayFile(file, data);
}
