// Text drawn from bitmap fonts: image-list entries cut into equal character cells, one glyph per cell.
#pragma once
#include <array>
#include <string>

#include "platform/font_text.h"
#include "platform/image_list.h"
#include "platform/surface.h"

enum TTextAlign : int { AlignLeft = 0, AlignRight = 1, AlignCenter = 2 };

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
