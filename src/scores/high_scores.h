// The high-score entry and the ranking of a finished game into the table: seven entries per level at most,
// hardest level first, plus one trailing "Last score" row for a game that missed the table.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Shown in the name column of the extra row.
inline constexpr const char* LastScoreName = "Last score";

// Most entries one difficulty level keeps in the table.
inline constexpr int MaxScoresPerLevel = 7;

struct TScore {
  std::string Name;
  int32_t Points = 0;
  int32_t Lines = 0;
  int32_t ColorsPercent = 0;
  int32_t Difficulty = 0;
  // The extra row of a game that missed the table. Kept apart from Name so that a player who types
  // "Last score" keeps a real entry; the flag never reaches the file.
  bool IsLastScore = false;

  bool operator==(const TScore&) const = default;
};

using TScoreList = std::vector<TScore>;

// Ranks score into list and returns its index. A score that misses the table comes back as the
// trailing extra row; the previous extra row is dropped first.
int InsertScore(TScoreList& list, TScore score);

// True when index is the trailing extra row, which gets no name entry.
bool IsLastScoreRow(const TScoreList& list, int index);

// The name as it is stored: every comma removed, so a line of the score file always has five fields.
std::string CleanName(const std::string& text);
