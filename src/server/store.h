// Everything the score server keeps, behind one interface: players (names and token hashes), tickets, runs
// (their replays, their state in the verification queue and their figures). SQLite is the embedded
// default; every query binds its values, none is ever pasted into SQL text.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct TPlayerRow {
  int64_t Id = 0;
  std::string Name;
};

struct TTicketRow {
  std::string Id;
  int64_t Player = 0;
  std::string Board;
  uint32_t Seed = 0;
  std::string Day;      // YYYY-MM-DD (UTC) of its issue: the daily board it counts for
  int64_t IssuedMs = 0;
  int64_t StartedMs = 0;   // 0 until stamped
  int64_t FinishedMs = 0;  // 0 until stamped
};

// A run taken from the queue for verification.
struct TRunJob {
  int64_t Id = 0;
  int64_t Player = 0;
  std::string Ticket;  // empty for a run without ticket (--open)
  std::string Replay;
};

struct TRunRow {
  int64_t Id = 0;
  std::string Player;
  std::string State;  // queued, verified, refused
  std::string Reason;
  std::string Board;
  std::string Day;
  int32_t Score = 0, Rows = 0, Colors = 0;
  std::string Date;    // when it was submitted, ISO-8601 UTC
  std::string Course;  // JSON [[ms, score, chain], ...] from its verification
  int64_t Rank = 0;    // on its board (its day's for the daily), 0 unless verified
};

struct TBoardEntry {
  int64_t Rank = 0;
  std::string Player;
  int32_t Score = 0, Rows = 0, Colors = 0;
  std::string Date;
  int64_t Run = 0;
};

struct TVerdict {
  bool Verified = false;
  std::string Reason;
  std::string Board, Day;
  int32_t Score = 0, Rows = 0, Colors = 0;
  std::string Course;
};

enum class TStampResult { Done, NoTicket, NotYours, Expired, Twice, NotStarted };

class IStore {
public:
  virtual ~IStore() = default;
  // Creates or brings the schema up to date; the version applied is kept in the database.
  virtual void Migrate() = 0;
  virtual int SchemaVersion() = 0;

  // False when the name (compared without regard to case) is taken.
  virtual bool AddPlayer(const std::string& name, const std::string& tokenHash) = 0;
  virtual std::optional<TPlayerRow> PlayerByToken(const std::string& tokenHash) = 0;
  virtual std::optional<TPlayerRow> PlayerByName(const std::string& name) = 0;

  virtual void AddTicket(const TTicketRow& ticket) = 0;
  virtual std::optional<TTicketRow> Ticket(const std::string& id) = 0;
  // Stamps a ticket's start (finish false) or finish at nowMs; a ticket is started within expiryMs of
  // its issue, and each stamp is given once.
  virtual TStampResult Stamp(const std::string& id, int64_t player, bool finish, int64_t nowMs, int64_t expiryMs) = 0;

  // A new queued run, or the one already holding the same file (same hash): its id, and whether it is new.
  // Nullopt when the ticket already serves another file.
  virtual std::optional<std::pair<int64_t, bool>> AddRun(int64_t player, const std::string& ticket, const std::string& hash,
                                                         const std::string& replay, int64_t nowMs) = 0;
  virtual int64_t QueuedCount() = 0;
  // Takes the oldest queued run for this worker (leased until it is judged); runs whose lease ran out
  // (a server that died while verifying) are taken again.
  virtual std::optional<TRunJob> ClaimRun(const std::string& worker, int64_t nowMs, int64_t leaseMs) = 0;
  // Judges a claimed run; false when this worker no longer held it (another took it over), so nothing changed.
  virtual bool FinishRun(int64_t id, const std::string& worker, const TVerdict& verdict) = 0;

  // The workers holding runs now, and giving a dead one's runs back to the queue.
  virtual std::vector<std::string> ClaimingWorkers() = 0;
  virtual int64_t Release(const std::string& worker) = 0;

  virtual std::optional<TRunRow> Run(int64_t id) = 0;
  virtual std::optional<std::string> Replay(int64_t id) = 0;
  // Best verified run per player; day empty for the all-time board.
  virtual std::vector<TBoardEntry> Board(const std::string& board, const std::string& day, int limit) = 0;
  virtual std::vector<TRunRow> PlayerRuns(int64_t player, int limit) = 0;

  virtual bool RemoveRun(int64_t id) = 0;
  virtual bool RemovePlayer(const std::string& name) = 0;
  // For tests and measurements: verified runs counted twice would show here.
  virtual int64_t CountRuns(const std::string& state) = 0;
};

// "sqlite:PATH" (or a bare path). Throws std::runtime_error naming the database when it cannot be opened.
std::unique_ptr<IStore> OpenStore(const std::string& url);
