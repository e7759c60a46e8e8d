// Text from outside the fonts (a player's name, typed in any script) in the letters the fonts have:
// Latin letters with accents lose them, and anything else becomes one mark the player can count.
#include <algorithm>
#include <iterator>
#include <string>

#include "platform/font_text.h"

namespace {

// Turns UTF-8 text into characters the fonts can draw, and measures how much of a text fits a
// number of cells. FontText walks the bytes one code point at a time through NextCodePoint, keeps
// what GlyphCell has a cell for, looks the rest up in the sorted PlainLetters table and puts
// UnknownCharMark where nothing is found. FontTextFit takes the same steps over the original bytes
// but asks FontText for the width, so the two agree on what a text will look like. Nothing here
// keeps state between calls.
struct TPlainLetters {
  char32_t Code;
  // One or two plain letters, each with a cell in GlyphCell; a two-letter entry makes the shown
  // text longer in characters than the source.
  const char* Text;
};

// The Latin letters of Latin-1, Latin Extended-A and -B and Latin Extended Additional, as the letters
// they are built on (ligatures and the letters with no decomposition spelt out: AE, ss, TH, OE, ...).
// Sorted by code.
// clang-format off
constexpr TPlainLetters PlainLetters[] = {
    {0xC0, "A"}, {0xC1, "A"}, {0xC2, "A"}, {0xC3, "A"}, {0xC4, "A"}, {0xC5, "A"}, {0xC6, "AE"}, {0xC7, "C"},
    {0xC8, "E"}, {0xC9, "E"}, {0xCA, "E"}, {0xCB, "E"}, {0xCC, "I"}, {0xCD, "I"}, {0xCE, "I"}, {0xCF, "I"},
    {0xD0, "D"}, {0xD1, "N"}, {0xD2, "O"}, {0xD3, "O"}, {0xD4, "O"}, {0xD5, "O"}, {0xD6, "O"}, {0xD8, "O"},
    {0xD9, "U"}, {0xDA, "U"}, {0xDB, "U"}, {0xDC, "U"}, {0xDD, "Y"}, {0xDE, "TH"}, {0xDF, "ss"}, {0xE0, "a"},
    {0xE1, "a"}, {0xE2, "a"}, {0xE3, "a"}, {0xE4, "a"}, {0xE5, "a"}, {0xE6, "ae"}, {0xE7, "c"}, {0xE8, "e"},
    {0xE9, "e"}, {0xEA, "e"}, {0xEB, "e"}, {0xEC, "i"}, {0xED, "i"}, {0xEE, "i"}, {0xEF, "i"}, {0xF0, "d"},
    {0xF1, "n"}, {0xF2, "o"}, {0xF3, "o"}, {0xF4, "o"}, {0xF5, "o"}, {0xF6, "o"}, {0xF8, "o"}, {0xF9, "u"},
    {0xFA, "u"}, {0xFB, "u"}, {0xFC, "u"}, {0xFD, "y"}, {0xFE, "th"}, {0xFF, "y"}, {0x100, "A"}, {0x101, "a"},
    {0x102, "A"}, {0x103, "a"}, {0x104, "A"}, {0x105, "a"}, {0x106, "C"}, {0x107, "c"}, {0x108, "C"},
    {0x109, "c"}, {0x10A, "C"}, {0x10B, "c"}, {0x10C, "C"}, {0x10D, "c"}, {0x10E, "D"}, {0x10F, "d"},
    {0x110, "D"}, {0x111, "d"}, {0x112, "E"}, {0x113, "e"}, {0x114, "E"}, {0x115, "e"}, {0x116, "E"},
    {0x117, "e"}, {0x118, "E"}, {0x119, "e"}, {0x11A, "E"}, {0x11B, "e"}, {0x11C, "G"}, {0x11D, "g"},
    {0x11E, "G"}, {0x11F, "g"}, {0x120, "G"}, {0x121, "g"}, {0x122, "G"}, {0x123, "g"}, {0x124, "H"},
    {0x125, "h"}, {0x126, "H"}, {0x127, "h"}, {0x128, "I"}, {0x129, "i"}, {0x12A, "I"}, {0x12B, "i"},
    {0x12C, "I"}, {0x12D, "i"}, {0x12E, "I"}, {0x12F, "i"}, {0x130, "I"}, {0x131, "i"}, {0x132, "IJ"},
    {0x133, "ij"}, {0x134, "J"}, {0x135, "j"}, {0x136, "K"}, {0x137, "k"}, {0x138, "k"}, {0x139, "L"},
    {0x13A, "l"}, {0x13B, "L"}, {0x13C, "l"}, {0x13D, "L"}, {0x13E, "l"}, {0x13F, "L"}, {0x140, "l"},
    {0x141, "L"}, {0x142, "l"}, {0x143, "N"}, {0x144, "n"}, {0x145, "N"}, {0x146, "n"}, {0x147, "N"},
    {0x148, "n"}, {0x149, "n"}, {0x14A, "N"}, {0x14B, "n"}, {0x14C, "O"}, {0x14D, "o"}, {0x14E, "O"},
    {0x14F, "o"}, {0x150, "O"}, {0x151, "o"}, {0x152, "OE"}, {0x153, "oe"}, {0x154, "R"}, {0x155, "r"},
    {0x156, "R"}, {0x157, "r"}, {0x158, "R"}, {0x159, "r"}, {0x15A, "S"}, {0x15B, "s"}, {0x15C, "S"},
    {0x15D, "s"}, {0x15E, "S"}, {0x15F, "s"}, {0x160, "S"}, {0x161, "s"}, {0x162, "T"}, {0x163, "t"},
    {0x164, "T"}, {0x165, "t"}, {0x166, "T"}, {0x167, "t"}, {0x168, "U"}, {0x169, "u"}, {0x16A, "U"},
    {0x16B, "u"}, {0x16C, "U"}, {0x16D, "u"}, {0x16E, "U"}, {0x16F, "u"}, {0x170, "U"}, {0x171, "u"},
    {0x172, "U"}, {0x173, "u"}, {0x174, "W"}, {0x175, "w"}, {0x176, "Y"}, {0x177, "y"}, {0x178, "Y"},
    {0x179, "Z"}, {0x17A, "z"}, {0x17B, "Z"}, {0x17C, "z"}, {0x17D, "Z"}, {0x17E, "z"}, {0x17F, "s"},
    {0x1A0, "O"}, {0x1A1, "o"}, {0x1AF, "U"}, {0x1B0, "u"}, {0x1C4, "DZ"}, {0x1C5, "Dz"}, {0x1C6, "dz"},
    {0x1C7, "LJ"}, {0x1C8, "Lj"}, {0x1C9, "lj"}, {0x1CA, "NJ"}, {0x1CB, "Nj"}, {0x1CC, "nj"}, {0x1CD, "A"},
    {0x1CE, "a"}, {0x1CF, "I"}, {0x1D0, "i"}, {0x1D1, "O"}, {0x1D2, "o"}, {0x1D3, "U"}, {0x1D4, "u"},
    {0x1D5, "U"}, {0x1D6, "u"}, {0x1D7, "U"}, {0x1D8, "u"}, {0x1D9, "U"}, {0x1DA, "u"}, {0x1DB, "U"},
    {0x1DC, "u"}, {0x1DE, "A"}, {0x1DF, "a"}, {0x1E0, "A"}, {0x1E1, "a"}, {0x1E6, "G"}, {0x1E7, "g"},
    {0x1E8, "K"}, {0x1E9, "k"}, {0x1EA, "O"}, {0x1EB, "o"}, {0x1EC, "O"}, {0x1ED, "o"}, {0x1F0, "j"},
    {0x1F1, "DZ"}, {0x1F2, "Dz"}, {0x1F3, "dz"}, {0x1F4, "G"}, {0x1F5, "g"}, {0x1F8, "N"}, {0x1F9, "n"},
    {0x1FA, "A"}, {0x1FB, "a"}, {0x200, "A"}, {0x201, "a"}, {0x202, "A"}, {0x203, "a"}, {0x204, "E"},
    {0x205, "e"}, {0x206, "E"}, {0x207, "e"}, {0x208, "I"}, {0x209, "i"}, {0x20A, "I"}, {0x20B, "i"},
    {0x20C, "O"}, {0x20D, "o"}, {0x20E, "O"}, {0x20F, "o"}, {0x210, "R"}, {0x211, "r"}, {0x212, "R"},
    {0x213, "r"}, {0x214, "U"}, {0x215, "u"}, {0x216, "U"}, {0x217, "u"}, {0x218, "S"}, {0x219, "s"},
    {0x21A, "T"}, {0x21B, "t"}, {0x21E, "H"}, {0x21F, "h"}, {0x226, "A"}, {0x227, "a"}, {0x228, "E"},
    {0x229, "e"}, {0x22A, "O"}, {0x22B, "o"}, {0x22C, "O"}, {0x22D, "o"}, {0x22E, "O"}, {0x22F, "o"},
    {0x230, "O"}, {0x231, "o"}, {0x232, "Y"}, {0x233, "y"}, {0x1E00, "A"}, {0x1E01, "a"}, {0x1E02, "B"},
    {0x1E03, "b"}, {0x1E04, "B"}, {0x1E05, "b"}, {0x1E06, "B"}, {0x1E07, "b"}, {0x1E08, "C"}, {0x1E09, "c"},
    {0x1E0A, "D"}, {0x1E0B, "d"}, {0x1E0C, "D"}, {0x1E0D, "d"}, {0x1E0E, "D"}, {0x1E0F, "d"}, {0x1E10, "D"},
    {0x1E11, "d"}, {0x1E12, "D"}, {0x1E13, "d"}, {0x1E14, "E"}, {0x1E15, "e"}, {0x1E16, "E"}, {0x1E17, "e"},
    {0x1E18, "E"}, {0x1E19, "e"}, {0x1E1A, "E"}, {0x1E1B, "e"}, {0x1E1C, "E"}, {0x1E1D, "e"}, {0x1E1E, "F"},
    {0x1E1F, "f"}, {0x1E20, "G"}, {0x1E21, "g"}, {0x1E22, "H"}, {0x1E23, "h"}, {0x1E24, "H"}, {0x1E25, "h"},
    {0x1E26, "H"}, {0x1E27, "h"}, {0x1E28, "H"}, {0x1E29, "h"}, {0x1E2A, "H"}, {0x1E2B, "h"}, {0x1E2C, "I"},
    {0x1E2D, "i"}, {0x1E2E, "I"}, {0x1E2F, "i"}, {0x1E30, "K"}, {0x1E31, "k"}, {0x1E32, "K"}, {0x1E33, "k"},
    {0x1E34, "K"}, {0x1E35, "k"}, {0x1E36, "L"}, {0x1E37, "l"}, {0x1E38, "L"}, {0x1E39, "l"}, {0x1E3A, "L"},
    {0x1E3B, "l"}, {0x1E3C, "L"}, {0x1E3D, "l"}, {0x1E3E, "M"}, {0x1E3F, "m"}, {0x1E40, "M"}, {0x1E41, "m"},
    {0x1E42, "M"}, {0x1E43, "m"}, {0x1E44, "N"}, {0x1E45, "n"}, {0x1E46, "N"}, {0x1E47, "n"}, {0x1E48, "N"},
    {0x1E49, "n"}, {0x1E4A, "N"}, {0x1E4B, "n"}, {0x1E4C, "O"}, {0x1E4D, "o"}, {0x1E4E, "O"}, {0x1E4F, "o"},
    {0x1E50, "O"}, {0x1E51, "o"}, {0x1E52, "O"}, {0x1E53, "o"}, {0x1E54, "P"}, {0x1E55, "p"}, {0x1E56, "P"},
    {0x1E57, "p"}, {0x1E58, "R"}, {0x1E59, "r"}, {0x1E5A, "R"}, {0x1E5B, "r"}, {0x1E5C, "R"}, {0x1E5D, "r"},
    {0x1E5E, "R"}, {0x1E5F, "r"}, {0x1E60, "S"}, {0x1E61, "s"}, {0x1E62, "S"}, {0x1E63, "s"}, {0x1E64, "S"},
    {0x1E65, "s"}, {0x1E66, "S"}, {0x1E67, "s"}, {0x1E68, "S"}, {0x1E69, "s"}, {0x1E6A, "T"}, {0x1E6B, "t"},
    {0x1E6C, "T"}, {0x1E6D, "t"}, {0x1E6E, "T"}, {0x1E6F, "t"}, {0x1E70, "T"}, {0x1E71, "t"}, {0x1E72, "U"},
    {0x1E73, "u"}, {0x1E74, "U"}, {0x1E75, "u"}, {0x1E76, "U"}, {0x1E77, "u"}, {0x1E78, "U"}, {0x1E79, "u"},
    {0x1E7A, "U"}, {0x1E7B, "u"}, {0x1E7C, "V"}, {0x1E7D, "v"}, {0x1E7E, "V"}, {0x1E7F, "v"}, {0x1E80, "W"},
    {0x1E81, "w"}, {0x1E82, "W"}, {0x1E83, "w"}, {0x1E84, "W"}, {0x1E85, "w"}, {0x1E86, "W"}, {0x1E87, "w"},
    {0x1E88, "W"}, {0x1E89, "w"}, {0x1E8A, "X"}, {0x1E8B, "x"}, {0x1E8C, "X"}, {0x1E8D, "x"}, {0x1E8E, "Y"},
    {0x1E8F, "y"}, {0x1E90, "Z"}, {0x1E91, "z"}, {0x1E92, "Z"}, {0x1E93, "z"}, {0x1E94, "Z"}, {0x1E95, "z"},
    {0x1E96, "h"}, {0x1E97, "t"}, {0x1E98, "w"}, {0x1E99, "y"}, {0x1E9B, "s"}, {0x1E9E, "SS"}, {0x1EA0, "A"},
    {0x1EA1, "a"}, {0x1EA2, "A"}, {0x1EA3, "a"}, {0x1EA4, "A"}, {0x1EA5, "a"}, {0x1EA6, "A"}, {0x1EA7, "a"},
    {0x1EA8, "A"}, {0x1EA9, "a"}, {0x1EAA, "A"}, {0x1EAB, "a"}, {0x1EAC, "A"}, {0x1EAD, "a"}, {0x1EAE, "A"},
    {0x1EAF, "a"}, {0x1EB0, "A"}, {0x1EB1, "a"}, {0x1EB2, "A"}, {0x1EB3, "a"}, {0x1EB4, "A"}, {0x1EB5, "a"},
    {0x1EB6, "A"}, {0x1EB7, "a"}, {0x1EB8, "E"}, {0x1EB9, "e"}, {0x1EBA, "E"}, {0x1EBB, "e"}, {0x1EBC, "E"},
    {0x1EBD, "e"}, {0x1EBE, "E"}, {0x1EBF, "e"}, {0x1EC0, "E"}, {0x1EC1, "e"}, {0x1EC2, "E"}, {0x1EC3, "e"},
    {0x1EC4, "E"}, {0x1EC5, "e"}, {0x1EC6, "E"}, {0x1EC7, "e"}, {0x1EC8, "I"}, {0x1EC9, "i"}, {0x1ECA, "I"},
    {0x1ECB, "i"}, {0x1ECC, "O"}, {0x1ECD, "o"}, {0x1ECE, "O"}, {0x1ECF, "o"}, {0x1ED0, "O"}, {0x1ED1, "o"},
    {0x1ED2, "O"}, {0x1ED3, "o"}, {0x1ED4, "O"}, {0x1ED5, "o"}, {0x1ED6, "O"}, {0x1ED7, "o"}, {0x1ED8, "O"},
    {0x1ED9, "o"}, {0x1EDA, "O"}, {0x1EDB, "o"}, {0x1EDC, "O"}, {0x1EDD, "o"}, {0x1EDE, "O"}, {0x1EDF, "o"},
    {0x1EE0, "O"}, {0x1EE1, "o"}, {0x1EE2, "O"}, {0x1EE3, "o"}, {0x1EE4, "U"}, {0x1EE5, "u"}, {0x1EE6, "U"},
    {0x1EE7, "u"}, {0x1EE8, "U"}, {0x1EE9, "u"}, {0x1EEA, "U"}, {0x1EEB, "u"}, {0x1EEC, "U"}, {0x1EED, "u"},
    {0x1EEE, "U"}, {0x1EEF, "u"}, {0x1EF0, "U"}, {0x1EF1, "u"}, {0x1EF2, "Y"}, {0x1EF3, "y"}, {0x1EF4, "Y"},
    {0x1EF5, "y"}, {0x1EF6, "Y"}, {0x1EF7, "y"}, {0x1EF8, "Y"}, {0x1EF9, "y"},
};
// clang-format on

// The code point at text[at], and how many bytes it takes; a byte that starts no well-formed sequence
// (a stray continuation, a cut or overlong sequence, a surrogate) comes back alone as U+FFFD.
char32_t NextCodePoint(const std::string& text, size_t at, size_t& length) {
  // Through unsigned char, because a plain char may be signed: 0xC3 would then be negative and
  // pass for ASCII in the test below.
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char first = byte(at);
  // Set before any return, so a refused byte still moves the caller on by one and its loop comes
  // to an end. The bytes after a refused one are then decoded on their own: E2 82 at the end of a
  // text gives two U+FFFD, not one.
  length = 1;
  if (first < 0x80) return first;
  int more = 0;
  // The smallest code that needs a sequence of this length; anything below it was written with
  // more bytes than necessary.
  char32_t code = 0, least = 0;
  if ((first & 0xE0) == 0xC0) {
    // The lead byte gives its low five bits and one continuation byte follows: C3 A9 starts with
    // code 3 and ends as (3 << 6) | 0x29 = 0xE9, which the table shows as "e".
    more = 1, code = first & 0x1F, least = 0x80;
  } else if ((first & 0xF0) == 0xE0) {
    more = 2, code = first & 0x0F, least = 0x800;
  } else if ((first & 0xF8) == 0xF0) {
    more = 3, code = first & 0x07, least = 0x10000;
  } else {
    // Reached by a continuation byte (0x80 to 0xBF) without a lead, and by 0xF8 to 0xFF, which
    // start nothing in UTF-8.
    return 0xFFFD;
  }
  // The last byte needed is at + more, so it must lie inside the text before the loop reads it.
  // With at 0 and a three-byte lead, a text of 2 bytes is refused and one of 3 is accepted.
  if (at + static_cast<size_t>(more) >= text.size()) return 0xFFFD;
  for (int i = 1; i <= more; ++i) {
    const unsigned char b = byte(at + static_cast<size_t>(i));
    if ((b & 0xC0) != 0x80) return 0xFFFD;
    code = (code << 6) | (b & 0x3F);
  }
  // These can only be judged on the finished code: C0 80 has the right bit patterns but gives 0,
  // below its least of 0x80, and F4 90 80 80 gives 0x110000, past the end of Unicode.
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0xFFFD;
  length = static_cast<size_t>(more) + 1;
  return code;
}

// Tests the Unicode blocks set aside for combining marks: the basic one, its extended and
// supplement blocks, the marks for symbols and the half marks. Marks that belong to a single
// script lie outside these ranges and count as characters of their own.
bool IsCombiningMark(char32_t c) {
  return (c >= 0x300 && c <= 0x36F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
         (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE20 && c <= 0xFE2F);
}

} // namespace

// The cell number of a character, or -1 when it has none: capitals take 0 to 25, digits 26 to 35,
// small letters 36 to 61 and the five punctuation marks 62 to 66. A space gives -1 too, so callers
// must treat it separately.
int GlyphCell(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= '0' && c <= '9') return 26 + (c - '0');
  if (c >= 'a' && c <= 'z') return 36 + (c - 'a');
  switch (c) {
    case ',': return 62;
    case '.': return 63;
    case ':': return 64;
    case '%': return 65;
    case '-': return 66;
    default: return -1;
  }
}

// The result holds only spaces, characters with a cell, and UnknownCharMark. It can be shorter or
// longer than the input in bytes: "é" goes from two bytes to one character, and "Æ" stays at two.
std::string FontText(const std::string& text) {
  std::string shown;
  for (size_t at = 0, length = 1; at < text.size(); at += length) {
    const char32_t c = NextCodePoint(text, at, length);
    // An accent typed as its own character belongs to the letter before it, which is already shown.
    if (IsCombiningMark(c) && !shown.empty()) continue;
    // The range test has to come before the cast: U+0141 cut to a byte would be 0x41 and show as
    // "A" instead of the "L" the table gives.
    if (c == ' ' || (c < 0x80 && GlyphCell(static_cast<unsigned char>(c)) >= 0)) {
      shown += static_cast<char>(c);
      continue;
    }
    // A binary search, which relies on the table staying in ascending order of code; an entry
    // added out of place could be missed, or hide others.
    const auto found = std::lower_bound(std::begin(PlainLetters), std::end(PlainLetters), c,
                                        [](const TPlainLetters& l, char32_t code) { return l.Code < code; });
    // lower_bound stops at the first code not below c, so the match must be checked: 0xD7 lands on
    // the entry for 0xD8 and gets the mark. ASCII without a cell, such as "!", ends here as well,
    // as does an accent with nothing before it.
    shown += found != std::end(PlainLetters) && found->Code == c ? found->Text : std::string(1, UnknownCharMark);
  }
  return shown;
}

// Returns a count of bytes in the original text, not of shown characters, and it falls between
// code points, so cutting there never splits a well-formed sequence. For "aÆb" and 2 cells it
// returns 1, since "aAE" needs three; for 3 cells it returns 3.
size_t FontTextFit(const std::string& text, int cells) {
  // A negative count becomes 0 before the cast, which would otherwise turn it into a huge limit.
  const size_t most = static_cast<size_t>(std::max(0, cells));
  size_t fit = 0;
  for (size_t at = 0, length = 1; at < text.size(); at += length) {
    NextCodePoint(text, at, length);
    // The whole prefix is converted again each time, because one code point may add no character,
    // one or two, and an accent counts only when nothing is shown before it. The shown length
    // never shrinks as the prefix grows, so the first one too long ends the search.
    if (FontText(text.substr(0, at + length)).size() > most) break;
    // An accent that adds no width still moves the end on: "e" followed by U+0301 fits one cell
    // with all 3 bytes, which keeps the accent with its letter.
    fit = at + length;
  }
  return fit;
}
