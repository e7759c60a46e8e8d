// Parsing of skin.ini's colour and rectangle values.
#include "skins/skin_values.h"

#include <cerrno>
#include <cstdlib>
#include <limits>

std::optional<int32_t> ParseDecimal(const std::string& text) {
  if (text.empty()) return std::nullopt;
  size_t i = (text[0] == '-' || text[0] == '+') ? 1 : 0;
  if (i == text.size()) return std::nullopt;
  // Checked before the conversion because strtoll itself skips leading blanks and stops quietly at
  // trailing text; so " 20" and "20px" are both refused.
  for (size_t k = i; k < text.size(); ++k)
    if (text[k] < '0' || text[k] > '9') return std::nullopt;
  // strtoll leaves errno alone on success, so an old ERANGE would refuse a good number.
  errno = 0;
  const long long v = std::strtoll(text.c_str(), nullptr, 10);
  if (errno == ERANGE || v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
    return std::nullopt;
  return static_cast<int32_t>(v);
}

std::optional<TColor> ParseColor(const std::string& text) {
  const size_t first = text.find(','), last = text.rfind(',');
  if (first == std::string::npos) return std::nullopt;
  const auto r = ParseDecimal(text.substr(0, first));
  // With a single comma first equals last and the length would wrap below zero; the empty string
  // makes green fail instead. In "1,2,3,4" green is "2,3", which fails on its comma.
  const auto g = ParseDecimal(first < last ? text.substr(first + 1, last - first - 1) : std::string());
  const auto b = ParseDecimal(text.substr(last + 1));
  if (!r || !g || !b) return std::nullopt;
  // The mask wraps rather than clamps: 256 gives 0 and -1 gives 255.
  return MakeColor(*r & 255, *g & 255, *b & 255);
}

std::optional<TRect> ParseBox(const std::string& text) {
  const size_t first = text.find(',');
  if (first == std::string::npos) return std::nullopt;
  const size_t second = text.find(',', first + 1);
  const size_t last = text.rfind(',');
  // Two commas, as in "1,2,3", make second equal last; a fifth part leaves a comma inside Right,
  // which ParseDecimal refuses.
  if (second == std::string::npos || second >= last) return std::nullopt;
  const auto l = ParseDecimal(text.substr(0, first));
  const auto t = ParseDecimal(text.substr(first + 1, second - first - 1));
  const auto r = ParseDecimal(text.substr(second + 1, last - second - 1));
  const auto b = ParseDecimal(text.substr(last + 1));
  if (!l || !t || !r || !b || *r <= *l || *b <= *t) return std::nullopt;
  return TRect{*l, *t, *r, *b};
}

std::string FolderNameProblem(const std::string& name) {
  if (name == "." || name == "..") return "it names a folder above or the same folder, not one inside";
  if (name.find('/') != std::string::npos) return "it holds a \"/\", which makes it a path";
  // Unsigned, so that UTF-8 bytes from 0x80 up are not negative and taken for control characters.
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7f) return "it holds a control character";
  if (name.size() > 255) return "it is longer than a folder name can be";
  return "";
}
