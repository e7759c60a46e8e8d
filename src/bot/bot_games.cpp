// The computer's headless games: each on platform stand-ins, steered by TBotPlayer through the keys
// and states a person uses and recorded on the way, from its own generator seed.
#include "bot/bot_games.h"

#include <algorithm>

#include "bot/bot_player.h"
#include "platform/headless_platform.h"
#include "replay/recorder.h"

namespace {

constexpr uint16_t KeyF2 = 113, KeyF4 = 115;
// A player at sixty frames a second.
constexpr int TickLag = 3;
// Lag units without a new piece after which a game is taken for stuck and aborted.
constexpr int64_t StallLag = 200000;

void ChooseOptions(TGameOptions& o, const TBotGamesRequest& request, TRandom& random) {
  o.PrefillPercent = 0;
  o.StartingSpeed = 0;
  o.MusicOn = false;
  o.SpecialBlockChance = request.SpecialBlocks ? SpecialBlockChanceOn : SpecialBlockChanceOff;
  if (request.Difficulty == 0) {
    o.Difficulty = 0;
    o.AdvancedBlocks = false;
    o.ColorRules = false;
    o.ShapeColors = true;
    o.ShapeCount = VantorShapeCount;
    o.ShapeWeights = VantorShapeWeights;
    o.SpecialBlockChance = SpecialBlockChanceOff;
    return;
  }
  o.AdvancedBlocks = true;
  o.ColorRules = true;
  o.ShapeColors = false;
  o.ShapeWeights = BaseShapeWeights;
  ApplyDifficulty(request.Difficulty, o, random);
}

template <typename T>
double Median(std::vector<T> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? static_cast<double>(v[n / 2]) : (static_cast<double>(v[n / 2 - 1]) + v[n / 2]) / 2.0;
}

// A median as the summary prints it: whole numbers without a fraction.
std::string Figure(double v) {
  char text[32];
  std::snprintf(text, sizeof text, v == static_cast<double>(static_cast<int64_t>(v)) ? "%.0f" : "%.1f", v);
  return text;
}

bool InGame(TGameState s) { return s == TGameState::PieceInPlay || s == TGameState::Resolving; }

} // namespace

TBotGameResult PlayBotGame(const TBotGamesRequest& request, uint32_t seed, const std::string& appFolder,
                           const TBotGameWatch& watch) {
  TOffscreenDisplay display;
  TUnseenDialogs unseen;
  TGameRecorder recorder;
  TRecordingDialogs dialogs(unseen, recorder);
  TSilentSound sound;
  TBotInput input;
  TStillClock clock;
  TGame game(TPlatform{display, dialogs, sound, input, clock, appFolder, appFolder});
  recorder.Attach(game);
  game.KeepUserFiles = true;
  game.ComposeFrames = false;
  game.FormCreate();
  game.ShowForm();
  ChooseOptions(game.ConfiguredOptions, request, game.Random);
  game.Random.Seed(seed);

  TBotGameResult result;
  bool ended = false;
  recorder.OnGameEnd = [&](TReplay& r) {
    r.Date = "2000-01-01 00:00:00";
    result.Replay = r;
    ended = true;
  };
  TBotPlayer bot;
  recorder.KeyReleased(KeyF2);
  bool aborting = false;
  int64_t lag = 0, lastProgress = 0;
  int lastPieces = 0;
  while (!ended && !game.WantClose) {
    const TBotCommands c = bot.Decide(game);
    if (c.Typed) recorder.KeyTyped(c.Typed);
    input.States = c.States;
    if (watch.BeforeTick) watch.BeforeTick(game);
    recorder.Tick(TickLag);
    if (watch.AfterTick) watch.AfterTick(game);
    lag += TickLag;
    if (bot.Pieces != lastPieces || !InGame(game.GameState)) {
      lastPieces = bot.Pieces;
      lastProgress = lag;
    }
    const bool capped = request.MaxPieces > 0 && bot.Pieces > request.MaxPieces;
    if (!aborting && InGame(game.GameState) && (capped || lag - lastProgress > StallLag)) {
      aborting = true;
      result.Capped = true;
      recorder.KeyReleased(KeyF4);
    }
  }
  result.Result = ResultOf(game);
  result.Pieces = std::min(bot.Pieces, request.MaxPieces > 0 ? request.MaxPieces : bot.Pieces);
  result.ThinkMs = bot.ThinkMs;
  return result;
}

int RunBotGames(const TBotGamesRequest& request, const std::string& appFolder, std::FILE* out) {
  std::vector<int> scores, pieces, rows;
  std::vector<double> think;
  for (int i = 0; i < request.Games; ++i) {
    const TBotGameResult g = PlayBotGame(request, static_cast<uint32_t>(i + 1), appFolder);
    const TReplayResult& r = g.Result;
    std::fprintf(out, "game %d score %d pieces %d rows %d colors %d%% think-ms %.3f%s\n", i + 1, r.Score, g.Pieces,
                 r.Rows, r.Colors, Median(g.ThinkMs), g.Capped ? " (capped)" : "");
    std::fflush(out);
    scores.push_back(r.Score);
    pieces.push_back(g.Pieces);
    rows.push_back(r.Rows);
    think.insert(think.end(), g.ThinkMs.begin(), g.ThinkMs.end());
  }
  std::fprintf(out, "median score %s pieces %s rows %s think-ms %.3f\n", Figure(Median(scores)).c_str(),
               Figure(Median(pieces)).c_str(), Figure(Median(rows)).c_str(), Median(think));
  return 0;
}
