// The soak: the headless player plays many whole games in sessions of ten on one game form, with
// special blocks, saves spent at the space bar and the bonus games they bring, so the sanitizers see
// every rule run for a long time. One game in ten composes every frame, so the drawing code runs long
// under the sanitizers too; the others only settle the sprites after each tick, which plays the same
// games several times faster. Two watchdogs: the driver fails a game that stops dealing pieces, and
// a thread ends the run when one game takes far longer on the clock than any game should (a hang inside
// a tick, where the driver never gets control back).
//
// GLINTFALL_SOAK_GAMES sets the number of games (default 1000, rounded up to whole sessions).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "support/headless_driver.h"

namespace {

constexpr int GamesPerSession = 10;
constexpr auto GameWallLimit = std::chrono::seconds(240);

int SoakGames() {
  const char* text = std::getenv("GLINTFALL_SOAK_GAMES");
  const int games = text ? std::atoi(text) : 1000;
  return games > 0 ? games : 1000;
}

// Ends the process when the game it is told about runs past the limit.
class TWallWatchdog {
public:
  TWallWatchdog() : Thread([this] { Watch(); }) {}
  ~TWallWatchdog() {
    {
      std::lock_guard lock(Mutex);
      Done = true;
    }
    Wake.notify_all();
    Thread.join();
  }
  void GameStarted(int game, uint32_t seed) {
    std::lock_guard lock(Mutex);
    Game = game;
    Seed = seed;
    Since = std::chrono::steady_clock::now();
  }

private:
  void Watch() {
    std::unique_lock lock(Mutex);
    while (!Done) {
      Wake.wait_for(lock, std::chrono::seconds(1));
      if (!Done && Game > 0 && std::chrono::steady_clock::now() - Since > GameWallLimit) {
        std::fprintf(stderr, "soak watchdog: game %d (session seed %u) ran over %lld s of wall time\n", Game,
                     Seed, static_cast<long long>(GameWallLimit.count()));
        std::abort();
      }
    }
  }

  std::mutex Mutex;
  std::condition_variable Wake;
  bool Done = false;
  int Game = 0;
  uint32_t Seed = 0;
  std::chrono::steady_clock::time_point Since;
  std::thread Thread;
};

TEST(Soak, ManyWholeGamesWithSpecialsSavesAndBonusGames) {
  // Four of the five styles deal special blocks; levels, prefill and starting speed vary.
  const TPlayStyle styles[] = {{false, true, 1, 0, 0},
                               {false, true, 2, 30, 3},
                               {false, true, 3, 10, 6},
                               {true, false, 0, 0, 2},
                               {false, true, 2, 50, 9}};
  const int sessions = (SoakGames() + GamesPerSession - 1) / GamesPerSession;
  TWallWatchdog watchdog;
  const auto start = std::chrono::steady_clock::now();
  int games = 0, composed = 0, finished = 0, pieces = 0, specials = 0, earned = 0, spent = 0, balls = 0;
  int caterpillars = 0;
  int64_t lagUnits = 0;
  for (int s = 0; s < sessions; ++s) {
    const TPlayStyle& style = styles[s % std::size(styles)];
    const uint32_t seed = 1000u + static_cast<uint32_t>(s) * 7919u;
    TTestGame t("", seed);
    t.Start();
    ConfigureStyle(*t.Game, style);
    TDriverSettings settings;
    settings.Seed = seed;
    settings.Skill = 0.55 + 0.1 * (s % 4);
    settings.MinLag = 3;
    settings.MaxLag = 8;
    settings.SaveAtHeight = 12;
    THeadlessDriver driver(t, settings);
    for (int g = 0; g < GamesPerSession; ++g) {
      ++games;
      // Which game of the session draws moves from session to session, so drawing resumes after every
      // number of games played without it.
      t.Game->ComposeFrames = g == s % GamesPerSession;
      composed += t.Game->ComposeFrames;
      watchdog.GameStarted(games, seed);
      const TGameResult r = driver.PlayGame();
      SCOPED_TRACE("game " + std::to_string(games) + ", session seed " + std::to_string(seed));
      EXPECT_TRUE(r.Finished);
      EXPECT_FALSE(r.Stalled) << "stopped progressing after " << r.LagUnits << " lag units";
      if (!r.Finished) break;  // the form is in the middle of a game; the session cannot go on
      ++finished;
      EXPECT_EQ(t.Game->GameState, TGameState::Idle);
      EXPECT_EQ(t.Game->CurrentPiece, nullptr);
      EXPECT_EQ(t.Game->PreviewPiece, nullptr);
      // The game over empties the save row; only a save that the last blast itself earns may be there
      // until the next game starts (which empties the row again).
      const auto bricks = std::count_if(t.Game->Saves.begin(), t.Game->Saves.end(), [](int32_t slot) { return slot != 0; });
      EXPECT_LE(bricks, r.SavesAfterGameOver) << "a save brick outlived its game";
      pieces += r.Pieces;
      specials += r.SpecialPieces;
      earned += r.SavesEarned;
      spent += r.SavesSpent;
      balls += r.Balls;
      caterpillars += r.Caterpillar;
      lagUnits += r.LagUnits;
    }
    // Ten games of one level overfill its seven places: the table must have trimmed it.
    int perLevel[4] = {};
    for (const TScore& entry : t.Game->HighScores)
      if (!entry.IsLastScore && entry.Difficulty >= 0 && entry.Difficulty < 4) ++perLevel[entry.Difficulty];
    for (int level : perLevel) EXPECT_LE(level, MaxScoresPerLevel);
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("soak: %d games (%d finished, %d composing every frame), %d pieces, %d special blocks, saves %d "
              "earned / %d spent, balls in %d games, caterpillar in %d games; %.0f game-seconds in %.0f s of "
              "wall time\n",
              games, finished, composed, pieces, specials, earned, spent, balls, caterpillars, lagUnits * 0.005,
              wall);
  EXPECT_EQ(finished, games);
  EXPECT_GT(composed, 0);
  // The run must have exercised what it is for.
  EXPECT_GT(specials, games);
  EXPECT_GT(spent, 0);
  EXPECT_GT(balls, 0);
  EXPECT_GT(caterpillars, 0);
}

} // namespace
