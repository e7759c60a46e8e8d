// The value formats of skin.ini: colours "red,green,blue" and rectangles "left,top,right,bottom".
#pragma once
#include <optional>
#include <string>

#include "platform/surface.h"

// A strict decimal 32-bit integer (optional sign, digits only); nullopt otherwise.
std::optional<int32_t> ParseDecimal(const std::string& text);

// Red before the first comma, green between the first and the last, blue after the last; each taken
// modulo 256. nullopt when a part is not a decimal integer (so two or four parts fail too).
std::optional<TColor> ParseColor(const std::string& text);

// Left before the first comma, Top up to the second, Right up to the last, Bottom after it. nullopt when a
// part is not a decimal integer, and when the box is empty (Right <= Left or Bottom <= Top), which
// no well or panel can be.
std::optional<TRect> ParseBox(const std::string& text);

// Empty when name can stand for one folder under Skins/ or Sounds/ (or is empty, which names none);
// otherwise why it cannot: a name is never a path, so "/", "." and "..", and bytes below the space
// (a NUL would cut the name short) are refused.
std::string FolderNameProblem(const std::string& name);
