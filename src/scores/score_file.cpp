// Reading and writing the score file; the parser works on text in memory so it can be tested and fuzzed
// without touching the disk.
#include "scores/score_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>

#include "platform/files.h"

namespace {

// Decimal with an optional leading '-', nothing else around it, within 32 bits.
bool ParseInt32(std::string_view text, int32_t& value) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end;
}

// Splits off the text before the next comma; false when there is no comma left.
bool TakeField(std::string_view& rest, std::string_view& field) {
  size_t comma = rest.find(',');
  if (comma == std::string_view::npos) return false;
  field = rest.substr(0, comma);
  rest.remove_prefix(comma + 1);
  return true;
}

void AppendLine(std::string& out, const TScore& score) {
  out += std::to_string(score.Difficulty);
  out += ',';
  out += score.Name;
  out += ',';
  out += std::to_string(score.Points);
  out += ',';
  out += std::to_string(score.Lines);
  out += ',';
  out += std::to_string(score.ColorsPercent);
  out += "\r\n";
}

} // namespace

bool ParseScoreLine(std::string_view line, TScore& score) {
  std::string_view difficulty, name, points, lines;
  std::string_view rest = line;
  if (!TakeField(rest, difficulty) || !TakeField(rest, name) || !TakeField(rest, points) ||
      !TakeField(rest, lines))
    return false;
  // The last field runs to the end of the line, so a sixth field makes it a non-number.
  TScore entry;
  entry.Name = std::string(name);
  if (!ParseInt32(difficulty, entry.Difficulty) || !ParseInt32(points, entry.Points) ||
      !ParseInt32(lines, entry.Lines) || !ParseInt32(rest, entry.ColorsPercent))
    return false;
  score = std::move(entry);
  return true;
}

void ParseScores(std::string_view text, TScoreList& list) {
  // Lines end with CRLF as written, but a file edited by hand may use LF or a lone CR.
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    TScore score;
    if (ParseScoreLine(text.substr(pos, end - pos), score)) list.push_back(std::move(score));
    pos = end;
    if (pos < text.size() && text[pos] == '\r') ++pos;
    if (pos < text.size() && text[pos] == '\n') ++pos;
  }
}

std::string FormatScores(const TScoreList& list) {
  std::string out;
  for (const TScore& score : list)
    if (!score.IsLastScore) AppendLine(out, score);
  return out;
}

bool TScoreFile::LoadScores(TScoreList& list) const {
  std::string problem;
  return LoadScores(list, problem);
}

bool TScoreFile::LoadScores(TScoreList& list, std::string& problem) const {
  list.clear();
  problem.clear();
  if (!PathTaken(FileName)) return true;
  std::string text, why;
  if (ReadWholeFile(FileName, text, why))
    ParseScores(text, list);
  else
    problem = "Cannot read the high scores from \"" + FileName + "\": " + why;
  return true;
}

namespace {

// Two copies of the program may share the folder: a save reads, merges and replaces the file while it
// holds this lock, so neither copy writes over what the other just wrote. The lock file stays (removing
// it would let a third copy lock another one); it is never written, and a link in its place is not
// followed. When it cannot be had within a few seconds the save goes ahead, merging all the same.
class TScoreLock {
public:
  explicit TScoreLock(const std::string& fileName) {
    Fd = ::open((fileName + ".lock").c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (Fd < 0) return;
    for (int tries = 0; tries < 300; ++tries) {
      if (::flock(Fd, LOCK_EX | LOCK_NB) == 0) return;
      if (errno != EWOULDBLOCK && errno != EINTR) break;
      ::usleep(10000);
    }
    ::close(Fd);
    Fd = -1;
  }
  ~TScoreLock() {
    if (Fd >= 0) ::close(Fd);
  }
  TScoreLock(const TScoreLock&) = delete;
  TScoreLock& operator=(const TScoreLock&) = delete;

private:
  int Fd = -1;
};

// The entries of list that are not in file, each counted as often as list has it more than file.
TScoreList Missing(const TScoreList& list, const TScoreList& file) {
  std::vector<bool> matched(file.size(), false);
  TScoreList missing;
  for (const TScore& s : list) {
    bool found = false;
    for (size_t i = 0; i < file.size() && !found; ++i)
      if (!matched[i] && file[i] == s) matched[i] = found = true;
    if (!found) missing.push_back(s);
  }
  return missing;
}

} // namespace

bool TScoreFile::Write(const TScoreList& list, std::string& error) const {
  std::string why;
  if (WriteFileAtomic(FileName, FormatScores(list), why)) return true;
  error = "Cannot write the high scores to \"" + FileName + "\": " + why;
  return false;
}

bool TScoreFile::ReadForSave(TScoreList& file, std::string& error) const {
  std::string problem;
  LoadScores(file, problem);
  if (problem.empty()) return true;
  error = problem + ". The scores of this session were not saved, so that the file is kept as it is.";
  return false;
}

bool TScoreFile::SaveScores(TScoreList& list, std::string& error) const {
  if (list.empty()) return true;
  if (list.back().IsLastScore) list.pop_back();
  TScoreLock lock(FileName);
  TScoreList file;
  if (!ReadForSave(file, error)) return false;
  // What another copy of the program wrote since stays: this table's new entries are ranked into the
  // file's, as they were ranked into this table. A file that holds nothing takes the table as it is.
  if (!file.empty()) {
    for (const TScore& s : Missing(list, file)) InsertScore(file, s);
    if (file.back().IsLastScore) file.pop_back();
    list = std::move(file);
  }
  return Write(list, error);
}

bool TScoreFile::MergeAndSaveScores(TScoreList& list, std::string& error) const {
  if (list.empty()) return true;
  TScoreLock lock(FileName);
  TScoreList merged;
  if (!ReadForSave(merged, error)) return false;
  for (const TScore& s : list)
    if (!s.IsLastScore) InsertScore(merged, s);
  if (!merged.empty() && merged.back().IsLastScore) merged.pop_back();
  list = std::move(merged);
  return Write(list, error);
}
