// The computer's headless games: each on platform stand-ins, steered by TBotPlayer through the keys
// and states a person uses and recorded on the way, from its own generator seed.
#include "bot/bot_games.h"

#include <algorithm>


namespace {

// A player at sixty frames a second.
constexpr int TickLag = 3;
// Lag units without a new piece after which a game is taken for stuck and aborted.
constexpr int64_t StallLag = 200000;

void ChooseOptions(TGameOptions& o, const TBotGamesOptions& request, TRandom& random) {
  o.PrefillPercent = 0;
  o.StartingSpeed = 0;
  o.MusicOn = false;
  o.SpecialBlockChance = request.SpecialBlocks ? SpecialBlockChanceOn : SpecialBlockChanceOff;
  if (request.Difficulty == 0) return ApplyClassicStyle(o);
  o.AdvancedBlocks = true;
  o.ColorRules = true;
  o.ShapeColors = false;
  o.ShapeWeights = BaseShapeWeights;
  ApplyDifficulty(request.Difficulty, o, random);
}

// Takes its own copy, so sorting leaves the caller's order alone. An even count averages the
// middle two: 1, 2, 3, 10 gives 2.5. An empty list gives 0.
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

} // namespace

THeadlessBotGame::THeadlessBotGame(const std::string& appFolder, int pace)
    : Bot(pace),
      Played(TPlatform{Display, Unseen, Sound, Input, Clock, appFolder, appFolder}, TSessionKind::Headless, true) {
  Played.Create();
  Played.Show();
  Played.OnGameEnd = [this](TReplay& r) {
    r.Date = "2000-01-01 00:00:00";
    Replay = r;
    Ended = true;
  };
}

void THeadlessBotGame::Start(const TGameOptions& options, const TRandom& random) {
  Ended = false;
  Played.Start(options, random);
}

void THeadlessBotGame::StartAsRecorded(const TReplay& recording) {
  Ended = false;
  Played.StartAsRecorded(recording);
}

void THeadlessBotGame::Answer() { Held = Played.Answer(Bot); }

bool THeadlessBotGame::Tick(int lagCount) {
  Played.Tick(lagCount, Held);
  return !Ended && !Played.View().WantsClose();
}

TBotGameResult PlayBotGame(const TBotGamesOptions& request, uint32_t seed, const std::string& appFolder,
                           const TBotGameWatch& watch) {
  THeadlessBotGame g(appFolder);
  TGameOptions options = g.Game().ConfiguredOptions();
  TRandom random(seed);
  ChooseOptions(options, request, random);
  random.Seed(seed);
  g.Start(options, random);
  TBotGameResult result;
  int64_t lag = 0, lastProgress = 0;
  int lastPieces = 0;
  for (bool going = true; going;) {
    // The watch looks right before the tick, after the player's key, and right after it.
    g.Answer();
    if (watch.BeforeTick) watch.BeforeTick(g.Session());
    going = g.Tick(TickLag);
    if (watch.AfterTick) watch.AfterTick(g.Session());
    lag += TickLag;
    if (g.Bot.Pieces != lastPieces || !g.InGame()) {
      lastPieces = g.Bot.Pieces;
      lastProgress = lag;
    }
    const bool capped = request.MaxPieces > 0 && g.Bot.Pieces > request.MaxPieces;
    if (!result.Capped && g.InGame() && (capped || lag - lastProgress > StallLag)) {
      result.Capped = true;
      g.Abort();
    }
  }
  result.Replay = g.Replay;
  result.Result = ResultOf(g.Game());
  result.Pieces = std::min(g.Bot.Pieces, request.MaxPieces > 0 ? request.MaxPieces : g.Bot.Pieces);
  result.ThinkMs = g.Bot.ThinkMs;
  return result;
}

int RunBotGames(const TBotGamesOptions& request, const std::string& appFolder, std::FILE* out) {
  std::vector<int> scores, pieces, rows;
  std::vector<double> think;
  for (int i = 0; i < request.Games; ++i) {
    const TBotGameResult g = PlayBotGame(request, request.FirstSeed + static_cast<uint32_t>(i), appFolder);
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
