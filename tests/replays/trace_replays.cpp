// The per-tick trace of a recorded game: one line a tick with what decides the game's course, so that a
// change which alters any tick of a golden game is caught at its first tick and field, not only by the
// final score.
// Usage: glintfall_trace_replays <replay>                   prints the trace
//        glintfall_trace_replays <replay> --compare <trace>  exit 1 at the first difference, naming it
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/game.h"
#include "playfield/block_sprite.h"
#include "playfield/game_contents.h"
#include "session/replay_player.h"
#include "support/support.h"

namespace {

const char* const Header =
    "tick state timer score shown chain saves speed progress piece-x piece-y rotation well random sprites";

// FNV-1a over the well's cells: one number that moves with any cell.
uint32_t WellHash(const TGame& g) {
  uint32_t h = 2166136261u;
  if (!g.Playfield) return 0;
  for (const auto& column : g.Playfield->Cells)
    for (int32_t cell : column) {
      h ^= static_cast<uint32_t>(cell);
      h *= 16777619u;
    }
  return h;
}

std::string TraceLine(int64_t tick, const TGame& g) {
  const TBlockSprite* piece = g.CurrentPiece;
  std::ostringstream line;
  line << tick << ' ' << static_cast<int>(g.GameState) << ' ' << g.StateTimer << ' ' << g.Score << ' '
       << g.ShownScore << ' ' << g.ChainLevel << ' ' << g.SaveCount << ' ' << g.SpeedLevel << ' '
       << g.ColorProgress << ' ';
  if (piece)
    line << piece->X << ' ' << piece->Y << ' ' << piece->Rotation << ' ';
  else
    line << "- - - ";
  line << std::hex << WellHash(g) << ' ' << g.Random.Fingerprint() << std::dec << ' '
       << g.DXSpriteEngine.Count();
  return line.str();
}

std::vector<std::string> Fields(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string f; in >> f;) out.push_back(f);
  return out;
}

// Plays the replay as the program's verification does (headless, no frames composed) and hands every
// tick's line to out.
bool Trace(const TReplay& replay, std::vector<std::string>& out) {
  THeadlessDisplay display;
  TReplayDialogs dialogs;
  TRecordingSound sound;
  TSettableInput input;
  TScriptedClock clock;
  const std::string folder = GameDataFolder();
  TGame game(TPlatform{display, dialogs, sound, input, clock, folder, folder});
  game.KeepUserFiles = true;
  game.ComposeFrames = false;
  game.FormCreate();
  game.ShowForm();
  TReplayPlayer player(game, replay, dialogs);
  player.Begin(false);
  int64_t tick = 0;
  TInputStates held;
  for (int lag = -1;;) {
    try {
      if (!player.StepInputs(lag, held)) break;
      if (lag >= 0) game.DXTimerTimer(lag, held);
    } catch (const std::exception&) {
    }
    if (lag >= 0) out.push_back(TraceLine(tick++, game));
    if (game.WantClose) break;
  }
  return !player.OutOfStep();
}

int Compare(const std::vector<std::string>& got, const std::string& expectedPath, const std::string& name) {
  std::ifstream in(expectedPath);
  if (!in) {
    std::fprintf(stderr, "%s: cannot read the trace %s\n", name.c_str(), expectedPath.c_str());
    return 2;
  }
  const std::vector<std::string> names = Fields(Header);
  std::string line;
  std::getline(in, line);  // the header
  size_t i = 0;
  for (; std::getline(in, line); ++i) {
    if (i >= got.size()) {
      std::printf("%s: the game ended after %zu ticks; the trace has more (next: %s)\n", name.c_str(), got.size(),
                  line.c_str());
      return 1;
    }
    if (line == got[i]) continue;
    const std::vector<std::string> want = Fields(line), have = Fields(got[i]);
    for (size_t f = 0; f < names.size(); ++f) {
      const std::string a = f < want.size() ? want[f] : "", b = f < have.size() ? have[f] : "";
      if (a != b) {
        std::printf("%s: tick %zu, field %s: traced %s, now %s\n", name.c_str(), i, names[f].c_str(), a.c_str(),
                    b.c_str());
        return 1;
      }
    }
  }
  if (i < got.size()) {
    std::printf("%s: the game runs past the trace's %zu ticks\n", name.c_str(), i);
    return 1;
  }
  std::printf("%s: %zu ticks as traced\n", name.c_str(), i);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && !(argc == 4 && std::string(argv[2]) == "--compare")) {
    std::fprintf(stderr, "usage: %s <replay> [--compare <trace>]\n", argv[0]);
    return 2;
  }
  TReplay replay;
  std::string error;
  if (!ReadReplay(argv[1], replay, error)) {
    std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
    return 2;
  }
  std::vector<std::string> lines;
  if (!Trace(replay, lines)) {
    std::fprintf(stderr, "%s: the game opened other boxes than the recorded one\n", argv[1]);
    return 1;
  }
  if (argc == 4) return Compare(lines, argv[3], argv[1]);
  std::printf("%s\n", Header);
  for (const std::string& l : lines) std::printf("%s\n", l.c_str());
  return 0;
}
