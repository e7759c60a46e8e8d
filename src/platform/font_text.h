// Which characters the bitmap fonts can show, and what a text from outside (a player's name) becomes in
// them. The game's text drawing and the platform's name box both count cells with these.
#pragma once
#include <cstddef>
#include <string>

// Cell of a character in the 67-cell mapping, or -1 when the character has no glyph (it still advances).
int GlyphCell(unsigned char c);

// What the fonts can show of a UTF-8 text: letters with accents as their base letters ("é" shows as
// "e", "ß" as "ss", "Æ" as "AE"), spaces and the characters with glyphs as they are, and every
// other character, or byte that is not UTF-8, as one UnknownCharMark. One byte per shown cell.
inline constexpr char UnknownCharMark = '-';
std::string FontText(const std::string& text);
// Bytes of the longest start of text, ending between two characters, whose FontText fills at most cells.
size_t FontTextFit(const std::string& text, int cells);
