/*
 * Helpers for text, time, hashing and request limiting, nearly all of them free functions that
 * keep no state between calls. The date functions share one UTC formatter, and the random seed is
 * parsed from the random hex string. Only the rate limiter remembers anything: its buckets are
 * read and changed under its mutex, and refilled from the monotonic clock, so a change of the wall
 * clock grants or costs no tokens.
 */
#include "server/util.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <sys/random.h>

#include <cmath>
#include <ctime>
#include <stdexcept>

void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
  // The search resumes behind the inserted text, so a replacement that contains the pattern is not
  // replaced again: "a" to "aa" turns "aba" into "aabaa".
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
}

int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int64_t SteadyMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

namespace {
std::string Format(int64_t ms, const char* format) {
  // Whole seconds only: 1999 ms is formatted as second 1.
  const time_t t = static_cast<time_t>(ms / 1000);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[40];
  std::strftime(buf, sizeof buf, format, &tm);
  return buf;
}
} // namespace

std::string IsoTime(int64_t ms) { return Format(ms, "%Y-%m-%dT%H:%M:%SZ"); }
std::string DayOf(int64_t ms) { return Format(ms, "%Y-%m-%d"); }

bool IsDay(const std::string& s) {
  // The length is checked first, so the fixed positions 4 and 7 exist.
  if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
  for (size_t i = 0; i < s.size(); ++i)
    if (i != 4 && i != 7 && (s[i] < '0' || s[i] > '9')) return false;
  return true;
}

std::string NameKey(const std::string& name) {
  std::string k = name;
  for (char& c : k)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return k;
}

std::string NameProblem(const std::string& name) {
  if (name.empty()) return "a name has at least one character";
  if (name.size() > 16) return "a name has at most 16 characters";
  for (unsigned char c : name)
    if (c < 0x20 || c > 0x7e) return "a name holds only letters, digits, spaces and the signs the game's table shows";
  if (name.front() == ' ' || name.back() == ' ') return "a name neither starts nor ends with a space";
  return "";
}

std::string RandomHex(size_t bytes) {
  std::string raw(bytes, '\0');
  size_t got = 0;
  while (got < bytes) {
    // The kernel may hand over fewer bytes than asked for, so each round fills from where the last
    // one stopped.
    const ssize_t n = getrandom(raw.data() + got, bytes - got, 0);
    if (n < 0) throw std::runtime_error("no random bytes from the kernel");
    got += static_cast<size_t>(n);
  }
  static const char* digits = "0123456789abcdef";
  std::string hex;
  // Unsigned, so the shift gives an index from 0 to 15; a negative char would index before the
  // table.
  for (unsigned char c : raw) {
    hex += digits[c >> 4];
    hex += digits[c & 15];
  }
  return hex;
}

uint32_t RandomSeed() { return static_cast<uint32_t>(std::stoul(RandomHex(4), nullptr, 16)); }

std::string Sha256Hex(const std::string& data) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  EVP_Digest(data.data(), data.size(), md, &n, EVP_sha256(), nullptr);
  static const char* digits = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < n; ++i) {
    hex += digits[md[i] >> 4];
    hex += digits[md[i] & 15];
  }
  return hex;
}

uint32_t HmacSeed(const std::string& key, const std::string& message) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(message.data()),
       message.size(), md, &n);
  // First byte highest, whatever the machine's byte order: 01 02 03 04 gives 0x01020304.
  return uint32_t{md[0]} << 24 | uint32_t{md[1]} << 16 | uint32_t{md[2]} << 8 | uint32_t{md[3]};
}

std::string HtmlEscape(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

int64_t TRateLimiter::Take(const std::string& key) {
  const int64_t now = SteadyMs();
  std::lock_guard lock(Mutex);
  // Full buckets are forgotten, so the map holds only the keys seen lately.
  if (Buckets.size() > 100000) {
    // Forgetting a full bucket changes no answer, since a new key starts full too.
    for (auto it = Buckets.begin(); it != Buckets.end();)
      it = it->second.Tokens + static_cast<double>(now - it->second.AtMs) * PerMs >= Burst ? Buckets.erase(it) : std::next(it);
  }
  auto [it, fresh] = Buckets.try_emplace(key, TBucket{Burst, now});
  TBucket& b = it->second;
  // At 60 a minute PerMs is 0.001, so 500 ms add half a token.
  b.Tokens = std::min(Burst, b.Tokens + static_cast<double>(now - b.AtMs) * PerMs);
  b.AtMs = now;
  if (b.Tokens >= 1) {
    b.Tokens -= 1;
    return 0;
  }
  // Rounded up, so a refusal never reads as 0: at 60 a minute with 0.25 tokens, 750 ms are missing
  // and the answer is 1.
  return static_cast<int64_t>(std::ceil((1 - b.Tokens) / PerMs / 1000.0));
}
