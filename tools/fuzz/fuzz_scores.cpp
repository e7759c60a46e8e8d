// libFuzzer target for the score-file parser: any bytes must parse without fault, what was read must
// write back and read again unchanged, and ranking a game into it must keep the table's limits.
// Run: fuzz_scores -max_total_time=120 <scratch corpus folder> tools/fuzz/seeds/scores
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "scores/score_file.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// Takes the game to rank from the first bytes so the fuzzer steers it too.
TScore GameFrom(const uint8_t* data, size_t size) {
  TScore game;
  int32_t raw[2] = {0, 0};
  std::memcpy(raw, data, std::min(size, sizeof raw));
  game.Difficulty = raw[0] & 3;
  game.Points = raw[1];
  game.Name = "fuzz";
  return game;
}

void CheckRanking(TScoreList list, const TScore& game) {
  int index = InsertScore(list, game);
  Check(index >= 0 && index < static_cast<int>(list.size()));
  Check(list[index].Points == game.Points && list[index].Difficulty == game.Difficulty);
  int sameLevel = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    Check(!list[i].IsLastScore || i + 1 == list.size());
    if (!list[i].IsLastScore && list[i].Difficulty == game.Difficulty) ++sameLevel;
  }
  // Only a table of two or more entries is trimmed; one entry and the game make two at most.
  Check(sameLevel <= MaxScoresPerLevel || list.size() <= 2);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  TScoreList list;
  ParseScores(text, list);

  std::string written = FormatScores(list);
  TScoreList reread;
  ParseScores(written, reread);
  Check(reread == list);
  Check(FormatScores(reread) == written);

  CheckRanking(list, GameFrom(data, size));
  Check(CleanName(std::string(text)).find(',') == std::string::npos);
  return 0;
}
