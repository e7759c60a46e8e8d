// The embedded store: one SQLite file in WAL mode, so readers never wait for the writer and several
// processes may share it. One connection per process, used under a lock.
#include <sqlite3.h>

#include <mutex>
#include <stdexcept>

#include "server/schema.h"
#include "server/store.h"
#include "server/util.h"

namespace {

// Keeps players, tickets and runs in an SQLite file through one connection guarded by a mutex.
// Methods take the mutex, prepare a TStatement, bind its values in order and step it; changes are
// confirmed through sqlite3_changes or the statement's Constraint flag. Runs wait as 'queued', are
// leased to a worker by ClaimRun, and leave 'verifying' through FinishRun or Release. Migrate must
// run before the tables are used, with Dialect putting SQLite's types into the shared migrations.
// OpenStore, at the end, chooses between this store and the PostgreSQL one by the URL's prefix.
std::string Dialect(std::string sql) {
  ReplaceAll(sql, "{id}", "INTEGER PRIMARY KEY");
  ReplaceAll(sql, "{blob}", "BLOB");
  return sql;
}

// One prepared statement, its values bound by position and finalised on the way out.
class TStatement {
public:
  // Preparing already checks the SQL against the schema, so a missing table throws here. SQLite
  // leaves S null on failure, so nothing is lost when the destructor does not run.
  TStatement(sqlite3* db, const char* sql) : Db(db) {
    if (sqlite3_prepare_v2(db, sql, -1, &S, nullptr) != SQLITE_OK)
      throw std::runtime_error(std::string("database: ") + sqlite3_errmsg(db));
  }
  ~TStatement() { sqlite3_finalize(S); }
  TStatement(const TStatement&) = delete;
  TStatement& operator=(const TStatement&) = delete;
  // SQLite numbers parameters from 1, hence the increment before use. Calls must follow the order
  // of the question marks, and as At is not set back, a statement serves for one execution.
  TStatement& Bind(int64_t v) {
    sqlite3_bind_int64(S, ++At, v);
    return *this;
  }
  TStatement& Bind(const std::string& v) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes. Callers bind temporaries such as NameKey(name)
    // that are gone before Step runs.
    sqlite3_bind_text(S, ++At, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  TStatement& BindBlob(const std::string& v) {
    sqlite3_bind_blob(S, ++At, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  TStatement& BindNull() {
    sqlite3_bind_null(S, ++At);
    return *this;
  }
  // True while there is a row; a constraint broken gives false with Constraint set.
  bool Step() {
    const int rc = sqlite3_step(S);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // The low byte holds the primary code when extended codes are in use: SQLITE_CONSTRAINT_UNIQUE
    // is 2067, and 2067 & 0xff is 19, SQLITE_CONSTRAINT.
    if ((rc & 0xff) == SQLITE_CONSTRAINT) {
      Constraint = true;
      return false;
    }
    throw std::runtime_error(std::string("database: ") + sqlite3_errmsg(Db));
  }
  // A NULL column reads as 0, so use Null where the two must be told apart.
  int64_t Int(int i) { return sqlite3_column_int64(S, i); }
  std::string Text(int i) {
    // Reading as a blob returns text and replay files alike, zero bytes included. SQLite gives a
    // null pointer for NULL and for an empty blob; both become an empty string.
    const void* p = sqlite3_column_blob(S, i);
    return p ? std::string(static_cast<const char*>(p), static_cast<size_t>(sqlite3_column_bytes(S, i))) : std::string();
  }
  bool Null(int i) { return sqlite3_column_type(S, i) == SQLITE_NULL; }
  // Step returns false both at the normal end and on a broken constraint, so a caller that cares
  // must look here after stepping.
  bool Constraint = false;

private:
  sqlite3* Db;
  sqlite3_stmt* S = nullptr;
  int At = 0;
};

class TSqliteStore : public IStore {
public:
  explicit TSqliteStore(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &Db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
      // SQLite usually hands out a connection even when opening fails, and it must still be
      // closed; it is null only if memory ran out. The message is copied first because it belongs
      // to the connection.
      const std::string why = Db ? sqlite3_errmsg(Db) : "out of memory";
      sqlite3_close(Db);
      throw std::runtime_error("cannot open the database \"" + path + "\": " + why);
    }
    // Waits up to 10 seconds for another process's lock before giving up as busy. It is set first
    // so that the switch to WAL below can wait as well.
    sqlite3_busy_timeout(Db, 10000);
    Exec("PRAGMA journal_mode=WAL");
    // A run acknowledged is on the disk before its answer leaves.
    Exec("PRAGMA synchronous=FULL");
    // SQLite leaves foreign keys unenforced unless each connection asks for them; without this,
    // removing a player would not cascade to runs and tickets.
    Exec("PRAGMA foreign_keys=ON");
  }
  // sqlite3_close refuses while statements are open. Each TStatement is local to a method, so none
  // is left by now.
  ~TSqliteStore() override { sqlite3_close(Db); }

  void Migrate() override {
    std::lock_guard lock(Mutex);
    // IMMEDIATE takes the write lock before the version is read. A second process starting at the
    // same time waits here and then sees the finished schema, instead of applying the same steps
    // again.
    Exec("BEGIN IMMEDIATE");
    try {
      Exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
      int version = 0;
      {
        // MAX over an empty table still yields one row, holding NULL, and version stays 0. The
        // inner block finalises this statement before the migrations run, as an open read can
        // block changes such as dropping a table.
        TStatement s(Db, "SELECT MAX(version) FROM schema_version");
        if (s.Step() && !s.Null(0)) version = static_cast<int>(s.Int(0));
      }
      const auto& m = Migrations();
      if (version > static_cast<int>(m.size()))
        throw std::runtime_error("the database's schema (version " + std::to_string(version) +
                                 ") is newer than this server knows");
      // A new database starts at 0 and runs the whole list; one at version 3 of 5 runs entries 3
      // and 4 and records 4 and 5. When version equals the list's size nothing runs, so calling
      // Migrate again is harmless.
      for (int v = version; v < static_cast<int>(m.size()); ++v) {
        Exec(Dialect(m[static_cast<size_t>(v)]));
        TStatement s(Db, "INSERT INTO schema_version (version) VALUES (?)");
        s.Bind(v + 1).Step();
      }
      Exec("COMMIT");
    } catch (...) {
      Exec("ROLLBACK");
      throw;
    }
  }

  int SchemaVersion() override {
    std::lock_guard lock(Mutex);
    TStatement s(Db, "SELECT MAX(version) FROM schema_version");
    // With no version recorded, MAX is NULL and Int reads it as 0.
    return s.Step() ? static_cast<int>(s.Int(0)) : 0;
  }

  bool AddPlayer(const std::string& name, const std::string& tokenHash) override {
    std::lock_guard lock(Mutex);
    TStatement s(Db, "INSERT INTO players (name, name_key, token_hash, created_ms) VALUES (?, ?, ?, ?)");
    s.Bind(name).Bind(NameKey(name)).Bind(tokenHash).Bind(NowMs()).Step();
    // Any broken constraint ends here as false, not only a taken name.
    return !s.Constraint;
  }

  std::optional<TPlayerRow> PlayerByToken(const std::string& tokenHash) override {
    std::lock_guard lock(Mutex);
    TStatement s(Db, "SELECT id, name FROM players WHERE token_hash = ?");
    s.Bind(tokenHash);
    if (!s.Step()) return std::nullopt;
    return TPlayerRow{s.Int(0), s.Text(1)};
  }

  std::optional<TPlayerRow> PlayerByName(const std::string& name) override {
    std::lock_guard lock(Mutex);
    TStatement s(Db, "SELECT id, name FROM players WHERE name_key = ?");
    s.Bind(NameKey(name));
    if (!s.Step()) return std::nullopt;
    return TPlayerRow{s.Int(0), s.Text(1)};
  }

  void AddTicket(const TTicketRow& t) override {
    std::lock_guard lock(Mutex);
    TStatement s(Db, "INSERT INTO tickets (id, player, board, seed, day, issued_ms) VALUES (?, ?, ?, ?, ?, ?)");
    s.Bind(t.Id).Bind(t.Player).Bind(t.Board).Bind(int64_t{t.Seed}).Bind(t.Day).Bind(t.IssuedMs).Step();
    // Without this test a refused insert would look like success, because Step reports it only
    // through the flag.
    if (s.Constraint) throw std::runtime_error("database: a ticket number came twice");
  }

  std::optional<TTicketRow> Ticket(const std::string& id) override {
    std::lock_guard lock(Mutex);
    return TicketLocked(id);
  }

  TStampResult Stamp(const std::string& id, int64_t player, bool finish, int64_t nowMs, int64_t expiryMs) override {
    std::lock_guard lock(Mutex);
    // The version without a lock of its own is needed here, as Mutex is already held and cannot be
    // taken twice.
    const auto t = TicketLocked(id);
    if (!t) return TStampResult::NoTicket;
    if (t->Player != player) return TStampResult::NotYours;
    if (!finish) {
      if (t->StartedMs) return TStampResult::Twice;
      // Equality is still in time: a ticket issued at 2000 with an expiry of 300 can start at 2300
      // but not at 2301.
      if (nowMs > t->IssuedMs + expiryMs) return TStampResult::Expired;
    } else {
      if (!t->StartedMs) return TStampResult::NotStarted;
      if (t->FinishedMs) return TStampResult::Twice;
    }
    // The condition repeats the check, so two stamps racing (two servers) give one.
    TStatement s(Db, finish ? "UPDATE tickets SET finished_ms = ? WHERE id = ? AND finished_ms = 0 AND started_ms <> 0"
                            : "UPDATE tickets SET started_ms = ? WHERE id = ? AND started_ms = 0");
    s.Bind(nowMs).Bind(id).Step();
    // sqlite3_changes speaks of the connection's latest change, so it must be read before the lock
    // is released, or another thread's update could be counted.
    return sqlite3_changes(Db) == 1 ? TStampResult::Done : TStampResult::Twice;
  }

  std::optional<std::pair<int64_t, bool>> AddRun(int64_t player, const std::string& ticket, const std::string& hash,
                                                 const std::string& replay, int64_t nowMs) override {
    std::lock_guard lock(Mutex);
    {
      // A file sent again is answered here without taking the write lock. The block ends the read
      // before the write transaction opens.
      TStatement s(Db, "SELECT id FROM runs WHERE hash = ?");
      s.Bind(hash);
      if (s.Step()) return std::pair{s.Int(0), false};
    }
    // The row and its file go in together, or neither does.
    Exec("BEGIN IMMEDIATE");
    try {
      TStatement s(Db, "INSERT INTO runs (player, ticket, hash, submitted_ms, state) VALUES (?, ?, ?, ?, 'queued')");
      s.Bind(player);
      // Runs without a ticket store NULL, since a unique constraint lets many NULLs stand side by
      // side but only one empty string. ClaimRun turns it back into an empty string.
      if (ticket.empty())
        s.BindNull();
      else
        s.Bind(ticket);
      s.Bind(hash).Bind(nowMs).Step();
      if (s.Constraint) {
        // The transaction must be closed before returning; left open, it would make the next BEGIN
        // on this connection fail.
        Exec("ROLLBACK");
        return std::nullopt;
      }
      // Has to be read before the insert into replays, which can set the last rowid anew.
      const int64_t id = sqlite3_last_insert_rowid(Db);
      TStatement f(Db, "INSERT INTO replays (run, body) VALUES (?, ?)");
      f.Bind(id).BindBlob(replay).Step();
      Exec("COMMIT");
      return std::pair{id, true};
    } catch (...) {
      // Calls SQLite directly and ignores the outcome, so that a failing rollback cannot replace
      // the error being passed on.
      sqlite3_exec(Db, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
  }

  int64_t QueuedCount() override {
    std::lock_guard lock(Mutex);
    // Includes runs under verification, so the figure drops when a run is judged, not when it is
    // claimed.
    TStatement s(Db, "SELECT COUNT(*) FROM runs WHERE state IN ('queued', 'verifying')");
    return s.Step() ? s.Int(0) : 0;
  }

  std::optional<TRunJob> ClaimRun(const std::string& worker, int64_t nowMs, int64_t leaseMs) override {
    std::lock_guard lock(Mutex);
    // The state, worker and lease change in the same statement that finds the run, and SQLite lets
    // one writer in at a time, so two processes cannot claim the same run. Ids grow with
    // submission, and ORDER BY id picks the oldest, counting expired leases along with queued
    // runs.
    TStatement s(Db,
                 "UPDATE runs SET state = 'verifying', worker = ?, lease_ms = ? WHERE id = (SELECT id FROM runs"
                 " WHERE state = 'queued' OR (state = 'verifying' AND lease_ms < ?) ORDER BY id LIMIT 1)"
                 " RETURNING id, player, ticket");
    // The second value is the end of the lease, the third is compared with earlier ends: at 20000
    // with a lease of 6000 the run is held until 26000, and can be taken over once the clock is
    // past that.
    s.Bind(worker).Bind(nowMs + leaseMs).Bind(nowMs);
    if (!s.Step()) return std::nullopt;
    TRunJob job{s.Int(0), s.Int(1), s.Null(2) ? std::string() : s.Text(2), ""};
    // Stepping to the end completes the UPDATE and commits it before the replay is read. The id
    // matches one run, so the loop body has nothing to do.
    while (s.Step()) {
    }
    TStatement f(Db, "SELECT body FROM replays WHERE run = ?");
    f.Bind(job.Id);
    if (f.Step()) job.Replay = f.Text(0);
    return job;
  }

  bool FinishRun(int64_t id, const std::string& worker, const TVerdict& v) override {
    std::lock_guard lock(Mutex);
    // The condition on state and worker protects a run that was taken over: the old worker's
    // verdict matches no row and false is returned. The ten values bound below must keep the order
    // of the question marks.
    TStatement s(Db,
                 "UPDATE runs SET state = ?, reason = ?, board = ?, day = ?, score = ?, rows_cleared = ?, colors = ?,"
                 " course = ?, worker = NULL WHERE id = ? AND state = 'verifying' AND worker = ?");
    s.Bind(std::string(v.Verified ? "verified" : "refused")).Bind(v.Reason).Bind(v.Board).Bind(v.Day);
    s.Bind(v.Score).Bind(v.Rows).Bind(v.Colors).Bind(v.Course).Bind(id).Bind(worker).Step();
    return sqlite3_changes(Db) == 1;
  }

  std::vector<std::string> ClaimingWorkers() override {
    std::lock_guard lock(Mutex);
    TStatement s(Db, "SELECT DISTINCT worker FROM runs WHERE state = 'verifying'");
    std::vector<std::string> out;
    while (s.Step()) out.push_back(s.Text(0));
    return out;
  }

  int64_t Release(const std::string& worker) override {
    std::lock_guard lock(Mutex);
    // Only runs still being verified by this worker go back; those already judged keep their
    // verdict.
    TStatement s(Db, "UPDATE runs SET state = 'queued', worker = NULL WHERE state = 'verifying' AND worker = ?");
    s.Bind(worker).Step();
    return sqlite3_changes(Db);
  }

  std::optional<TRunRow> Run(int64_t id) override {
    std::lock_guard lock(Mutex);
    TStatement s(Db,
                 "SELECT r.id, p.name, r.state, r.reason, r.board, r.day, r.score, r.rows_cleared, r.colors,"
                 " r.submitted_ms, r.course, r.player FROM runs r JOIN players p ON p.id = r.player WHERE r.id = ?");
    s.Bind(id);
    if (!s.Step()) return std::nullopt;
    TRunRow r = RowOf(s);
    // Column 11 lies beyond what RowOf reads and serves the rank alone. It must be read while s
    // still stands on its row.
    const int64_t player = s.Int(11);
    if (r.State == "verified") {
      // The rank is one more than the number of other players with a higher score: if four others
      // did better, it is 5, and a tie does not push the run down.
      TStatement k(Db,
                   "SELECT COUNT(DISTINCT player) FROM runs WHERE board = ? AND state = 'verified' AND player <> ?"
                   " AND score > ? AND (? = '' OR day = ?)");
      const std::string day = r.Board == "daily" ? r.Day : "";
      // The day is bound twice because each question mark takes its own value; an empty one makes
      // the first comparison true for all rows.
      k.Bind(r.Board).Bind(player).Bind(r.Score).Bind(day).Bind(day);
      r.Rank = k.Step() ? k.Int(0) + 1 : 0;
    }
    return r;
  }

  std::optional<std::string> Replay(int64_t id) override {
    std::lock_guard lock(Mutex);
    TStatement s(Db, "SELECT body FROM replays WHERE run = ?");
    s.Bind(id);
    if (!s.Step()) return std::nullopt;
    return s.Text(0);
  }

  std::vector<TBoardEntry> Board(const std::string& board, const std::string& day, int limit) override {
    std::lock_guard lock(Mutex);
    // The inner SELECT finds each player's best run under the same board and day filter. For runs
    // 4 and 8 with 300 and run 9 with 250 it gives 4, the earlier of the tied ones. The day filter
    // must stay the same inside and outside: otherwise a player whose best run was on another day
    // would drop off the daily board.
    TStatement s(Db,
                 "SELECT p.name, r.score, r.rows_cleared, r.colors, r.submitted_ms, r.id FROM runs r"
                 " JOIN players p ON p.id = r.player WHERE r.board = ? AND r.state = 'verified' AND (? = '' OR r.day = ?)"
                 " AND r.id = (SELECT b.id FROM runs b WHERE b.player = r.player AND b.board = r.board"
                 " AND b.state = 'verified' AND (? = '' OR b.day = ?) ORDER BY b.score DESC, b.id LIMIT 1)"
                 " ORDER BY r.score DESC, r.id LIMIT ?");
    s.Bind(board).Bind(day).Bind(day).Bind(day).Bind(day).Bind(int64_t{limit});
    std::vector<TBoardEntry> out;
    while (s.Step()) {
      TBoardEntry e;
      // Rows arrive in board order, so the count so far plus one is the rank; tied runs get
      // consecutive ranks.
      e.Rank = static_cast<int64_t>(out.size()) + 1;
      e.Player = s.Text(0);
      e.Score = static_cast<int32_t>(s.Int(1));
      e.Rows = static_cast<int32_t>(s.Int(2));
      e.Colors = static_cast<int32_t>(s.Int(3));
      e.Date = IsoTime(s.Int(4));
      e.Run = s.Int(5);
      out.push_back(e);
    }
    return out;
  }

  std::vector<TRunRow> PlayerRuns(int64_t player, int limit) override {
    std::lock_guard lock(Mutex);
    // Newest first, with an empty string in the course's place to match the columns RowOf expects.
    // Ranks are not worked out here and stay 0.
    TStatement s(Db,
                 "SELECT r.id, p.name, r.state, r.reason, r.board, r.day, r.score, r.rows_cleared, r.colors,"
                 " r.submitted_ms, '' FROM runs r JOIN players p ON p.id = r.player WHERE r.player = ?"
                 " ORDER BY r.id DESC LIMIT ?");
    s.Bind(player).Bind(int64_t{limit});
    std::vector<TRunRow> out;
    while (s.Step()) out.push_back(RowOf(s));
    return out;
  }

  bool RemoveRun(int64_t id) override {
    std::lock_guard lock(Mutex);
    TStatement s(Db, "DELETE FROM runs WHERE id = ?");
    s.Bind(id).Step();
    return sqlite3_changes(Db) == 1;
  }

  bool RemovePlayer(const std::string& name) override {
    std::lock_guard lock(Mutex);
    // Runs and tickets go with the player (ON DELETE CASCADE).
    TStatement s(Db, "DELETE FROM players WHERE name_key = ?");
    s.Bind(NameKey(name)).Step();
    // SQLite leaves cascaded deletions out of this count, so a player with many runs still gives
    // 1.
    return sqlite3_changes(Db) == 1;
  }

  int64_t CountRuns(const std::string& state) override {
    std::lock_guard lock(Mutex);
    TStatement s(Db, "SELECT COUNT(*) FROM runs WHERE state = ?");
    s.Bind(state);
    return s.Step() ? s.Int(0) : 0;
  }

private:
  // Runs every statement in the string, which a TStatement would not: it prepares just the first.
  // The error text is allocated by SQLite, so it is copied and then released with sqlite3_free.
  void Exec(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(Db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
      const std::string why = error ? error : "unknown error";
      sqlite3_free(error);
      throw std::runtime_error("database: " + why);
    }
  }

  // The caller must hold Mutex. Stamps still at 0 mean not given, which is what Stamp tests.
  std::optional<TTicketRow> TicketLocked(const std::string& id) {
    TStatement s(Db, "SELECT id, player, board, seed, day, issued_ms, started_ms, finished_ms FROM tickets WHERE id = ?");
    s.Bind(id);
    if (!s.Step()) return std::nullopt;
    TTicketRow t;
    t.Id = s.Text(0);
    t.Player = s.Int(1);
    t.Board = s.Text(2);
    t.Seed = static_cast<uint32_t>(s.Int(3));
    t.Day = s.Text(4);
    t.IssuedMs = s.Int(5);
    t.StartedMs = s.Int(6);
    t.FinishedMs = s.Int(7);
    return t;
  }

  // Expects the statement to stand on a row and its columns in the order Run and PlayerRuns select
  // them. The internal state 'verifying' is reported as 'queued'.
  static TRunRow RowOf(TStatement& s) {
    TRunRow r;
    r.Id = s.Int(0);
    r.Player = s.Text(1);
    r.State = s.Text(2) == "verifying" ? "queued" : s.Text(2);
    r.Reason = s.Text(3);
    r.Board = s.Text(4);
    r.Day = s.Text(5);
    r.Score = static_cast<int32_t>(s.Int(6));
    r.Rows = static_cast<int32_t>(s.Int(7));
    r.Colors = static_cast<int32_t>(s.Int(8));
    r.Date = IsoTime(s.Int(9));
    r.Course = s.Text(10);
    return r;
  }

  sqlite3* Db = nullptr;
  // Guards more than single calls: transactions, sqlite3_changes and sqlite3_last_insert_rowid all
  // belong to the shared connection, so each method holds the lock from its first statement to its
  // last.
  std::mutex Mutex;
};

} // namespace

std::unique_ptr<IStore> OpenSqliteStore(const std::string& path) { return std::make_unique<TSqliteStore>(path); }

#ifdef GLINTFALL_POSTGRESQL
// Repeats the declaration of the function defined in store_pg.cpp; the two signatures must stay
// alike or linking fails.
std::unique_ptr<IStore> OpenPgStore(const std::string& url);
#endif

std::unique_ptr<IStore> OpenStore(const std::string& url) {
  if (url.starts_with("postgresql://") || url.starts_with("postgres://")) {
#ifdef GLINTFALL_POSTGRESQL
    // The URL is passed on whole, since libpq reads both prefixes itself.
    return OpenPgStore(url);
#else
    // Throws instead of going on, because the line below would take the URL for a file name.
    throw std::runtime_error("this server was built without PostgreSQL (libpq-dev); use --db sqlite:PATH");
#endif
  }
  // The prefix "sqlite:" is 7 characters long, so "sqlite:scores.db" and "scores.db" open the same
  // file. Any other text is taken as a path. The caller still has to run Migrate on the store
  // returned.
  return OpenSqliteStore(url.starts_with("sqlite:") ? url.substr(7) : url);
}
