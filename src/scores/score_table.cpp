// Drawing of the high-score table: a heading and one row per entry in five columns packed against the
// right edge of the surface, the highlighted entry brightened by a second, additive pass.
#include "scores/score_table.h"

#include <algorithm>
#include <array>

#include "effects/bitmap_text.h"
#include "platform/numbers.h"

namespace {

struct TColumns {
  int Score, Level, Lines, Colors;
};

TColumns ColumnEdges(int surfaceWidth, int cw) {
  TColumns e{};
  e.Colors = surfaceWidth - 6 * cw - 10;
  e.Lines = e.Colors - 5 * cw - 10;
  e.Level = e.Lines - 5 * cw - 10;
  e.Score = e.Level - 8 * cw - 10;
  return e;
}

std::string LevelWord(int difficulty) {
  switch (difficulty) {
    case 0: return "Vantor";
    case 1: return "Easy";
    case 2: return "Medium";
    case 3: return "Hard";
    default: return "";
  }
}

int Len(const std::string& s) { return static_cast<int>(s.size()); }

// Draws the five texts of one line: the name ends at the score column, the others are centred in theirs.
void DrawLine(TSurface& s, const TPictureItem& font, const TColumns& e, int y, int alpha,
              const std::array<std::string, 5>& t) {
  const int cw = CharWidth(font), w = s.Width();
  DrawTextAlpha(s, e.Score - Len(t[0]) * cw, y, alpha, font, t[0]);
  DrawTextAlpha(s, e.Score + (e.Level + 5 - e.Score - Len(t[1]) * cw) / 2, y, alpha, font, t[1]);
  DrawTextAlpha(s, e.Level + (e.Lines + 5 - e.Level - Len(t[2]) * cw) / 2, y, alpha, font, t[2]);
  DrawTextAlpha(s, e.Lines + (e.Colors + 5 - e.Lines - Len(t[3]) * cw) / 2, y, alpha, font, t[3]);
  DrawTextAlpha(s, e.Colors + (w - e.Colors - Len(t[4]) * cw) / 2, y, alpha, font, t[4]);
}

} // namespace

int ScoreTableNameChars(int surfaceWidth, const TPictureItem& font) {
  const int cw = CharWidth(font);
  if (cw <= 0) return 0;
  return std::max(0, ColumnEdges(surfaceWidth, cw).Score / cw);
}

std::string ScoreTableName(const std::string& name, int maxChars) {
  std::string shown = FontText(name);
  const size_t most = static_cast<size_t>(std::max(0, maxChars));
  if (shown.size() > most) shown = most >= 2 ? shown.substr(0, most - 1) + "." : shown.substr(0, most);
  return shown;
}

void DrawScoreTable(TSurface& surface, const TScoreList& list, const TPictureItem& font, int highlight) {
  const int cw = CharWidth(font), ch = CharHeight(font);
  const TColumns e = ColumnEdges(surface.Width(), cw);
  // The heading's "Colors" starts at the column edge rather than being centred like the entries below it.
  DrawText(surface, e.Score - 6 * cw, ch, font, "Player");
  DrawText(surface, e.Score + (e.Level + 5 - e.Score - 5 * cw) / 2, ch, font, "Score");
  DrawText(surface, e.Level + (e.Lines + 5 - e.Level - 5 * cw) / 2, ch, font, "Level");
  DrawText(surface, e.Lines + (e.Colors + 5 - e.Lines - 5 * cw) / 2, ch, font, "Lines");
  DrawText(surface, e.Colors + 5, ch, font, "Colors");
  const int nameChars = ScoreTableNameChars(surface.Width(), font);
  int y = ch + 10;
  for (size_t i = 0; i < list.size(); ++i) {
    const TScore& s = list[i];
    y += ch + 5;
    const std::array<std::string, 5> texts = {
        ScoreTableName(s.Name, nameChars), IntToStr(s.Points), LevelWord(s.Difficulty), IntToStr(s.Lines),
        s.Difficulty == 0 ? std::string("---") : IntToStr(s.ColorsPercent) + "%"};
    DrawLine(surface, font, e, y, 255, texts);
    if (static_cast<int>(i) == highlight) DrawLine(surface, font, e, y, 192, texts);
  }
}
