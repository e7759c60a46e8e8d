// Where replays are kept: the "replays" folder of the user folder, one file per game named after its order
// of saving, date, difficulty and score; the last games and the best of each difficulty stay, older ones
// go. The order is the number in the name, never the clock.
#pragma once
#include <string>
#include <vector>

#include "replay/replay.h"

inline constexpr int KeptRecentReplays = 20;
inline constexpr const char* ReplayExtension = ".gfreplay";

// "2026-12-15 18:30:05", the local time now.
std::string LocalDateNow();
// "2026-12-15_18-30-05_medium_12345.gfreplay"
std::string ReplayFileName(const TReplay& replay);
// Writes the replay atomically into folder (made when missing) as "000042_" + ReplayFileName, numbered one
// past the highest number there, then prunes the folder. path gets the file.
bool SaveReplay(const std::string& folder, const TReplay& replay, std::string& path, std::string& error);

// The replay files of folder that the retention rule drops: all but the KeptRecentReplays newest and the
// best of each difficulty. Files whose names this program did not give are never among them.
std::vector<std::string> ReplaysToDrop(const std::vector<std::string>& names);
void PruneReplays(const std::string& folder);
// The newest replay in folder, or "" when there is none.
std::string LatestReplay(const std::string& folder);
