// The game's hand-drawn pixel font: 67 glyphs (A-Z, 0-9, a-z, "," "." ":" "%" "-") in the order of
// the font images' cells, 7 pixels wide and 11 high (capitals 9 high, two rows of descender).
#pragma once

constexpr int GlyphWidth = 7;
constexpr int GlyphHeight = 11;
constexpr int GlyphCapHeight = 9;
constexpr int GlyphCount = 67;

// Whether pixel (x, y) of the glyph in cell `cell` is lit; false outside the glyph.
bool GlyphPixel(int cell, int x, int y);
// The cell a character is drawn from, or -1 for characters the font leaves blank.
int GlyphCell(char c);
