// The idle screen's menu: its lines, the moves through them and its drawing in the skin's fonts.
#include "menu/idle_menu.h"

#include <algorithm>

#include "effects/bitmap_text.h"

namespace {
// The title's place below the well's top, and the first line's below the title.
constexpr int TitleTop = 36;
constexpr int FirstLineTop = 104;
} // namespace

// groupSize is read only under the colour rules: 6 gives "Put 6 blocks of one colour together:
// they blast", while the row goal ignores it.
std::string GoalLine(bool colorRules, int groupSize) {
  if (!colorRules) return "Fill a row across the well: it clears";
  return "Put " + std::to_string(groupSize) + " blocks of one colour together: they blast";
}

// Collects letters into word and lets flush move each finished word to the line. With cells at 10,
// "Fill a row across" gives "Fill a row", exactly 10 characters, and then "across". Runs of spaces
// count as one, and an empty text gives no lines.
std::vector<std::string> WrapWords(const std::string& text, size_t cells) {
  std::vector<std::string> lines;
  std::string line, word;
  const auto flush = [&] {
    if (word.empty()) return;
    // The 1 is the joining space. The check for an empty line keeps an overlong word from pushing
    // a blank line before itself.
    if (!line.empty() && line.size() + 1 + word.size() > cells) {
      lines.push_back(line);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    word.clear();
  };
  for (const char c : text) {
    if (c == ' ')
      flush();
    else
      word += c;
  }
  // The last word has no space after it, so it is still waiting here.
  flush();
  if (!line.empty()) lines.push_back(line);
  return lines;
}

std::optional<TMenuChoice> TIdleMenu::Apply(TMenuMove move) {
  const size_t n = Lines.size();
  // Cleared before the choice is returned, so a note set in answer to that choice stays visible.
  // None leaves the note alone.
  if (move != TMenuMove::None) Note.clear();
  switch (move) {
    case TMenuMove::Up: Chosen = (Chosen + n - 1) % n; break;
    case TMenuMove::Down: Chosen = (Chosen + 1) % n; break;
    case TMenuMove::Choose: return Current();
    case TMenuMove::None: break;
  }
  return std::nullopt;
}

std::string TIdleMenu::Label(TMenuChoice choice) const {
  switch (choice) {
    case TMenuChoice::NewGame: return "New game";
    case TMenuChoice::WatchComputer: return "Watch the computer";
    case TMenuChoice::Race: return RaceOn ? "Race the computer : on" : "Race the computer : off";
    case TMenuChoice::WatchLast: return "Watch the last game";
    case TMenuChoice::HighScores: return "High scores";
    case TMenuChoice::HowToPlay: return "How to play";
    case TMenuChoice::Settings: return "Settings";
    case TMenuChoice::Controls: return "Controls";
    case TMenuChoice::Quit: return "Quit";
  }
  return {};
}

TRect TIdleMenu::LineRect(size_t i, const TRect& well, int charHeight) const {
  const int step = 2 * charHeight;
  const int top = well.Top + FirstLineTop + static_cast<int>(i) * step;
  return {well.Left, top, well.Right, top + step};
}

// Spans from the first line's top to the last line's bottom, so Lines must not be empty.
TRect TIdleMenu::Area(const TRect& well, int charHeight) const {
  const TRect first = LineRect(0, well, charHeight);
  return {first.Left, first.Top, first.Right, LineRect(Lines.size() - 1, well, charHeight).Bottom};
}

// Hits are tested against the rectangles Draw uses, so charHeight must be that of the font passed
// to Draw as on.
std::optional<TMenuChoice> TIdleMenu::Click(int x, int y, const TRect& well, int charHeight) {
  for (size_t i = 0; i < Lines.size(); ++i) {
    const TRect r = LineRect(i, well, charHeight);
    // Right and bottom edges are excluded, so a pixel on the border of two lines belongs to the
    // lower one only.
    if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom) {
      Chosen = i;
      Note.clear();
      return Current();
    }
  }
  return std::nullopt;
}

void TIdleMenu::Draw(TSurface& s, const TRect& well, const TPictureItem& title, const TPictureItem& on,
                     const TPictureItem& off, const TPictureItem& marker) const {
  const int centre = well.Left + well.Width() / 2;
  const int ch = CharHeight(on);
  // The text in Goal decides here, not GoalShown: a goal that is set replaces the title.
  if (Goal.empty()) {
    DrawTextAligned(s, centre, well.Top + TitleTop, AlignCenter, title, "GLINTFALL");
  } else {
    const std::vector<std::string> lines = WrapWords(Goal, static_cast<size_t>(well.Width() / std::max(1, CharWidth(on)) - 1));
    // Counts upwards from the menu so that a longer goal starts higher. With ch at 16, two lines
    // start 56 and 76 below the well's top, and the last ends 12 above the first menu line.
    int y = well.Top + FirstLineTop - 8 - static_cast<int>(lines.size()) * (ch + 4);
    for (const std::string& line : lines) {
      DrawTextAligned(s, centre, y, AlignCenter, on, line);
      y += ch + 4;
    }
  }
  for (size_t i = 0; i < Lines.size(); ++i) {
    const TRect r = LineRect(i, well, ch);
    const int textTop = r.Top + (r.Height() - ch) / 2;
    const bool lit = i == Chosen;
    DrawTextAligned(s, centre, textTop, AlignCenter, lit ? on : off, Label(Lines[i]));
    if (!lit) continue;
    // The stack marker of the play screen points at the chosen line from the well's left edge.
    marker.Draw(s, well.Left + 2, r.Top + (r.Height() - marker.Height()) / 2, 0);
  }
  if (Note.empty())
    DrawTextAligned(s, centre, well.Bottom - 3 * ch, AlignCenter, off, "Arrows, Enter, mouse");
  else
    DrawTextAligned(s, centre, well.Bottom - 3 * ch, AlignCenter, on, Note);
}
