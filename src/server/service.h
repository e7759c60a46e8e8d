// The score server: its HTTP API and pages, and the workers that take runs from the queue in the
// database and judge them with glintfall-verify.
#pragma once
#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/store.h"
#include "server/util.h"
#include "server/verifier_process.h"

namespace httplib {
class Server;
}

struct TServerConfig {
  std::string Db = "sqlite:glintfall-scores.db";
  std::string Host = "127.0.0.1";
  int Port = 8080;
  std::string Verifier;     // glintfall-verify's path
  std::string SecretFile;   // the daily seeds' key
  std::string TlsCert, TlsKey;
  bool Open = false;        // rank runs without a ticket too, on their own seed and options
  int Workers = 2;
  size_t Threads = 64;      // connections served at once
  size_t MaxReplayBytes = 8u << 20;
  int64_t MaxQueue = 1000;
  double RunsPerMinute = 30, RunsPerMinuteAddress = 240, PlayersPerMinuteAddress = 10;
  int64_t TicketExpiryMs = 60000;
  int64_t ClockAllowanceMs = 2000;  // plus 2 % of the game: the network and the game's own rounding
  int64_t LeaseMs = 60000;
  TVerifierLimits Limits;
};

class TScoreServer {
public:
  TScoreServer(TServerConfig config, std::unique_ptr<IStore> store, std::string secret);
  ~TScoreServer();
  // Binds and serves until Stop; false with the reason on stderr when it cannot listen.
  bool Run();
  void Stop();

private:
  void Routes();
  void Work(int index);
  TVerdict Judge(const TRunJob& job);

  TServerConfig Config;
  std::unique_ptr<IStore> Store;
  std::string Secret;
  std::unique_ptr<httplib::Server> Http;
  TRateLimiter PlayerRuns, AddressRuns, AddressPlayers;
  std::string WorkDir, Worker;
  std::atomic<bool> Stopping{false};
  std::mutex WakeMutex;
  std::condition_variable Wake;
  std::vector<std::thread> Workers;
  // Board answers for a second (or until this server judges a run): reads far outnumber changes.
  struct TCached {
    std::string Body;
    int64_t AtMs;
  };
  std::mutex CacheMutex;
  std::map<std::string, TCached> BoardCache;
  static constexpr int64_t BoardCacheMs = 1000;
};

// The HTML pages (pages.cpp).
std::string BoardPage(IStore& store, const std::string& board, const std::string& day);
std::string PlayerPage(IStore& store, const TPlayerRow& player);
std::string RunPage(const TRunRow& run);
std::string IndexPage(IStore& store);
