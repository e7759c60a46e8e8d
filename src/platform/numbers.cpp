// Reading decimal numbers the same way on every standard library.
#include "platform/numbers.h"

#include <charconv>
#include <locale>
#include <sstream>

bool ReadDecimal(std::string_view text, double& value) {
  // The grammar first, so both ways of converting below take exactly the same texts.
  size_t i = 0;
  const auto digits = [&] {
    const size_t from = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return i - from;
  };
  if (i < text.size() && text[i] == '-') ++i;
  size_t mantissa = digits();
  if (i < text.size() && text[i] == '.') {
    ++i;
    mantissa += digits();
  }
  if (mantissa == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (digits() == 0) return false;
  }
  if (i != text.size()) return false;
  double d = 0;
#if defined(__cpp_lib_to_chars)
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), d);
  if (ec != std::errc() || end != text.data() + text.size()) return false;
#else
  // libc++ before 17 has no from_chars for doubles; its stream reads through the C library's strtod in
  // the "C" locale, which rounds to nearest as from_chars does.
  std::istringstream in{std::string(text)};
  in.imbue(std::locale::classic());
  if (!(in >> d) || in.peek() != std::char_traits<char>::eof()) return false;
#endif
  if (!std::isfinite(d)) return false;
  value = d;
  return true;
}
