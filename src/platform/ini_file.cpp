// TIniFile: SimpleIni answers the reads; a write edits only its own line, since a rewrite from SimpleIni's
// parsed form drops trailing comments, repeated keys and unparsed lines and reformats untouched keys.
#include "platform/ini_file.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <vector>

#include "platform/files.h"

// Debian's header keeps the template bodies behind SI_IMPLEMENTATION; SI_NO_CONVERSION takes the bytes
// as they stand and selects the ASCII case-insensitive comparison (CSimpleIniA; the "Case" variants are
// the case-sensitive ones).
#define SI_IMPLEMENTATION
#define SI_NO_CONVERSION
#include <SimpleIni.h>

namespace {

const std::string_view Utf8Bom = "\xEF\xBB\xBF";

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// The same folding SimpleIni uses for section and key names: A-Z only.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::string Unquote(std::string value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

// One line of the file: [Start, End) is its text, [End, Next) its line break (empty on the last line).
struct TLine {
  size_t Start = 0;
  size_t End = 0;
  size_t Next = 0;
};

// Breaks at "\r\n", "\n" and a lone "\r", as SimpleIni does.
std::vector<TLine> SplitLines(const std::string& text) {
  std::vector<TLine> lines;
  size_t pos = text.compare(0, Utf8Bom.size(), Utf8Bom) == 0 ? Utf8Bom.size() : 0;
  while (pos < text.size()) {
    TLine line{pos, pos, pos};
    while (line.End < text.size() && text[line.End] != '\n' && text[line.End] != '\r') ++line.End;
    line.Next = line.End;
    if (line.Next < text.size()) line.Next += text.compare(line.Next, 2, "\r\n") == 0 ? 2 : 1;
    lines.push_back(line);
    pos = line.Next;
  }
  return lines;
}

enum class TLineKind { Other, Section, BrokenSection, Key };

struct TParsedLine {
  TLineKind Kind = TLineKind::Other;
  std::string_view Name; // section or key name
};

// Classifies a line the way SimpleIni's loader does, so a write finds the line a read would have found.
// A '[' line without ']' starts a section no name can match (SimpleIni files the keys under it that way).
TParsedLine ParseLine(std::string_view line) {
  std::string_view s = Trim(line);
  if (s.empty() || s.front() == ';' || s.front() == '#') return {};
  if (s.front() == '[') {
    size_t close = s.find(']');
    if (close == std::string_view::npos) return {TLineKind::BrokenSection, {}};
    return {TLineKind::Section, Trim(s.substr(1, close - 1))};
  }
  size_t eq = s.find('=');
  if (eq == std::string_view::npos || eq == 0) return {};
  return {TLineKind::Key, Trim(s.substr(0, eq))};
}

std::string_view LineText(const std::string& text, const TLine& line) {
  return std::string_view(text).substr(line.Start, line.End - line.Start);
}

// A '[' with nothing after it on its line: SimpleIni reads on past the line breaks and takes the section
// name from the next text that is not blank, up to a ']' on that line.
bool IsLoneBracket(std::string_view line) { return Trim(line) == "["; }

// The header that starts with the lone '[' of lines[i], as SimpleIni reads it; i moves to its last line.
TParsedLine MergedHeader(const std::string& text, const std::vector<TLine>& lines, size_t& i) {
  size_t j = i + 1;
  while (j < lines.size() && Trim(LineText(text, lines[j])).empty()) ++j;
  if (j == lines.size()) return {TLineKind::BrokenSection, {}};
  i = j;
  std::string_view rest = Trim(LineText(text, lines[j]));
  size_t close = rest.find(']');
  if (close == std::string_view::npos) return {TLineKind::BrokenSection, {}};
  return {TLineKind::Section, Trim(rest.substr(0, close))};
}

std::string LineBreakOf(const std::string& text, const std::vector<TLine>& lines) {
  if (!lines.empty() && lines.front().Next > lines.front().End)
    return text.substr(lines.front().End, lines.front().Next - lines.front().End);
  return "\n";
}

std::string AppendSection(std::string text, const std::vector<TLine>& lines, const std::string& eol,
                          const std::string& section, const std::string& entry) {
  // A lone '[' among the last lines would swallow the new header: the section goes before them.
  size_t tail = lines.size();
  bool lone = false;
  while (tail > 0) {
    std::string_view line = LineText(text, lines[tail - 1]);
    if (!Trim(line).empty() && !IsLoneBracket(line)) break;
    lone = lone || IsLoneBracket(line);
    --tail;
  }
  if (lone) {
    const size_t at = lines[tail].Start;
    return text.substr(0, at) + "[" + section + "]" + eol + entry + eol + text.substr(at);
  }
  if (!lines.empty()) {
    const TLine& last = lines.back();
    if (last.Next == last.End) text += eol;
    if (!Trim(std::string_view(text).substr(last.Start, last.End - last.Start)).empty()) text += eol;
  }
  return text + "[" + section + "]" + eol + entry + eol;
}

// The text with section/key set to value: the key's first line rewritten, else a line added after the
// last key of the section's first block (or its header), else a new section at the end.
std::string EditText(const std::string& text, const std::string& section, const std::string& key,
                     const std::string& value) {
  std::vector<TLine> lines = SplitLines(text);
  std::string eol = LineBreakOf(text, lines);
  bool inSection = false;
  int firstBlock = 0; // 0 before the section's first block, 1 inside it, 2 after it
  const TLine* insertAfter = nullptr;
  for (size_t i = 0; i < lines.size(); ++i) {
    TParsedLine p = ParseLine(LineText(text, lines[i]));
    if (IsLoneBracket(LineText(text, lines[i]))) p = MergedHeader(text, lines, i);
    const TLine& line = lines[i];
    if (p.Kind == TLineKind::Section || p.Kind == TLineKind::BrokenSection) {
      inSection = p.Kind == TLineKind::Section && SameName(p.Name, section);
      if (firstBlock == 1) firstBlock = 2;
      if (inSection && firstBlock == 0) {
        firstBlock = 1;
        insertAfter = &line;
      }
    } else if (p.Kind == TLineKind::Key && inSection) {
      if (SameName(p.Name, key))
        return text.substr(0, line.Start) + std::string(p.Name) + "=" + value + text.substr(line.End);
      if (firstBlock == 1) insertAfter = &line;
    }
  }
  std::string entry = key + "=" + value;
  if (!insertAfter) return AppendSection(text, lines, eol, section, entry);
  std::string before = text.substr(0, insertAfter->Next);
  if (insertAfter->Next == insertAfter->End) before += eol;
  return before + entry + eol + text.substr(insertAfter->Next);
}

// Names and values that would not read back as written (or would break other lines) are refused.
std::string CheckEntry(const std::string& section, const std::string& key, const std::string& value) {
  auto hasBreak = [](const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; };
  if (section.empty() || hasBreak(section) || section.find(']') != std::string::npos ||
      Trim(section) != section)
    return "invalid section name \"" + section + "\"";
  if (key.empty() || hasBreak(key) || key.find('=') != std::string::npos || Trim(key) != key ||
      key.front() == '[' || key.front() == ';' || key.front() == '#')
    return "invalid key name \"" + key + "\"";
  if (hasBreak(value)) return "the value of \"" + key + "\" contains a line break";
  return {};
}

} // namespace

struct TIniFile::TParsed {
  CSimpleIniA Ini{false, true, false};
  bool Loaded = false;
};

TIniFile::TIniFile(std::string fileName) : Path(std::move(fileName)) {}

std::string TIniFile::CurrentText() const {
  if (Pending) return *Pending;
  std::string text, why;
  Problem.clear();
  if (ReadWholeFile(Path, text, why, MaxIniBytes)) return text;
  // A missing file is no problem: its keys have their defaults.
  if (PathTaken(Path)) Problem = "Cannot read the configuration file \"" + Path + "\": " + why;
  return {};
}

std::string TIniFile::ReadProblem() const {
  Current();
  return Problem;
}

const TIniFile::TParsed& TIniFile::Current() const {
  if (Parsed) return *Parsed;
  auto parsed = std::make_shared<TParsed>();
  // Multi-key mode makes GetValue answer the first of repeated keys, as the profile functions do.
  parsed->Ini.SetQuotes(false);
  // SimpleIni stops at a NUL byte, where a write still finds the lines after it: a stray NUL in a
  // damaged file must not hide the keys that follow.
  std::string text = CurrentText();
  std::replace(text.begin(), text.end(), '\0', '?');
  parsed->Loaded = parsed->Ini.LoadData(text) >= 0;
  Parsed = std::move(parsed);
  return *Parsed;
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& def) const {
  const TParsed& parsed = Current();
  if (!parsed.Loaded) return def;
  const char* value = parsed.Ini.GetValue(section.c_str(), key.c_str(), nullptr);
  return value ? Unquote(value) : def;
}

int32_t TIniFile::ReadInteger(const std::string& section, const std::string& key, int32_t def) const {
  std::string text = ReadString(section, key, "");
  std::string_view digits = text;
  // from_chars takes a '-' but not a '+'; "+-5" must stay unreadable.
  if (digits.size() > 1 && digits[0] == '+' && digits[1] != '-') digits.remove_prefix(1);
  int32_t value = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return !digits.empty() && ec == std::errc() && end == digits.data() + digits.size() ? value : def;
}

bool TIniFile::Fail(const std::string& reason) {
  Error = "Unable to write to " + Path + ": " + reason;
  return false;
}

bool TIniFile::LoadForWrite(std::string& text) {
  if (Pending) {
    text = *Pending;
    return true;
  }
  text.clear();
  std::string why;
  if (ReadWholeFile(Path, text, why, MaxIniBytes)) return true;
  // Never replace a file we could not read: its settings would be lost.
  if (PathTaken(Path)) return Fail("the file cannot be read: " + why);
  return true;
}

bool TIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
  Parsed.reset();
  if (Pending && PendingFailed) return false;
  std::string text;
  std::string reason = CheckEntry(section, key, value);
  bool ready = reason.empty() ? LoadForWrite(text) : Fail(reason);
  if (!ready) {
    if (Pending) PendingFailed = true;
    return false;
  }
  std::string edited = EditText(text, section, key, value);
  if (Pending) {
    *Pending = std::move(edited);
    PendingChanged = true;
    return true;
  }
  std::string why;
  return WriteFileAtomic(Path, edited, why) || Fail(why);
}

bool TIniFile::WriteInteger(const std::string& section, const std::string& key, int32_t value) {
  return WriteString(section, key, std::to_string(value));
}

void TIniFile::BeginUpdate() {
  Parsed.reset();
  Pending.reset();
  PendingChanged = false;
  Error.clear();
  std::string text;
  PendingFailed = !LoadForWrite(text);
  Pending = std::move(text);
}

bool TIniFile::EndUpdate() {
  Parsed.reset();
  if (!Pending) return true;
  std::string text = std::move(*Pending);
  bool failed = PendingFailed;
  bool changed = PendingChanged;
  Pending.reset();
  PendingFailed = false;
  PendingChanged = false;
  if (failed) return false;
  if (!changed) return true;
  std::string why;
  return WriteFileAtomic(Path, text, why) || Fail(why);
}
