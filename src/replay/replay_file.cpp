// The replay file: a header a person can read (one "name value" line each), then one short line per event.
// Every number is checked against the range the game can take, so a damaged or hand-made file is refused
// here and never reaches the rules.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>

#include "bonus/balls.h"
#include "bonus/chenille.h"
#include "platform/files.h"
#include "platform/numbers.h"
#include "playfield/game_contents.h"
#include "replay/replay.h"
#include "skins/skin_values.h"

namespace {

constexpr const char* Magic = "glintfall-replay";
// The frame timer's largest lag: after the program stood still for minutes a tick carries one this large.
constexpr int32_t MaxLag = 1000000;
constexpr size_t MaxEvents = 20000000;
// Dialogs closed and skins changed by a person: far more than any game holds.
constexpr size_t MaxWholeEvents = 65536;
// The longest game a recording can hold, in lag units (5 ms): a month, paused most of it.
constexpr int64_t MaxGameUnits = int64_t{31} * 24 * 3600 * 200;
// What the previous game can leave in the bonus list. The tally pays every bonus of a game, and an abort,
// or F2 after the game's end, drops the rest; so when a recording starts (on the idle screen) the list
// holds only what was earned on the idle screen itself. No piece falls there, nothing blasts and no row
// fills, but a caterpillar or its balls released just before the end go on moving, and they pay their
// three bonuses, each at its one value:
//  - "OOOO bonus" once per caterpillar (it bursts as it pays it),
//  - "QIX bonus" once per caterpillar (it remembers having paid it),
//  - "ARKANOID bonus" once per arming of the ball bonus, which only a caterpillar's start arms and the
//    payment disarms: again once per caterpillar.
// A caterpillar lives inside the well, and no more of them are alive than the well has cells (240), so no
// carried bonus is counted more often than that. With the hard tally's factor of 2 the whole carried
// list is worth at most 240 x (7000 + 3500 + 10000) x 2 = 9,840,000 points: every other point of a
// replay's score is earned by its own events.
struct TCarriedBonus {
  const char* Name;
  int32_t Value;
};
constexpr TCarriedBonus CarriedBonuses[] = {
    {"OOOO bonus", TChenilleSprite::OoooValue},
    {"QIX bonus", TChenilleSprite::QixValue},
    {"ARKANOID bonus", TBallSprite::ArkanoidValue},
};
constexpr int32_t MaxBonusCount = TGameContents::Columns * TGameContents::Rows;
// Every link of a chain blasts at least one block of the 240 the well holds, and no block comes in while
// a chain lasts: one link more than that is the longest chain.
constexpr int32_t MaxChainLevel = TGameContents::Columns * TGameContents::Rows + 1;
// The state timer is set to at most 1000 (the game-over pause) and goes below 0 by at most one tick's lag
// (an abort's end leaves it there); the blast delay is set to at most 250 (the game-over blast) and never
// goes below 0.
constexpr int32_t MaxStateTimer = 1000;
constexpr int32_t MaxBlastDelay = 250;
// Applies to the "bonus" lines and the "pop" lines separately, the two header lines that may
// repeat.
constexpr size_t MaxListEntries = 1000;
// Counted in bytes after unescaping, so the escaped word in the file may be up to three times as
// long.
constexpr size_t MaxTextLength = 200;
constexpr int32_t MaxCoordinate = 4000;

// Strings travel as one word: bytes outside the printable range, spaces and '%' become %XX; "%" alone is
// the empty string.
std::string Escape(const std::string& s) {
  // An empty field would vanish when Words splits the line and every later word would move up one
  // place. The lone "%" cannot be mistaken for text, because a real percent sign is written "%25".
  if (s.empty()) return "%";
  std::string out;
  // The bytes must be unsigned: a negative char would be widened by snprintf to eight hex digits
  // and cut off by the small buffer.
  for (unsigned char c : s) {
    if (c > 0x20 && c < 0x7f && c != '%') {
      out += static_cast<char>(c);
    } else {
      // Room for '%', two hex digits and the closing zero.
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    }
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Undoes Escape: "a%20b" gives "a b". The output is overwritten even when the word is refused, so
// callers must drop it on false.
bool Unescape(std::string_view word, std::string& out) {
  out.clear();
  if (word == "%") return true;
  for (size_t i = 0; i < word.size(); ++i) {
    if (word[i] != '%') {
      out += word[i];
      continue;
    }
    // Both digits must be inside the word. For "%4" i is 0 and the size 2, so it is refused; "%41"
    // has size 3 and passes.
    if (i + 2 >= word.size()) return false;
    const int hi = HexDigit(word[i + 1]), lo = HexDigit(word[i + 2]);
    if (hi < 0 || lo < 0) return false;
    out += static_cast<char>(hi * 16 + lo);
    // Skips the two digits; the loop's own step skips the '%'.
    i += 2;
  }
  return out.size() <= MaxTextLength;
}

// The order left, top, right, bottom is the one ToRect reads back.
std::string RectText(const TRect& r) {
  return std::to_string(r.Left) + " " + std::to_string(r.Top) + " " + std::to_string(r.Right) + " " +
         std::to_string(r.Bottom);
}

std::string Flag(bool b) { return b ? "1" : "0"; }

// A lag of 16 with Down and Left held gives "16DL". The letters must be added in the order
// ParseTick expects, since it refuses any other.
std::string TickText(int32_t lag, const TInputStates& s) {
  std::string t = std::to_string(lag);
  if (s.Up) t += 'U';
  if (s.Down) t += 'D';
  if (s.Left) t += 'L';
  if (s.Right) t += 'R';
  return t;
}

// Appended rather than "k" + number: GCC 12 at -O2 takes the latter for an overlapping copy.
std::string Tagged(char tag, int32_t value) {
  std::string t(1, tag);
  t += std::to_string(value);
  return t;
}

// The first character tells ParseEvent the kind: a digit means a tick, a letter one of the others.
// A new kind needs a letter of its own here and a case there.
std::string EventText(const TReplayEvent& e) {
  switch (e.Kind) {
    case TReplayEventKind::Tick: return TickText(e.Value, e.States);
    case TReplayEventKind::KeyUp: return Tagged('k', e.Value);
    case TReplayEventKind::KeyPress: return Tagged('p', e.Value);
    case TReplayEventKind::Confirm: return Tagged('c', e.Value);
    case TReplayEventKind::Options: {
      // With Value 0 the choices are not written, so they read back as the defaults.
      if (!e.Value) return "o0";
      const TDialogChoices& c = e.Choices;
      return "o1 " + Flag(c.Colors) + " " + Flag(c.SpecialBlocks) + " " + std::to_string(c.PrefillPosition) + " " +
             std::to_string(c.StartSpeedPosition) + " " + Escape(c.DifficultyText) + " " + Escape(c.SkinText);
    }
    case TReplayEventKind::Message: return "m";
    case TReplayEventKind::Geometry: {
      const TSkinGeometry& g = e.Geometry;
      return "g " + RectText(g.Well) + " " + RectText(g.NextBlock) + " " + RectText(g.BlitzBonus) + " " +
             RectText(g.Status);
    }
    case TReplayEventKind::Deactivate: return "z";
  }
  return "";
}

// The options as name/text pairs, in the order they are written; the same table reads them back.
struct TOptionField {
  // Stored without the "option." prefix, which FormatReplay and ParseHeaderLine put in front.
  const char* Name;
  // Must give a single word without spaces, because ParseHeaderLine accepts an option line only
  // when it has exactly two words.
  std::function<std::string(const TGameOptions&)> Get;
  std::function<bool(TGameOptions&, std::string_view)> Set;
};

// Parses into 64 bits and compares before narrowing: 4294967297 would become 1 as an int32_t, but
// here it fails the range. The whole word must be used up, so "12x" is refused, and v keeps its
// old value on failure.
bool ToInt(std::string_view w, int32_t& v, int32_t lo, int32_t hi) {
  if (w.empty()) return false;
  long long x = 0;
  const char* end = w.data() + w.size();
  auto [p, ec] = std::from_chars(w.data(), end, x);
  if (ec != std::errc() || p != end || x < lo || x > hi) return false;
  v = static_cast<int32_t>(x);
  return true;
}

bool ToBool(std::string_view w, bool& b) {
  if (w != "0" && w != "1") return false;
  b = w == "1";
  return true;
}

// The member pointer and the limits are captured by value, so the pair of functions stays usable
// for as long as the table lives. The limits are inclusive and apply to reading only.
TOptionField IntField(const char* name, int32_t TGameOptions::*f, int32_t lo, int32_t hi) {
  return {name, [f](const TGameOptions& o) { return std::to_string(o.*f); },
          [f, lo, hi](TGameOptions& o, std::string_view w) { return ToInt(w, o.*f, lo, hi); }};
}

TOptionField BoolField(const char* name, bool TGameOptions::*f) {
  return {name, [f](const TGameOptions& o) { return Flag(o.*f); },
          [f](TGameOptions& o, std::string_view w) { return ToBool(w, o.*f); }};
}

TOptionField TextField(const char* name, std::string TGameOptions::*f) {
  return {name, [f](const TGameOptions& o) { return Escape(o.*f); },
          [f](TGameOptions& o, std::string_view w) { return Unescape(w, o.*f); }};
}

const std::vector<TOptionField>& OptionFields() {
  static const std::vector<TOptionField> fields = {
      BoolField("ColorRules", &TGameOptions::ColorRules),
      BoolField("ShapeColors", &TGameOptions::ShapeColors),
      BoolField("AdvancedBlocks", &TGameOptions::AdvancedBlocks),
      IntField("PrefillPercent", &TGameOptions::PrefillPercent, 0, 100),
      IntField("ShapeCount", &TGameOptions::ShapeCount, 1, ShapeTotal),
      IntField("TargetShape", &TGameOptions::TargetShape, 0, 8),
      IntField("ColorCount", &TGameOptions::ColorCount, 1, 7),
      IntField("StartingSpeed", &TGameOptions::StartingSpeed, 0, 100),
      IntField("Difficulty", &TGameOptions::Difficulty, 0, 3),
      TextField("Skin", &TGameOptions::Skin),
      TextField("SoundSet", &TGameOptions::SoundSet),
      IntField("GroupSize", &TGameOptions::GroupSize, 1, TGameContents::Columns * TGameContents::Rows),
      BoolField("MusicOn", &TGameOptions::MusicOn),
      BoolField("SoundOn", &TGameOptions::SoundOn),
      {"SpecialBlockChance",
       [](const TGameOptions& o) {
         char buf[40];
         std::snprintf(buf, sizeof buf, "%.17g", o.SpecialBlockChance);
         return std::string(buf);
       },
       [](TGameOptions& o, std::string_view w) {
         double d = 0;
         if (!ReadDecimal(w, d) || !(d >= -1.0 && d <= 1.0)) return false;
         o.SpecialBlockChance = d;
         return true;
       }},
      IntField("MaxSaves", &TGameOptions::MaxSaves, 0, 10),
      BoolField("NextPieceColored", &TGameOptions::NextPieceColored),
      BoolField("VSync", &TGameOptions::VSync),
      BoolField("SystemMemory", &TGameOptions::SystemMemory),
      BoolField("AllowSkinTransparency", &TGameOptions::AllowSkinTransparency),
      {"ShapeWeights",
       [](const TGameOptions& o) {
         std::string t;
         for (int i = 1; i <= ShapeTotal; ++i) {
           if (i > 1) t += ',';
           t += std::to_string(o.ShapeWeights[i]);
         }
         return t;
       },
       [](TGameOptions& o, std::string_view w) {
         TShapeWeights weights{};
         for (int i = 1; i <= ShapeTotal; ++i) {
           const size_t comma = w.find(',');
           const std::string_view part = i < ShapeTotal ? w.substr(0, comma) : w;
           if (i < ShapeTotal && comma == std::string_view::npos) return false;
           if (!ToInt(part, weights[i], 0, 1000000)) return false;
           if (i < ShapeTotal) w.remove_prefix(comma + 1);
         }
         o.ShapeWeights = weights;
         return true;
       }},
      BoolField("FullScreen", &TGameOptions::FullScreen),
  };
  return fields;
}

// The words are views into the line and live only as long as its text. Runs of spaces count as one
// and no word is ever empty, which is why ParseEvent may look at the first character of a word
// unasked. Tabs do not separate.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    const size_t start = i;
    while (i < line.size() && line[i] != ' ') ++i;
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

// Reads four words starting at index first. The rectangle is written only when all four numbers
// are in range and it has a positive width and height.
bool ToRect(const std::vector<std::string_view>& w, size_t first, TRect& r) {
  if (w.size() < first + 4) return false;
  TRect x;
  if (!ToInt(w[first], x.Left, -MaxCoordinate, MaxCoordinate) || !ToInt(w[first + 1], x.Top, -MaxCoordinate, MaxCoordinate) ||
      !ToInt(w[first + 2], x.Right, -MaxCoordinate, MaxCoordinate) ||
      !ToInt(w[first + 3], x.Bottom, -MaxCoordinate, MaxCoordinate))
    return false;
  if (x.Right <= x.Left || x.Bottom <= x.Top) return false;
  r = x;
  return true;
}

// Expects a fresh event, since a missing letter leaves its state untouched. "16DL" gives the value
// 16 and the flags "DL": D and L match in turn, next becomes 2 and everything is used up. In
// "16LD" only L matches, next stays at 1 and the line is refused.
bool ParseTick(std::string_view w, TReplayEvent& e) {
  size_t digits = 0;
  while (digits < w.size() && w[digits] >= '0' && w[digits] <= '9') ++digits;
  e.Kind = TReplayEventKind::Tick;
  if (!ToInt(w.substr(0, digits), e.Value, 1, MaxLag)) return false;
  // The flags in their fixed order, each once.
  const std::string_view flags = w.substr(digits);
  const char order[] = {'U', 'D', 'L', 'R'};
  bool* states[] = {&e.States.Up, &e.States.Down, &e.States.Left, &e.States.Right};
  size_t next = 0;
  for (int i = 0; i < 4; ++i)
    if (next < flags.size() && flags[next] == order[i]) {
      *states[i] = true;
      ++next;
    }
  return next == flags.size();
}

// Fills the event as it goes, so after false it may be half set and must be thrown away. Each kind
// also fixes its number of words, so trailing extras are refused.
bool ParseEvent(std::string_view line, TReplayEvent& e) {
  const std::vector<std::string_view> w = Words(line);
  if (w.empty()) return false;
  const std::string_view head = w[0];
  if (head[0] >= '0' && head[0] <= '9') return w.size() == 1 && ParseTick(head, e);
  const std::string_view rest = head.substr(1);
  switch (head[0]) {
    case 'k': e.Kind = TReplayEventKind::KeyUp; return w.size() == 1 && ToInt(rest, e.Value, 0, 65535);
    case 'p': e.Kind = TReplayEventKind::KeyPress; return w.size() == 1 && ToInt(rest, e.Value, 0, 255);
    case 'c': e.Kind = TReplayEventKind::Confirm; return w.size() == 1 && ToInt(rest, e.Value, 0, 1);
    case 'm': e.Kind = TReplayEventKind::Message; return w.size() == 1 && rest.empty();
    case 'z': e.Kind = TReplayEventKind::Deactivate; return w.size() == 1 && rest.empty();
    case 'o': {
      e.Kind = TReplayEventKind::Options;
      if (!ToInt(rest, e.Value, 0, 1)) return false;
      if (!e.Value) return w.size() == 1;
      TDialogChoices& c = e.Choices;
      // Seven words: "o1" and the six choices, in the order EventText writes them.
      return w.size() == 7 && ToBool(w[1], c.Colors) && ToBool(w[2], c.SpecialBlocks) &&
             ToInt(w[3], c.PrefillPosition, 0, 8) && ToInt(w[4], c.StartSpeedPosition, 0, 10) &&
             Unescape(w[5], c.DifficultyText) && Unescape(w[6], c.SkinText);
    }
    case 'g': {
      e.Kind = TReplayEventKind::Geometry;
      TSkinGeometry& g = e.Geometry;
      // Seventeen words: "g" and four rectangles of four numbers, starting at 1, 5, 9 and 13.
      return head.size() == 1 && w.size() == 17 && ToRect(w, 1, g.Well) && ToRect(w, 5, g.NextBlock) &&
             ToRect(w, 9, g.BlitzBonus) && ToRect(w, 13, g.Status);
    }
    default: return false;
  }
}

// Reads the text line by line, remembering the line number for the message.
class TLineReader {
public:
  // Keeps only a view, as do the lines it hands out, so the text must outlive both.
  explicit TLineReader(std::string_view text) : Text(text) {}
  bool Next(std::string_view& line) {
    if (Position >= Text.size()) return false;
    size_t end = Text.find('\n', Position);
    // A last line without a line break still counts as a line.
    if (end == std::string_view::npos) end = Text.size();
    line = Text.substr(Position, end - Position);
    // Lines ending in a carriage return and line feed read the same as plain ones.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    Position = end + 1;
    ++Number;
    return true;
  }
  // The number of the line handed out last, counting from 1. A failed Next leaves it alone, so
  // messages about a missing end name the last line there was.
  int Number = 0;
  // After a last line without a line break Position is one past the end: 11 for a text of 10
  // bytes. Held to the size, it can be added to begin() in ParseReplay.
  size_t Pos() const { return std::min(Position, Text.size()); }

private:
  std::string_view Text;
  size_t Position = 0;
};

bool Fail(std::string& error, int line, const std::string& what) {
  error = line > 0 ? "line " + std::to_string(line) + ": " + what : what;
  return false;
}

// The generator's state as State() writes it: 624 words, then the position in them. A state whose
// significant bits are all zero gives zeros for ever (and the piece generator waits for ever for another
// number); a position past the words reads outside them.
std::string GeneratorProblem(std::string_view value) {
  // An empty answer means no problem was found, which includes text this check cannot take apart.
  // It therefore comes after SetState has accepted the value and does not replace it.
  const std::vector<std::string_view> w = Words(value);
  constexpr size_t N = 624;
  if (w.size() != N + 1) return "";
  bool zero = true;
  for (size_t i = 0; i < N && zero; ++i) {
    int64_t x = 0;
    auto [p, ec] = std::from_chars(w[i].data(), w[i].data() + w[i].size(), x);
    if (ec != std::errc()) return "";
    // Of the first word only the top bit is part of the state.
    zero = i == 0 ? (x & 0x80000000LL) == 0 : x == 0;
  }
  if (zero) return "the random generator's state is all zeros, from which it cannot run";
  int64_t at = 0;
  auto [p, ec] = std::from_chars(w[N].data(), w[N].data() + w[N].size(), at);
  // Position 624 is accepted, as it means all the words are used up; 625 is refused.
  if (ec != std::errc() || at < 0 || at > static_cast<int64_t>(N))
    return "the random generator's position is outside its state";
  return "";
}

bool ParseHeaderLine(const std::vector<std::string_view>& w, std::string_view line, TReplay& r,
                     std::map<std::string, int>& seen, std::string& why) {
  const std::string key(w[0]);
  const std::string_view value = w.size() > 1 ? line.substr(line.find(' ') + 1) : std::string_view();
  if (key == "bonus") {
    TBonus b;
    if (w.size() != 4 || !ToInt(w[1], b.Value, INT32_MIN, INT32_MAX) || !ToInt(w[2], b.Count, 1, INT32_MAX) ||
        !Unescape(w[3], b.Name))
      return false;
    const TCarriedBonus* known = nullptr;
    for (const TCarriedBonus& k : CarriedBonuses)
      if (b.Name == k.Name) known = &k;
    if (!known || b.Value != known->Value) {
      why = "no game leaves the bonus \"" + b.Name.substr(0, 40) + "\" worth " + std::to_string(b.Value) +
            " to the next one";
      return false;
    }
    if (b.Count > MaxBonusCount) {
      why = "a bonus left by the previous game is counted more than " + std::to_string(MaxBonusCount) + " times";
      return false;
    }
    for (const TBonus& other : r.Carried.Bonuses)
      if (other.Name == b.Name) {
        why = "the bonus \"" + b.Name + "\" is carried twice";
        return false;
      }
    r.Carried.Bonuses.push_back(b);
    return true;
  }
  if (key == "pop") {
    TScorePop p;
    if (w.size() != 4 || !ToInt(w[1], p.Col, 0, TGameContents::Columns - 1) ||
        !ToInt(w[2], p.Row, 0, TGameContents::Rows - 1) || !ToInt(w[3], p.Points, -1000000000, 1000000000) ||
        r.Carried.PendingScores.size() >= MaxListEntries)
      return false;
    r.Carried.PendingScores.push_back(p);
    return true;
  }
  if (seen[key]++) return false;
  if (key == "date") {
    if (value.empty() || value.size() > 40) return false;
    for (char c : value)
      if (c < 0x20 || c > 0x7e) return false;
    r.Date = std::string(value);
    return true;
  }
  if (key == "difficulty") {
    for (int32_t d = 0; d <= 3; ++d)
      if (w.size() == 2 && w[1] == DifficultyWord(d)) {
        r.Difficulty = d;
        return true;
      }
    return false;
  }
  if (key == "score") return w.size() == 2 && ToInt(w[1], r.Result.Score, INT32_MIN, INT32_MAX);
  if (key == "rows") return w.size() == 2 && ToInt(w[1], r.Result.Rows, 0, INT32_MAX);
  if (key == "colors") return w.size() == 2 && ToInt(w[1], r.Result.Colors, INT32_MIN, INT32_MAX);
  if (key == "well") return w.size() == 5 && ToRect(w, 1, r.Geometry.Well);
  if (key == "next") return w.size() == 5 && ToRect(w, 1, r.Geometry.NextBlock);
  if (key == "blitz") return w.size() == 5 && ToRect(w, 1, r.Geometry.BlitzBonus);
  if (key == "status") return w.size() == 5 && ToRect(w, 1, r.Geometry.Status);
  if (key == "carry") {
    TCarriedState& c = r.Carried;
    return w.size() == 7 && ToInt(w[1], c.StateTimer, -MaxLag, MaxStateTimer) &&
           ToInt(w[2], c.ChainLevel, 0, MaxChainLevel) && ToInt(w[3], c.BlastDelay, 0, MaxBlastDelay) &&
           ToBool(w[4], c.Underground) &&
           ToInt(w[5], c.PieceExtent, 0, TGameContents::Rows) && ToBool(w[6], c.Paused);
  }
  if (key == "random") {
    why = GeneratorProblem(value);
    if (!why.empty()) return false;
    TRandom check;
    if (!check.SetState(value)) return false;
    r.RandomState = std::string(value);
    return true;
  }
  if (key.starts_with("option.")) {
    for (const TOptionField& f : OptionFields())
      if (key == std::string("option.") + f.Name) {
        if (w.size() != 2 || !f.Set(r.Options, w[1])) return false;
        if (key == "option.Skin") why = FolderNameProblem(r.Options.Skin);
        if (key == "option.SoundSet") why = FolderNameProblem(r.Options.SoundSet);
        if (!why.empty()) why = "the " + key.substr(7) + " is not a folder name: " + why;
        return why.empty();
      }
    return false;
  }
  return false;
}

} // namespace

namespace {
// A code holds the kind in bits 0 to 3, the four key states in bits 4 to 7 and the value in bits 8
// to 31. The kind 15 says that the value is an index into Whole instead, so no real kind may be
// numbered 15 or higher.
constexpr uint32_t WholeKind = 15;
constexpr uint32_t MaxPackedValue = (1u << 24) - 1;

// Tells whether an event can be rebuilt from its code alone. Whatever the code has no room for
// must equal the default, because operator[] starts from a default event. A tick read from a file
// always fits, its lag being at most 1000000 against 16777215 here.
bool Plain(const TReplayEvent& e) {
  static const TDialogChoices noChoices;
  static const TSkinGeometry noGeometry;
  return e.Kind != TReplayEventKind::Options && e.Kind != TReplayEventKind::Geometry && e.Value >= 0 &&
         static_cast<uint32_t>(e.Value) <= MaxPackedValue && e.Choices == noChoices && e.Geometry == noGeometry;
}
} // namespace

// SIZE_MAX marks a slot of the cache that holds nothing; no index of a real event gets that high.
std::array<size_t, TReplayEvents::RecentEvents> TReplayEvents::Unfilled() {
  std::array<size_t, RecentEvents> a;
  a.fill(SIZE_MAX);
  return a;
}

void TReplayEvents::clear() {
  Codes.clear();
  Whole.clear();
  // Without this, operator[] would return events from before the clearing for the same indexes.
  // The decoded events themselves may stay, since nothing refers to them any more.
  RecentAt = Unfilled();
}

// Not a pure conversion: an event that is not Plain is appended to Whole. For a tick of 16 with
// Down and Left the states are 2 + 4 = 6, and the code is the kind + 6 * 16 + 16 * 256, that is
// the kind + 4192.
uint32_t TReplayEvents::Encode(const TReplayEvent& e) {
  const uint32_t states = (e.States.Up ? 1u : 0u) | (e.States.Down ? 2u : 0u) | (e.States.Left ? 4u : 0u) |
                          (e.States.Right ? 8u : 0u);
  if (Plain(e)) return static_cast<uint32_t>(e.Kind) | states << 4 | static_cast<uint32_t>(e.Value) << 8;
  // The new index is the size before the append, so a size of exactly MaxPackedValue still fits
  // into the 24 bits.
  if (Whole.size() > MaxPackedValue) throw std::length_error("too many dialog events in one game");
  Whole.push_back(e);
  return WholeKind | static_cast<uint32_t>(Whole.size() - 1) << 8;
}

void TReplayEvents::push_back(const TReplayEvent& e) { Codes.push_back(Encode(e)); }

void TReplayEvents::assign(size_t n, const TReplayEvent& e) {
  clear();
  for (size_t i = 0; i < n; ++i) push_back(e);
}

void TReplayEvents::set(size_t i, const TReplayEvent& e) {
  // The old copy kept apart, if any, stays unused: replacing is for tests and tools, not for reading.
  Codes.at(i) = Encode(e);
  // The slot may hold the decoded old event, which operator[] would go on returning. If it holds
  // another index, that one is simply decoded again.
  RecentAt[i % RecentEvents] = SIZE_MAX;
}

// The index must be below the number of events; it is not checked. The reference points into a
// small cache and is good only until an index with the same remainder by RecentEvents is read, so
// copy an event that has to last. Reading changes the cache even on a const object, so two threads
// must not read one object at once.
const TReplayEvent& TReplayEvents::operator[](size_t i) const {
  TReplayEvent& e = Recent[i % RecentEvents];
  if (RecentAt[i % RecentEvents] == i) return e;
  const uint32_t code = Codes[i];
  if ((code & 15) == WholeKind) {
    e = Whole[code >> 8];
  } else {
    // The slot still holds an earlier event; the reset clears its choices and geometry, which the
    // code does not carry.
    e = TReplayEvent();
    e.Kind = static_cast<TReplayEventKind>(code & 15);
    // 16, 32, 64 and 128 are the state bits 1, 2, 4 and 8 of Encode, moved up by four.
    e.States = {(code & 16) != 0, (code & 32) != 0, (code & 64) != 0, (code & 128) != 0};
    e.Value = static_cast<int32_t>(code >> 8);
  }
  RecentAt[i % RecentEvents] = i;
  return e;
}

// Any number outside 1 to 3 becomes "classic", which reads back as 0. The words also go into file
// names, and ParseName in replay_store.cpp accepts just these four.
std::string DifficultyWord(int32_t difficulty) {
  switch (difficulty) {
    case 1: return "easy";
    case 2: return "medium";
    case 3: return "hard";
    default: return "classic";
  }
}

std::string FormatReplay(const TReplay& r) {
  std::ostringstream out;
  out << Magic << ' ' << r.Version << '\n';
  out << "date " << r.Date << '\n';
  out << "difficulty " << DifficultyWord(r.Difficulty) << '\n';
  out << "score " << r.Result.Score << '\n';
  out << "rows " << r.Result.Rows << '\n';
  out << "colors " << r.Result.Colors << '\n';
  out << "well " << RectText(r.Geometry.Well) << '\n';
  out << "next " << RectText(r.Geometry.NextBlock) << '\n';
  out << "blitz " << RectText(r.Geometry.BlitzBonus) << '\n';
  out << "status " << RectText(r.Geometry.Status) << '\n';
  for (const TOptionField& f : OptionFields()) out << "option." << f.Name << ' ' << f.Get(r.Options) << '\n';
  const TCarriedState& c = r.Carried;
  out << "carry " << c.StateTimer << ' ' << c.ChainLevel << ' ' << c.BlastDelay << ' ' << Flag(c.Underground) << ' '
      << c.PieceExtent << ' ' << Flag(c.Paused) << '\n';
  for (const TBonus& b : c.Bonuses) out << "bonus " << b.Value << ' ' << b.Count << ' ' << Escape(b.Name) << '\n';
  for (const TScorePop& p : c.PendingScores) out << "pop " << p.Col << ' ' << p.Row << ' ' << p.Points << '\n';
  out << "random " << r.RandomState << '\n';
  out << "events\n";
  for (const TReplayEvent& e : r.Events) out << EventText(e) << '\n';
  out << "end\n";
  return out.str();
}

bool ParseReplay(std::string_view text, TReplay& replay, std::string& error) {
  if (text.size() > MaxReplayBytes) return Fail(error, 0, "the file is too large to be a replay");
  TLineReader lines(text);
  std::string_view line;
  int version = 0;
  if (!lines.Next(line) || !line.starts_with(std::string(Magic) + " ")) return Fail(error, 1, "not a Glintfall replay");
  for (int v = OldestReplayFormatVersion; v <= ReplayFormatVersion; ++v)
    if (line == std::string(Magic) + " " + std::to_string(v)) version = v;
  if (version == 0)
    return Fail(error, 1, "a replay of another format version (\"" + std::string(line.substr(0, 40)) +
                              "\") than this build reads (" + std::to_string(OldestReplayFormatVersion) + " to " +
                              std::to_string(ReplayFormatVersion) + ")");
  // Version 1 games drew their numbers through libstdc++'s distributions, which other libraries do not
  // reproduce: on such a build the file would play another game, so it is refused rather than verified wrong.
  if (!TRandom::CanDraw(DrawRuleOf(version)))
    return Fail(error, 1,
                "a replay of format version " + std::to_string(version) +
                    ", whose draws only a build on GNU libstdc++ reproduces; this build plays version " +
                    std::to_string(ReplayFormatVersion) + " files");
  TReplay r;
  r.Version = version;
  std::map<std::string, int> seen;
  for (;;) {
    if (!lines.Next(line)) return Fail(error, lines.Number, "the file ends before its events");
    if (line == "events") break;
    const std::vector<std::string_view> w = Words(line);
    std::string why;
    if (w.empty() || !ParseHeaderLine(w, line, r, seen, why))
      return Fail(error, lines.Number,
                  "cannot read \"" + std::string(line.substr(0, 60)) + "\"" + (why.empty() ? "" : ": " + why));
  }
  const char* required[] = {"date", "difficulty", "score", "rows", "colors", "well", "next",
                            "blitz", "status", "carry", "random"};
  for (const char* k : required)
    if (!seen.count(k)) return Fail(error, lines.Number, std::string("the header has no ") + k);
  for (const TOptionField& f : OptionFields())
    if (!seen.count(std::string("option.") + f.Name))
      return Fail(error, lines.Number, std::string("the header has no option.") + f.Name);
  // A game whose shapes all weigh nothing could never deal a piece.
  int64_t weight = 0;
  for (int i = 1; i <= r.Options.ShapeCount; ++i) weight += r.Options.ShapeWeights[i];
  if (weight <= 0) return Fail(error, lines.Number, "no shape can be dealt with these options");
  // One line an event: room for them all at once, four bytes each, rather than growing by copies.
  r.Events.reserve(std::min<size_t>(MaxEvents, static_cast<size_t>(std::count(
                                                   text.begin() + static_cast<std::ptrdiff_t>(lines.Pos()),
                                                   text.end(), '\n'))));
  bool ended = false;
  int64_t units = 0;
  while (lines.Next(line)) {
    if (line == "end") {
      ended = true;
      break;
    }
    TReplayEvent e;
    if (!ParseEvent(line, e))
      return Fail(error, lines.Number, "cannot read the event \"" + std::string(line.substr(0, 60)) + "\"");
    if (r.Events.size() >= MaxEvents)
      return Fail(error, lines.Number, "more than " + std::to_string(MaxEvents) + " events, more than a game records");
    if (e.Kind == TReplayEventKind::Tick && (units += e.Value) > MaxGameUnits)
      return Fail(error, lines.Number, "the ticks add up to more than 31 days of play, longer than a game is recorded");
    if (e.Kind == TReplayEventKind::Options && e.Value == 1) {
      const std::string why = FolderNameProblem(e.Choices.SkinText);
      if (!why.empty()) return Fail(error, lines.Number, "the dialog's skin is not a folder name: " + why);
    }
    r.Events.push_back(e);
    if (r.Events.WholeCount() > MaxWholeEvents)
      return Fail(error, lines.Number, "more dialogs and skin changes than a game holds");
  }
  if (!ended) return Fail(error, lines.Number, "the events stop without their end line");
  while (lines.Next(line))
    if (!line.empty()) return Fail(error, lines.Number, "text after the end line");
  if (r.Events.empty()) return Fail(error, lines.Number, "no event starts the game");
  const TReplayEvent& first = r.Events.front();
  if (first.Kind != TReplayEventKind::Tick && first.Kind != TReplayEventKind::KeyUp)
    return Fail(error, lines.Number, "the first event does not start a game");
  replay = std::move(r);
  return true;
}

bool ReadReplay(const std::string& path, TReplay& replay, std::string& error) {
  // Neither a file far too large nor a device that never ends is taken in: the size is looked at on the
  // open file, and no more than the limit is ever read.
  std::string text;
  if (!ReadWholeFile(path, text, error, MaxReplayBytes)) {
    // Relies on the wording of ReadWholeFile's message; if that changes, its own text reaches the
    // user instead of this one.
    if (error.starts_with("it is larger than")) error = "the file is too large to be a replay";
    return false;
  }
  return ParseReplay(text, replay, error);
}
