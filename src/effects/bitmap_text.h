// Text drawn from bitmap fonts: image-list entries cut into equal character cells, one glyph per cell.
#pragma once
#include <array>
#include <string>

#include "platform/image_list.h"
#include "platform/surface.h"

enum TTextAlign : int { AlignLeft = 0, AlignRight = 1, AlignCenter = 2 };

// Cell of a character in the 67-cell mapping, or -1 when the character has no glyph (it still advances).
int GlyphCell(unsigned char c);

// What the fonts can show of a UTF-8 text: letters with accents as their base letters ("é" shows as
// "e", "ß" as "ss", "Æ" as "AE"), spaces and the characters with glyphs as they are, and every
// other character, or byte that is not UTF-8, as one UnknownCharMark. One byte per shown cell.
inline constexpr char UnknownCharMark = '-';
std::string FontText(const std::string& text);
// Bytes of the longest start of text, ending between two characters, whose FontText fills at most cells.
size_t FontTextFit(const std::string& text, int cells);

// A font's cell size: its pattern size, or its picture's when the pattern size is 0 or less.
inline int CharWidth(const TPictureItem& font) { return font.Width(); }
inline int CharHeight(const TPictureItem& font) { return font.Height(); }

void DrawTextAlpha(TSurface& surface, int x, int y, int alpha, const TPictureItem& font, const std::string& text);
void DrawText(TSurface& surface, int x, int y, const TPictureItem& font, const std::string& text);
void DrawTextAligned(TSurface& surface, int x, int y, int alignment, const TPictureItem& font, const std::string& text);
// The help panel; commandKeys replace the key texts of the pause, sound and music rows (the player's
// own keys), and the defaults give the classic panel.
void DrawKeyHelp(TSurface& surface, const TRect& box, const TPictureItem& font,
                 const std::array<std::string, 3>& commandKeys = {"P", "S", "M"});
