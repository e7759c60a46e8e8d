// Reading and writing the score file; the parser works on text in memory so it can be tested and fuzzed
// without touching the disk.
#include "scores/score_file.h"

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

bool TScoreFile::SaveScores(TScoreList& list, std::string& error) const {
  if (list.empty()) return true;
  if (list.back().IsLastScore) list.pop_back();
  std::string why;
  if (WriteFileAtomic(FileName, FormatScores(list), why)) return true;
  error = "Cannot write the high scores to \"" + FileName + "\": " + why;
  return false;
}

bool TScoreFile::MergeAndSaveScores(TScoreList& list, std::string& error) const {
  if (list.empty()) return true;
  TScoreList merged;
  std::string problem;
  LoadScores(merged, problem);
  if (!problem.empty()) {
    error = problem + ". The scores of this session were not saved, so that the file is kept as it is.";
    return false;
  }
  for (const TScore& s : list)
    if (!s.IsLastScore) InsertScore(merged, s);
  list = std::move(merged);
  return SaveScores(list, error);
}
