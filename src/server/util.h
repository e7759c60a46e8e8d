// Small helpers of the score server: time stamps, names, secrets and hashes, and the rate limiter.
#pragma once
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

void ReplaceAll(std::string& s, const std::string& from, const std::string& to);
// Wall-clock milliseconds since 1970 (stamps and dates), and a monotonic count for durations.
int64_t NowMs();
int64_t SteadyMs();
// "2026-12-29T18:30:05Z" and "2026-12-29", UTC.
std::string IsoTime(int64_t ms);
std::string DayOf(int64_t ms);
bool IsDay(const std::string& s);

// Names are compared without regard to case: the key is the name in lower case.
std::string NameKey(const std::string& name);
// 1 to 16 characters the game's table can show (printable ASCII), no space at either end. Empty when
// it is a name, else why not.
std::string NameProblem(const std::string& name);

// Bytes from the kernel's generator, as hex. Throws when none can be had.
std::string RandomHex(size_t bytes);
uint32_t RandomSeed();
std::string Sha256Hex(const std::string& data);
// The first four bytes of HMAC-SHA256(key, message): a daily seed nobody can compute without the key.
uint32_t HmacSeed(const std::string& key, const std::string& message);

std::string HtmlEscape(const std::string& s);

// A token bucket per key: rate tokens a minute, up to burst at once.
class TRateLimiter {
public:
  TRateLimiter(double perMinute, double burst) : PerMs(perMinute / 60000.0), Burst(burst) {}
  // 0 when allowed now; else the whole seconds until it would be.
  int64_t Take(const std::string& key);

private:
  struct TBucket {
    double Tokens;
    int64_t AtMs;
  };
  double PerMs, Burst;
  std::mutex Mutex;
  std::map<std::string, TBucket> Buckets;
};
