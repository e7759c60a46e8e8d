// Saving replays under their telling names and the retention rule of the replays folder.
#include "replay/replay_store.h"

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <map>
#include <string_view>

#include <unistd.h>

#include "platform/files.h"

namespace {

struct TNamedReplay {
  std::string Name;
  // The order the games were saved in: the sequence number each file is given, larger than any in the
  // folder (0 for files named before there were numbers), then the date and the counter of games that
  // ended in the same second. The clock decides nothing once there are numbers: it can go back.
  uint64_t Sequence = 0;
  std::string Order;
  std::string Difficulty;
  long long Score = 0;
  bool Before(const TNamedReplay& o) const {
    return Sequence != o.Sequence ? Sequence < o.Sequence : Order < o.Order;
  }
};

constexpr size_t SequenceDigits = 6;
// The longest number the name parser reads; a number is never given past it.
constexpr size_t MostSequenceDigits = 12;
constexpr uint64_t MaxSequence = 999999999999;

bool Digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Names this program gives: an optional sequence number and "_", "YYYY-MM-DD_hh-mm-ss", an optional
// "-counter", "_", the difficulty word, "_", the score, the extension.
bool ParseName(const std::string& name, TNamedReplay& out) {
  std::string_view n = name;
  uint64_t sequence = 0;
  if (const size_t sep = n.find('_'); sep != std::string_view::npos && sep <= MostSequenceDigits && Digits(n.substr(0, sep))) {
    sequence = std::stoull(std::string(n.substr(0, sep)));
    n.remove_prefix(sep + 1);
  }
  const std::string_view ext = ReplayExtension;
  if (n.size() < 20 + ext.size() || !n.ends_with(ext)) return false;
  n.remove_suffix(ext.size());
  const std::string_view date = n.substr(0, 19);
  for (size_t i = 0; i < date.size(); ++i) {
    const char want = i == 4 || i == 7 || i == 13 || i == 16 ? '-' : i == 10 ? '_' : '0';
    if (want == '0' ? !(date[i] >= '0' && date[i] <= '9') : date[i] != want) return false;
  }
  n.remove_prefix(19);
  std::string counter = "1";
  if (n.starts_with("-")) {
    const size_t end = n.find('_');
    if (end == std::string_view::npos || !Digits(n.substr(1, end - 1)) || end > 4) return false;
    counter = std::string(n.substr(1, end - 1));
    n.remove_prefix(end);
  }
  if (!n.starts_with("_")) return false;
  n.remove_prefix(1);
  const size_t sep = n.find('_');
  if (sep == std::string_view::npos) return false;
  const std::string difficulty(n.substr(0, sep));
  if (difficulty != "easy" && difficulty != "medium" && difficulty != "hard" && difficulty != "classic") return false;
  std::string_view score = n.substr(sep + 1);
  const bool negative = score.starts_with("-");
  if (negative) score.remove_prefix(1);
  if (!Digits(score) || score.size() > 10) return false;
  out = {name, sequence, std::string(date) + std::string(3 - counter.size(), '0') + counter, difficulty,
         (negative ? -1 : 1) * std::stoll(std::string(score))};
  return true;
}

std::vector<std::string> ReplayNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const TFolderEntry& e : ListFolder(folder, std::string("*") + ReplayExtension))
    if (!e.IsFolder) names.push_back(e.Name);
  return names;
}

std::string SequenceText(uint64_t sequence) {
  std::string number = std::to_string(sequence);
  if (number.size() < SequenceDigits) number.insert(0, SequenceDigits - number.size(), '0');
  return number;
}

// The highest number in the folder's names, 0 when none has one.
uint64_t HighestSequence(const std::string& folder) {
  uint64_t sequence = 0;
  for (const std::string& n : ReplayNames(folder)) {
    TNamedReplay r;
    if (ParseName(n, r)) sequence = std::max(sequence, r.Sequence);
  }
  return sequence;
}

// Gives the numbered files 1, 2, 3, ... in their order, the rest of each name kept: a file put there
// under the highest number must not leave the next game without one. A file is linked under its new name
// and only then unlinked, so nothing in the way is ever replaced; one that cannot move keeps its number.
void RenumberReplays(const std::string& folder) {
  std::vector<TNamedReplay> replays;
  for (const std::string& n : ReplayNames(folder)) {
    TNamedReplay r;
    if (ParseName(n, r) && r.Sequence > 0) replays.push_back(r);
  }
  std::sort(replays.begin(), replays.end(), [](const TNamedReplay& a, const TNamedReplay& b) { return a.Before(b); });
  uint64_t next = 1;
  for (const TNamedReplay& r : replays) {
    const std::string rest = r.Name.substr(r.Name.find('_') + 1);
    const std::string name = SequenceText(next) + "_" + rest;
    if (name == r.Name) {
      ++next;
      continue;
    }
    if (::link((folder + r.Name).c_str(), (folder + name).c_str()) == 0) {
      ::unlink((folder + r.Name).c_str());
      ++next;
    }
  }
}

} // namespace

std::string LocalDateNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &local);
  return buf;
}

std::string ReplayFileName(const TReplay& r) {
  std::string date = r.Date;
  std::replace(date.begin(), date.end(), ' ', '_');
  std::replace(date.begin(), date.end(), ':', '-');
  return date + "_" + DifficultyWord(r.Difficulty) + "_" + std::to_string(r.Result.Score) + ReplayExtension;
}

bool SaveReplay(const std::string& folder, const TReplay& replay, std::string& path, std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    error = "cannot make the folder \"" + folder + "\": " + ec.message();
    return false;
  }
  // Numbered after the newest file there, whatever the clock says now.
  uint64_t sequence = HighestSequence(folder);
  if (sequence >= MaxSequence) {
    RenumberReplays(folder);
    sequence = HighestSequence(folder);
  }
  // When even that left the highest number in place, the clock orders the new file among its equals.
  const std::string number = SequenceText(std::min(sequence + 1, MaxSequence));
  const std::string plain = ReplayFileName(replay);
  std::string name = number + "_" + plain;
  // Two games ending in the same second keep both files.
  for (int n = 2; PathTaken(folder + name) && n < 100; ++n)
    name = number + "_" + plain.substr(0, 19) + "-" + std::to_string(n) + plain.substr(19);
  path = folder + name;
  std::string why;
  if (!WriteFileAtomic(path, FormatReplay(replay), why)) {
    error = "cannot write \"" + path + "\": " + why;
    return false;
  }
  PruneReplays(folder);
  return true;
}

std::vector<std::string> ReplaysToDrop(const std::vector<std::string>& names) {
  std::vector<TNamedReplay> replays;
  for (const std::string& n : names) {
    TNamedReplay r;
    if (ParseName(n, r)) replays.push_back(r);
  }
  // Oldest first.
  std::sort(replays.begin(), replays.end(), [](const TNamedReplay& a, const TNamedReplay& b) { return a.Before(b); });
  std::map<std::string, size_t> best;
  for (size_t i = 0; i < replays.size(); ++i) {
    auto it = best.find(replays[i].Difficulty);
    if (it == best.end() || replays[i].Score > replays[it->second].Score) best[replays[i].Difficulty] = i;
  }
  std::vector<std::string> drop;
  const size_t recent = replays.size() > KeptRecentReplays ? replays.size() - KeptRecentReplays : 0;
  for (size_t i = 0; i < recent; ++i)
    if (best[replays[i].Difficulty] != i) drop.push_back(replays[i].Name);
  return drop;
}

void PruneReplays(const std::string& folder) {
  for (const std::string& name : ReplaysToDrop(ReplayNames(folder))) std::remove((folder + name).c_str());
}

std::string LatestReplay(const std::string& folder) {
  TNamedReplay latest;
  for (const std::string& n : ReplayNames(folder)) {
    TNamedReplay r;
    if (ParseName(n, r) && (latest.Name.empty() || latest.Before(r))) latest = r;
  }
  return latest.Name.empty() ? "" : folder + latest.Name;
}
