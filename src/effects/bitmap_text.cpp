// Drawing text from bitmap fonts: plain, aligned and additive text, and
// the key-help panel of the help screen.
#include "effects/bitmap_text.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/numbers.h"

void DrawTextAlpha(TSurface& surface, int x, int y, int alpha, const TPictureItem& font,
                   const std::string& text) {
  if (alpha <= 0) return;
  // A font without a single whole cell (an empty picture) has nothing to draw; checking it here also
  // keeps the pen arithmetic below away from cell sizes that no picture backs.
  const int cells = font.PatternCount();
  if (cells <= 0) return;
  const int cw = CharWidth(font), ch = CharHeight(font);
  int penX = x;
  for (unsigned char c : text) {
    const int cell = GlyphCell(c);
    if (cell >= 0 && cell < cells) {
      if (alpha >= 255)
        font.Draw(surface, penX, y, cell);
      else
        font.DrawAdd(surface, {penX, y, penX + cw, y + ch}, cell, alpha);
    }
    penX += cw;
  }
}

void DrawText(TSurface& surface, int x, int y, const TPictureItem& font, const std::string& text) {
  DrawTextAlpha(surface, x, y, 255, font, text);
}

void DrawTextAligned(TSurface& surface, int x, int y, int alignment, const TPictureItem& font,
                     const std::string& text) {
  const int width = CharWidth(font) * static_cast<int>(text.size());
  if (alignment == AlignRight)
    x -= width;
  else if (alignment == AlignCenter)
    x = RoundEven(x - width / 2.0);
  DrawText(surface, x, y, font, text);
}

namespace {

struct TKeyHelpRow {
  const char* Key;
  const char* Description;
};

constexpr std::array<TKeyHelpRow, 10> KeyHelp{{
    {"Esc", "Exit game"},
    {"F1", "Show help"},
    {"F2", "New game"},
    {"F3", "Config"},
    {"F4", "Abort game"},
    {"F5", "show scores"},
    {"F10", "Full screen"},
    {"P", "Pause"},
    {"S", "Sound on/off"},
    {"M", "Music on/off"},
}};

constexpr int LongestDescription() {
  int longest = 0;
  for (const TKeyHelpRow& row : KeyHelp)
    longest = std::max(longest, static_cast<int>(std::string_view(row.Description).size()));
  return longest;
}

} // namespace

void DrawKeyHelp(TSurface& surface, const TRect& box, const TPictureItem& font,
                 const std::array<std::string, 3>& commandKeys) {
  const int cw = CharWidth(font), ch = CharHeight(font);
  const int x = box.Right - (LongestDescription() + 2) * cw;
  // The last rows are the player's commands, whose keys can change.
  const size_t firstCommandRow = KeyHelp.size() - commandKeys.size();
  for (int k = 1; k <= static_cast<int>(KeyHelp.size()); ++k) {
    const size_t index = static_cast<size_t>(k - 1);
    const TKeyHelpRow& row = KeyHelp[index];
    const int y = RoundEven((k + 1) * 1.5 * ch);
    const std::string key = index >= firstCommandRow ? commandKeys[index - firstCommandRow] : row.Key;
    DrawTextAligned(surface, x, y, AlignRight, font, key + ": ");
    DrawTextAligned(surface, x, y, AlignLeft, font, row.Description);
  }
}
