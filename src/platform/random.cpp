// The generator's state as text: one layout on every build, read back strictly.
#include "platform/random.h"

#include <charconv>

// The build appends -fno-fast-math after anyone's flags; should a build still reach here with fast-math,
// its games would go another way than everyone else's, so it stops.
#if defined(__FAST_MATH__)
#error "Glintfall's core must not be built with -ffast-math: replays would not verify the same"
#endif

std::string TRandom::State() const {
  std::string out;
  out.reserve(TMersenneTwister::N * 11 + 4);
  for (size_t i = 0; i < TMersenneTwister::N; ++i) {
    out += std::to_string(Engine.Word(i));
    out += ' ';
  }
  out += std::to_string(Engine.Position());
  return out;
}

bool TRandom::SetState(std::string_view text) {
  uint32_t words[TMersenneTwister::N];
  size_t count = 0;
  uint64_t position = 0;
  size_t at = 0;
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  for (;;) {
    while (at < text.size() && blank(text[at])) ++at;
    if (at == text.size()) break;
    size_t end = at;
    while (end < text.size() && !blank(text[end])) ++end;
    const std::string_view word = text.substr(at, end - at);
    // Plain decimal digits only: no sign, no base prefix, nothing a reader might take as another number.
    if (word.size() > 10 || word.find_first_not_of("0123456789") != std::string_view::npos) return false;
    uint64_t value = 0;
    const auto [p, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc() || p != word.data() + word.size() || value > 0xffffffffu) return false;
    if (count < TMersenneTwister::N)
      words[count] = static_cast<uint32_t>(value);
    else if (count == TMersenneTwister::N)
      position = value;
    else
      return false;
    ++count;
    at = end;
  }
  if (count != TMersenneTwister::N + 1 || position > TMersenneTwister::N) return false;
  Engine.Set(words, static_cast<size_t>(position));
  return true;
}
