// Ranking of a finished game into the high-score table and the cleaning of typed names.
#include "scores/high_scores.h"

#include <algorithm>

namespace {

// A harder level always stands above; within a level only strictly more points do, so a new score
// goes above an equal one.
bool StandsAbove(const TScore& entry, const TScore& score) {
  if (entry.Difficulty != score.Difficulty) return entry.Difficulty > score.Difficulty;
  return entry.Points > score.Points;
}

// Removes every entry of the level after its seventh, in list order.
void TrimLevel(TScoreList& list, int32_t difficulty) {
  int seen = 0;
  std::erase_if(list, [&](const TScore& entry) {
    return entry.Difficulty == difficulty && ++seen > MaxScoresPerLevel;
  });
}

// The general case of two or more entries; -1 when the score misses the table.
int RankIntoTable(TScoreList& list, const TScore& score) {
  if (list.back().IsLastScore) list.pop_back();
  size_t i = 0;
  int sameLevelAbove = 0;
  while (i < list.size() && StandsAbove(list[i], score)) {
    if (list[i].Difficulty == score.Difficulty) ++sameLevelAbove;
    ++i;
  }
  int rank = -1;
  if (sameLevelAbove < MaxScoresPerLevel) {
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(i), score);
    rank = static_cast<int>(i);
  }
  // Trimming runs even when the score missed: a table read from a file may hold too many of a level.
  TrimLevel(list, score.Difficulty);
  return rank;
}

} // namespace

int InsertScore(TScoreList& list, TScore score) {
  score.IsLastScore = false;
  if (list.empty()) {
    list.push_back(score);
    return 0;
  }
  if (list.size() == 1) {
    if (StandsAbove(list.front(), score)) {
      list.push_back(score);
      return 1;
    }
    list.insert(list.begin(), score);
    return 0;
  }
  int rank = RankIntoTable(list, score);
  if (rank >= 0) return rank;
  score.Name = LastScoreName;
  score.IsLastScore = true;
  list.push_back(score);
  return static_cast<int>(list.size()) - 1;
}

bool IsLastScoreRow(const TScoreList& list, int index) {
  return !list.empty() && index >= static_cast<int>(list.size()) - 1 && list.back().IsLastScore;
}

std::string CleanName(const std::string& text) {
  std::string name = text;
  std::erase(name, ',');
  // Blanks around a name are invisible in the table, yet told two entries of one player apart.
  const size_t first = name.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  name.erase(name.find_last_not_of(" \t") + 1);
  return name.substr(first);
}
