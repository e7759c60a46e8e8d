// glintfall-verify: the headless check of one replay, on the game's core alone (no window, sound,
// input or server code), for the score server's verifier processes and for anyone who wants the
// figures of a file without the game. Prints and exits as `glintfall --verify-replay` does; with
// --report it prints one JSON line instead, with what a score table must know of the game.
#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <array>
#include <cstring>
#include <vector>
#include <string>

#include "app/game_view.h"
#include "platform/files.h"
#include "replay/player.h"
#include "verify/ranked.h"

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
  std::fputs("Usage: glintfall-verify [--data FOLDER] [--report [--board B --seed S]] FILE\n"
             "Replays FILE headless and prints its score, rows and colours.\n"
             "--report prints one JSON line: the figures recomputed and claimed, the game time, what keeps\n"
             "the game from a ranked board (with --board and --seed: the board's options and the ticket's\n"
             "seed are checked too) and the score and chain level over the game's time.\n"
             "Exit status: 0 the figures match the recorded ones, 1 they do not, 2 FILE cannot be read.\n",
             to);
  return code;
}

// The report is a few fields: written here rather than with a JSON library, so the verifier stays the
// game's core alone.
std::string Quoted(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::string Figures(const TReplayResult& r) {
  return "{\"score\":" + std::to_string(r.Score) + ",\"rows\":" + std::to_string(r.Rows) +
         ",\"colors\":" + std::to_string(r.Colors) + "}";
}

std::string Bool(bool b) { return b ? "true" : "false"; }

// The course of the game in at most about 500 points: the score at the end of each stretch of game time
// and the highest chain level reached in it.
class TCourse {
public:
  explicit TCourse(int64_t gameMs) : StretchMs(std::max<int64_t>(1000, gameMs / 500)) {}
  void Step(const TGameView& game, int lag) {
    Ms += int64_t{lag} * 5;
    Chain = std::max(Chain, game.ChainLevel());
    if (Ms >= NextAt) {
      Points.push_back({Ms, game.Score(), Chain});
      Chain = 0;
      NextAt = Ms + StretchMs;
    }
    LastScore = game.Score();
  }
  std::string Json() {
    if (Points.empty() || Points.back()[0] != Ms) Points.push_back({Ms, LastScore, Chain});
    std::string out = "[";
    for (const auto& p : Points)
      out += (out.size() > 1 ? ",[" : "[") + std::to_string(p[0]) + "," + std::to_string(p[1]) + "," +
             std::to_string(p[2]) + "]";
    return out + "]";
  }

private:
  int64_t StretchMs;
  int64_t Ms = 0, NextAt = 0;
  int32_t Chain = 0, LastScore = 0;
  std::vector<std::array<int64_t, 3>> Points;
};

int Report(const std::string& file, const std::string& data, const std::string& board, uint32_t seed,
           bool checkSeed) {
  std::string error;
  TReplay replay;
  if (!ReadReplay(file, replay, error)) {
    std::printf("{\"readable\":false,\"error\":%s}\n", Quoted(error).c_str());
    return 2;
  }
  const int64_t gameMs = ReplayGameMs(replay);
  std::string problems = "[";
  for (const std::string& p : RankedProblems(replay, board, seed, checkSeed))
    problems += (problems.size() > 1 ? "," : "") + Quoted(p);
  problems += "]";
  TCourse course(gameMs);
  TReplayResult result;
  const bool played = PlayReplayHeadless(replay, data, result, error, std::chrono::seconds(30),
                                         [&](const TGameView& game, int lag) { course.Step(game, lag); });
  const bool match = played && result == replay.Result;
  std::string out = "{\"readable\":true,\"difficulty\":" + Quoted(DifficultyWord(replay.Difficulty)) +
                    ",\"game_ms\":" + std::to_string(gameMs) + ",\"problems\":" + problems +
                    ",\"played\":" + Bool(played) + (played ? "" : ",\"error\":" + Quoted(error)) +
                    ",\"figures\":" + Figures(result) + ",\"claimed\":" + Figures(replay.Result) +
                    ",\"match\":" + Bool(match) + ",\"course\":" + course.Json() + "}";
  std::printf("%s\n", out.c_str());
  return match ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string data, file, board;
  bool report = false, haveSeed = false;
  uint32_t seed = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-h" || arg == "--help") return Usage(stdout, 0);
    if (arg == "--data" && i + 1 < argc) {
      data = argv[++i];
    } else if (arg == "--report") {
      report = true;
    } else if (arg == "--board" && i + 1 < argc) {
      board = argv[++i];
    } else if (arg == "--seed" && i + 1 < argc) {
      const std::string s = argv[++i];
      auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), seed);
      if (ec != std::errc() || p != s.data() + s.size()) {
        std::fprintf(stderr, "glintfall-verify: the seed \"%s\" is not a number from 0 to 4294967295\n", s.c_str());
        return Usage(stderr, 2);
      }
      haveSeed = true;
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
  if (haveSeed != !board.empty()) {
    std::fputs("glintfall-verify: --board and --seed go together\n", stderr);
    return Usage(stderr, 2);
  }
  if (!board.empty() && !IsRankedBoard(board)) {
    std::fprintf(stderr, "glintfall-verify: \"%s\" is not a board (easy, medium, hard, classic, daily)\n", board.c_str());
    return Usage(stderr, 2);
  }
  if (data.empty()) data = DataFolder();
  if (!data.empty() && data.back() != '/') data += '/';
  if (report) return Report(file, data, board, seed, haveSeed);
  return VerifyReplayFile(file, data);
}
