// The shared store: PostgreSQL, for several servers on one database. Each claims queued runs with
// FOR UPDATE SKIP LOCKED, so two never take the same run and none waits for another's. Values travel
// as bound parameters ($1, $2, ...), never inside the SQL text.
#ifdef GLINTFALL_POSTGRESQL
#include <libpq-fe.h>

#include <algorithm>

#include <mutex>
#include <stdexcept>

#include "server/schema.h"
#include "server/store.h"
#include "server/util.h"

namespace {

// Keeps players, tickets and runs in PostgreSQL over one libpq connection that a mutex shares
// among threads. Each public method takes the mutex, sends its SQL through Query or Exec, and
// reads the answer from a TResult, which frees it; Checked turns a failed request into an
// exception. A run goes from 'queued' to 'verifying' in ClaimRun, then to a verdict in FinishRun
// or back to 'queued' through Release. Migrate has to come first, since the other methods expect
// its tables; Dialect fills the shared migrations' placeholders with this database's types.
std::string Dialect(std::string sql) {
  ReplaceAll(sql, "{id}", "BIGSERIAL PRIMARY KEY");
  ReplaceAll(sql, "{blob}", "BYTEA");
  return sql;
}

// A result, cleared on the way out.
class TResult {
public:
  // Takes over the result, so a PGresult from Query must go straight into a TResult. Copying is
  // deleted because two owners would clear it twice.
  explicit TResult(PGresult* r) : R(r) {}
  ~TResult() { PQclear(R); }
  TResult(const TResult&) = delete;
  TResult& operator=(const TResult&) = delete;
  int Rows() const { return PQntuples(R); }
  std::string Text(int row, int col) const {
    return std::string(PQgetvalue(R, row, col), static_cast<size_t>(PQgetlength(R, row, col)));
  }
  // Parses the text form, so the query must have asked for text results. A NULL column reads as an
  // empty string, on which stoll throws; check Null first or use COALESCE in the SQL.
  int64_t Int(int row, int col) const { return std::stoll(Text(row, col)); }
  bool Null(int row, int col) const { return PQgetisnull(R, row, col) != 0; }
  // PQcmdTuples gives an empty string for commands that have no row count, which is read here as
  // 0.
  int64_t Changed() const {
    const char* n = PQcmdTuples(R);
    return n && *n ? std::stoll(n) : 0;
  }
  PGresult* R;
};

// One parameter: text, or bytes sent as they are.
struct TParam {
  // These constructors are implicit on purpose of use: a braced list such as {worker, nowMs}
  // becomes the parameters directly, its first value being $1. Numbers travel as decimal text and
  // the server converts them.
  TParam(const std::string& s) : Value(s) {}
  TParam(const char* s) : Value(s) {}
  TParam(int64_t v) : Value(std::to_string(v)) {}
  TParam(int32_t v) : Value(std::to_string(v)) {}
  // Binary parameters carry their length, so zero bytes in a replay survive; a text parameter
  // would end at the first one.
  static TParam Bytes(const std::string& b) {
    TParam p(b);
    p.Binary = true;
    return p;
  }
  static TParam NullValue() {
    TParam p("");
    p.IsNull = true;
    return p;
  }
  std::string Value;
  bool Binary = false, IsNull = false;
};

class TPgStore : public IStore {
public:
  explicit TPgStore(const std::string& url) {
    Conn = PQconnectdb(url.c_str());
    if (PQstatus(Conn) != CONNECTION_OK) {
      // The message names the server, never a password (none is part of what we print).
      const std::string why = PQerrorMessage(Conn);
      // The message is copied before this call because PQfinish frees its buffer. The connection
      // has to be closed here, as the destructor does not run when a constructor throws.
      PQfinish(Conn);
      throw std::runtime_error("cannot connect to the PostgreSQL database: " + why);
    }
  }
  ~TPgStore() override { PQfinish(Conn); }

  void Migrate() override {
    std::lock_guard lock(Mutex);
    Exec("BEGIN");
    try {
      // Servers starting together migrate one after the other.
      Exec("SELECT pg_advisory_xact_lock(731001)");
      // On a new database the version table has to exist before it can be read. MAX over no rows
      // is NULL, which COALESCE turns into 0, so that Int has a number to parse.
      Exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
      TResult r(Query("SELECT COALESCE(MAX(version), 0) FROM schema_version", {}));
      const int version = static_cast<int>(r.Int(0, 0));
      const auto& m = Migrations();
      if (version > static_cast<int>(m.size()))
        throw std::runtime_error("the database's schema (version " + std::to_string(version) +
                                 ") is newer than this server knows");
      // The entry at index v brings the schema from version v to v + 1. With version 2 and four
      // entries, entries 2 and 3 run and the rows 3 and 4 are added, so MAX then gives 4. New
      // migrations therefore belong at the end of the list: one put in earlier would be passed
      // over by databases already beyond it.
      for (int v = version; v < static_cast<int>(m.size()); ++v) {
        Exec(Dialect(m[static_cast<size_t>(v)]));
        TResult ins(Query("INSERT INTO schema_version (version) VALUES ($1)", {int64_t{v + 1}}));
      }
      // Schema changes are transactional in PostgreSQL, so the tables and their version rows
      // appear together. The commit also gives up the advisory lock, letting the next waiting
      // server read the new version.
      Exec("COMMIT");
    } catch (...) {
      // Calls PQexec directly because Exec would throw if the rollback failed too, and that would
      // replace the error being passed on.
      PQclear(PQexec(Conn, "ROLLBACK"));
      throw;
    }
  }

  // Throws on a database that was never migrated, as the version table is then absent.
  int SchemaVersion() override {
    std::lock_guard lock(Mutex);
    TResult r(Query("SELECT COALESCE(MAX(version), 0) FROM schema_version", {}));
    return static_cast<int>(r.Int(0, 0));
  }

  bool AddPlayer(const std::string& name, const std::string& tokenHash) override {
    std::lock_guard lock(Mutex);
    // A conflict on any unique column inserts nothing and raises no error; the count of changed
    // rows, 0 instead of 1, tells the caller.
    TResult r(Query("INSERT INTO players (name, name_key, token_hash, created_ms) VALUES ($1, $2, $3, $4)"
                    " ON CONFLICT DO NOTHING",
                    {name, NameKey(name), tokenHash, NowMs()}));
    return r.Changed() == 1;
  }

  std::optional<TPlayerRow> PlayerByToken(const std::string& tokenHash) override {
    std::lock_guard lock(Mutex);
    TResult r(Query("SELECT id, name FROM players WHERE token_hash = $1", {tokenHash}));
    if (!r.Rows()) return std::nullopt;
    return TPlayerRow{r.Int(0, 0), r.Text(0, 1)};
  }

  // Searches by the same NameKey that AddPlayer stored, and returns the name as it was registered,
  // not as it was asked for.
  std::optional<TPlayerRow> PlayerByName(const std::string& name) override {
    std::lock_guard lock(Mutex);
    TResult r(Query("SELECT id, name FROM players WHERE name_key = $1", {NameKey(name)}));
    if (!r.Rows()) return std::nullopt;
    return TPlayerRow{r.Int(0, 0), r.Text(0, 1)};
  }

  void AddTicket(const TTicketRow& t) override {
    std::lock_guard lock(Mutex);
    // StartedMs and FinishedMs of the given row are not stored; Stamp sets them later. The seed is
    // widened to 64 bits because an unsigned 32-bit value would fit both integer constructors of
    // TParam equally well, and so that its upper half stays positive.
    TResult r(Query("INSERT INTO tickets (id, player, board, seed, day, issued_ms) VALUES ($1, $2, $3, $4, $5, $6)",
                    {t.Id, t.Player, t.Board, int64_t{t.Seed}, t.Day, t.IssuedMs}));
  }

  std::optional<TTicketRow> Ticket(const std::string& id) override {
    std::lock_guard lock(Mutex);
    return TicketLocked(id);
  }

  TStampResult Stamp(const std::string& id, int64_t player, bool finish, int64_t nowMs, int64_t expiryMs) override {
    std::lock_guard lock(Mutex);
    const auto t = TicketLocked(id);
    if (!t) return TStampResult::NoTicket;
    if (t->Player != player) return TStampResult::NotYours;
    if (!finish) {
      if (t->StartedMs) return TStampResult::Twice;
      // The last moment still counts: issued at 1000 with an expiry of 500, a start at 1500 is
      // accepted and one at 1501 is Expired. Finishing has no time limit here.
      if (nowMs > t->IssuedMs + expiryMs) return TStampResult::Expired;
    } else {
      if (!t->StartedMs) return TStampResult::NotStarted;
      if (t->FinishedMs) return TStampResult::Twice;
    }
    // Another server may stamp the ticket after it was read above, since the mutex covers this
    // process alone. The WHERE clause tests the stamp again, so the later update changes no row
    // and is answered with Twice.
    TResult r(Query(finish ? "UPDATE tickets SET finished_ms = $1 WHERE id = $2 AND finished_ms = 0 AND started_ms <> 0"
                           : "UPDATE tickets SET started_ms = $1 WHERE id = $2 AND started_ms = 0",
                    {nowMs, id}));
    return r.Changed() == 1 ? TStampResult::Done : TStampResult::Twice;
  }

  std::optional<std::pair<int64_t, bool>> AddRun(int64_t player, const std::string& ticket, const std::string& hash,
                                                 const std::string& replay, int64_t nowMs) override {
    std::lock_guard lock(Mutex);
    // One statement, so the row and its file go in together or not at all.
    TResult r(Query("WITH r AS (INSERT INTO runs (player, ticket, hash, submitted_ms, state) VALUES ($1, $2, $3, $5,"
                    " 'queued') ON CONFLICT DO NOTHING RETURNING id) INSERT INTO replays (run, body) SELECT id, $4 FROM r"
                    " RETURNING run",
                    {player, ticket.empty() ? TParam::NullValue() : TParam(ticket), hash, TParam::Bytes(replay), nowMs}));
    // When the run conflicts with an existing one, r is empty, so no replay is inserted and no row
    // comes back. An empty ticket goes in as NULL, which does not collide with other NULLs under a
    // unique constraint.
    if (r.Rows()) return std::pair{r.Int(0, 0), true};
    // Either the same file came before (the same run) or its ticket serves another file.
    TResult same(Query("SELECT id FROM runs WHERE hash = $1", {hash}));
    if (same.Rows()) return std::pair{same.Int(0, 0), false};
    return std::nullopt;
  }

  int64_t QueuedCount() override {
    std::lock_guard lock(Mutex);
    // Runs being verified count as well, as they are not judged yet: three queued and two
    // verifying give 5.
    TResult r(Query("SELECT COUNT(*) FROM runs WHERE state IN ('queued', 'verifying')", {}));
    return r.Int(0, 0);
  }

  std::optional<TRunJob> ClaimRun(const std::string& worker, int64_t nowMs, int64_t leaseMs) override {
    std::lock_guard lock(Mutex);
    // The column lease_ms holds the moment the lease ends, not its length. Claimed at 10000 with a
    // lease of 5000, it is 15000, and another worker can take the run from 15001 on. Choosing and
    // marking the run in one statement leaves no gap in which two servers could pick the same one.
    TResult r(Query("UPDATE runs SET state = 'verifying', worker = $1, lease_ms = $2 WHERE id = (SELECT id FROM runs"
                    " WHERE state = 'queued' OR (state = 'verifying' AND lease_ms < $3) ORDER BY id LIMIT 1"
                    " FOR UPDATE SKIP LOCKED) RETURNING id, player, ticket",
                    {worker, nowMs + leaseMs, nowMs}));
    if (!r.Rows()) return std::nullopt;
    TRunJob job{r.Int(0, 0), r.Int(0, 1), r.Null(0, 2) ? std::string() : r.Text(0, 2), ""};
    // The claim is already committed at this point. If reading the file throws, the run stays
    // 'verifying' until its lease ends or Release returns it. The last argument asks for binary
    // results, because text format would deliver the bytes escaped.
    TResult b(Query("SELECT body FROM replays WHERE run = $1", {job.Id}, 1));
    if (b.Rows()) job.Replay = b.Text(0, 0);
    return job;
  }

  bool FinishRun(int64_t id, const std::string& worker, const TVerdict& v) override {
    std::lock_guard lock(Mutex);
    // The verdict counts only while this worker is still the one recorded. The lease itself is not
    // tested, so a late worker can still finish a run nobody else took. Clearing the worker and
    // leaving 'verifying' makes a second call return false.
    TResult r(Query("UPDATE runs SET state = $1, reason = $2, board = $3, day = $4, score = $5, rows_cleared = $6,"
                    " colors = $7, course = $8, worker = NULL WHERE id = $9 AND state = 'verifying' AND worker = $10",
                    {v.Verified ? "verified" : "refused", v.Reason, v.Board, v.Day, v.Score, v.Rows, v.Colors, v.Course,
                     id, worker}));
    return r.Changed() == 1;
  }

  std::vector<std::string> ClaimingWorkers() override {
    std::lock_guard lock(Mutex);
    // Workers whose lease has run out are listed too, until their run is claimed again, judged or
    // released.
    TResult r(Query("SELECT DISTINCT worker FROM runs WHERE state = 'verifying'", {}));
    std::vector<std::string> out;
    for (int i = 0; i < r.Rows(); ++i) out.push_back(r.Text(i, 0));
    return out;
  }

  int64_t Release(const std::string& worker) override {
    std::lock_guard lock(Mutex);
    // Acts whatever is left of the lease. The old lease_ms may stay, since ClaimRun looks at it
    // only for 'verifying' runs.
    TResult r(Query("UPDATE runs SET state = 'queued', worker = NULL WHERE state = 'verifying' AND worker = $1", {worker}));
    return r.Changed();
  }

  std::optional<TRunRow> Run(int64_t id) override {
    std::lock_guard lock(Mutex);
    TResult r(Query("SELECT r.id, p.name, r.state, r.reason, r.board, r.day, r.score, r.rows_cleared, r.colors,"
                    " r.submitted_ms, r.course, r.player FROM runs r JOIN players p ON p.id = r.player WHERE r.id = $1",
                    {id}));
    if (!r.Rows()) return std::nullopt;
    TRunRow row = RowOf(r, 0);
    if (row.State == "verified") {
      // An empty day switches off the day filter in the query below, so runs on boards other than
      // the daily one are ranked over all days.
      const std::string day = row.Board == "daily" ? row.Day : "";
      // Counts other players with a strictly higher score, each once however many better runs they
      // have. If two players are above with three runs between them, the rank is 3. The player's
      // own better runs are left out and equal scores share a rank.
      TResult k(Query("SELECT COUNT(DISTINCT player) FROM runs WHERE board = $1 AND state = 'verified' AND player <> $2"
                      " AND score > $3 AND ($4 = '' OR day = $4)",
                      {row.Board, r.Int(0, 11), row.Score, day}));
      row.Rank = k.Int(0, 0) + 1;
    }
    return row;
  }

  std::optional<std::string> Replay(int64_t id) override {
    std::lock_guard lock(Mutex);
    TResult r(Query("SELECT body FROM replays WHERE run = $1", {id}, 1));
    if (!r.Rows()) return std::nullopt;
    return r.Text(0, 0);
  }

  std::vector<TBoardEntry> Board(const std::string& board, const std::string& day, int limit) override {
    std::lock_guard lock(Mutex);
    // DISTINCT ON keeps the first row of each player, so the order within a player decides which
    // run that is: highest score, then lowest id. It also requires the player to lead the ORDER
    // BY, which is why board order and the limit are applied afterwards in memory; a LIMIT here
    // would cut by player id.
    TResult r(Query("SELECT DISTINCT ON (r.player) p.name, r.score, r.rows_cleared, r.colors, r.submitted_ms, r.id"
                    " FROM runs r JOIN players p ON p.id = r.player WHERE r.board = $1 AND r.state = 'verified'"
                    " AND ($2 = '' OR r.day = $2) ORDER BY r.player, r.score DESC, r.id",
                    {board, day}));
    std::vector<TBoardEntry> out;
    for (int i = 0; i < r.Rows(); ++i) {
      TBoardEntry e;
      e.Player = r.Text(i, 0);
      e.Score = static_cast<int32_t>(r.Int(i, 1));
      e.Rows = static_cast<int32_t>(r.Int(i, 2));
      e.Colors = static_cast<int32_t>(r.Int(i, 3));
      e.Date = IsoTime(r.Int(i, 4));
      e.Run = r.Int(i, 5);
      out.push_back(e);
    }
    // With equal scores the earlier run goes first: runs 7 and 3 with 500 and run 9 with 800 come
    // out as 9, 3, 7, ranked 1, 2, 3.
    std::sort(out.begin(), out.end(), [](const TBoardEntry& a, const TBoardEntry& b) {
      return a.Score != b.Score ? a.Score > b.Score : a.Run < b.Run;
    });
    if (out.size() > static_cast<size_t>(limit)) out.resize(static_cast<size_t>(limit));
    for (size_t i = 0; i < out.size(); ++i) out[i].Rank = static_cast<int64_t>(i) + 1;
    return out;
  }

  std::vector<TRunRow> PlayerRuns(int64_t player, int limit) override {
    std::lock_guard lock(Mutex);
    // The empty string stands in the course's column so that RowOf can read these rows as well.
    // Course stays empty and Rank 0 in this list, even for verified runs. PostgreSQL rejects a
    // negative LIMIT, so limit must be at least 0.
    TResult r(Query("SELECT r.id, p.name, r.state, r.reason, r.board, r.day, r.score, r.rows_cleared, r.colors,"
                    " r.submitted_ms, '' FROM runs r JOIN players p ON p.id = r.player WHERE r.player = $1"
                    " ORDER BY r.id DESC LIMIT $2",
                    {player, int64_t{limit}}));
    std::vector<TRunRow> out;
    for (int i = 0; i < r.Rows(); ++i) out.push_back(RowOf(r, i));
    return out;
  }

  bool RemoveRun(int64_t id) override {
    std::lock_guard lock(Mutex);
    return TResult(Query("DELETE FROM runs WHERE id = $1", {id})).Changed() == 1;
  }

  bool RemovePlayer(const std::string& name) override {
    std::lock_guard lock(Mutex);
    // The count covers rows of players alone, not rows removed by a cascade, so 1 means the player
    // existed.
    return TResult(Query("DELETE FROM players WHERE name_key = $1", {NameKey(name)})).Changed() == 1;
  }

  int64_t CountRuns(const std::string& state) override {
    std::lock_guard lock(Mutex);
    // Compares the stored state, so 'queued' leaves out runs being verified, unlike QueuedCount.
    return TResult(Query("SELECT COUNT(*) FROM runs WHERE state = $1", {state})).Int(0, 0);
  }

private:
  // PQexec accepts several commands in one string, which PQexecParams does not, so migrations go
  // this way. It takes no parameters and is meant for fixed SQL.
  void Exec(const std::string& sql) { TResult r(Checked(PQexec(Conn, sql.c_str()))); }

  // Hands a good result back to the caller, who must clear it, and clears a failed one itself.
  // libpq reports a null result as a fatal error, so that case throws too. The failed request is
  // not repeated, even after a reconnect.
  PGresult* Checked(PGresult* r) {
    const ExecStatusType s = PQresultStatus(r);
    if (s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK) return r;
    const std::string why = PQresultErrorMessage(r);
    PQclear(r);
    // A connection lost (the database restarted) is made again for the next request.
    if (PQstatus(Conn) != CONNECTION_OK) PQreset(Conn);
    throw std::runtime_error("database: " + why);
  }

  PGresult* Query(const char* sql, const std::vector<TParam>& params, int resultFormat = 0) {
    std::vector<const char*> values;
    std::vector<int> lengths, formats;
    for (const TParam& p : params) {
      // These pointers lead into params, which has to stay alive until PQexecParams returns. A
      // null pointer is how libpq is told of an SQL NULL.
      values.push_back(p.IsNull ? nullptr : p.Value.c_str());
      lengths.push_back(static_cast<int>(p.Value.size()));
      formats.push_back(p.Binary ? 1 : 0);
    }
    return Checked(PQexecParams(Conn, sql, static_cast<int>(params.size()), nullptr, values.data(), lengths.data(),
                                formats.data(), resultFormat));
  }

  // For callers already holding Mutex: it is not recursive, so Stamp would deadlock if it called
  // Ticket.
  std::optional<TTicketRow> TicketLocked(const std::string& id) {
    TResult r(Query("SELECT id, player, board, seed, day, issued_ms, started_ms, finished_ms FROM tickets WHERE id = $1",
                    {id}));
    if (!r.Rows()) return std::nullopt;
    TTicketRow t;
    t.Id = r.Text(0, 0);
    t.Player = r.Int(0, 1);
    t.Board = r.Text(0, 2);
    t.Seed = static_cast<uint32_t>(r.Int(0, 3));
    t.Day = r.Text(0, 4);
    t.IssuedMs = r.Int(0, 5);
    t.StartedMs = r.Int(0, 6);
    t.FinishedMs = r.Int(0, 7);
    return t;
  }

  // Reads by position, so the SELECT lists in Run and PlayerRuns must keep this column order.
  // Outside the store a run being verified is shown as 'queued'.
  static TRunRow RowOf(const TResult& r, int i) {
    TRunRow row;
    row.Id = r.Int(i, 0);
    row.Player = r.Text(i, 1);
    row.State = r.Text(i, 2) == "verifying" ? "queued" : r.Text(i, 2);
    row.Reason = r.Text(i, 3);
    row.Board = r.Text(i, 4);
    row.Day = r.Text(i, 5);
    row.Score = static_cast<int32_t>(r.Int(i, 6));
    row.Rows = static_cast<int32_t>(r.Int(i, 7));
    row.Colors = static_cast<int32_t>(r.Int(i, 8));
    row.Date = IsoTime(r.Int(i, 9));
    row.Course = r.Text(i, 10);
    return row;
  }

  PGconn* Conn = nullptr;
  // libpq allows one thread at a time on a connection. The lock must span a whole method, or
  // another thread's queries would slip into an open transaction.
  std::mutex Mutex;
};

} // namespace

// Lies outside the unnamed namespace so that OpenStore, in another source file, can link to it. It
// connects at once but leaves the schema alone; Migrate is a separate call.
std::unique_ptr<IStore> OpenPgStore(const std::string& url) { return std::make_unique<TPgStore>(url); }
#endif
