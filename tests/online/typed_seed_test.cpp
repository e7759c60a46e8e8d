// --seed with --bot-games: game i starts from seed N + i, so a typed seed replays the same pieces and a
// game of a run can be played again alone.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "bot/bot_games.h"

namespace {

std::string Lines(uint32_t firstSeed, int games) {
  TBotGamesOptions request;
  request.Games = games;
  request.MaxPieces = 15;
  request.FirstSeed = firstSeed;
  char* text = nullptr;
  size_t size = 0;
  std::FILE* out = open_memstream(&text, &size);
  RunBotGames(request, GLINTFALL_GAME_DIR, out);
  std::fclose(out);
  std::string lines(text, size);
  std::free(text);
  return lines;
}

// The line of game n, without its thinking time (which is measured, not played).
std::string Game(const std::string& lines, int n) {
  const size_t at = lines.find("game " + std::to_string(n) + " ");
  const std::string line = lines.substr(at, lines.find('\n', at) - at);
  return line.substr(line.find(' ', 5), line.find(" think-ms") - line.find(' ', 5));
}

TEST(TypedSeed, GivesTheSameGamesAndTheNextSeedTheNextGame) {
  const std::string twice = Lines(41, 2);
  EXPECT_EQ(Game(Lines(41, 1), 1), Game(twice, 1));
  EXPECT_EQ(Game(Lines(42, 1), 1), Game(twice, 2));
  EXPECT_NE(Game(twice, 1), Game(twice, 2));
}

}  // namespace
