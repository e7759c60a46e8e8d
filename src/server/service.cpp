/*
 * Serves players and visitors over HTTP from a store, and judges uploaded replays on worker
 * threads beside it. A player registers for a token, asks for a ticket that fixes board and seed,
 * stamps its start and finish, then uploads the replay, which is stored as a queued run. Wake
 * rouses a worker, which claims the run, has the verifier replay it, and stores the verdict.
 * Request threads and workers share the store and the cache of board answers, which CacheMutex
 * guards. Run binds the port before it starts the workers, and Stop ends both the listening and
 * the workers.
 */
#include "server/service.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <httplib.h>
#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

constexpr size_t MaxHeaders = 64;
// The server-wide body limit is sized for replays, so the JSON routes apply this much lower bound
// themselves, in BodyObject.
constexpr size_t MaxJsonBody = 4096;
// The board names a request may use. The ticket route spells the same five out in its error text,
// so a new board has to be added there too. "daily" also has rules of its own: its tickets of one
// day share a seed, and its listings default to today.
const std::vector<std::string> Boards = {"easy", "medium", "hard", "classic", "daily"};

bool IsBoard(const std::string& b) { return std::find(Boards.begin(), Boards.end(), b) != Boards.end(); }

// Gives errors one shape: Error(res, 404, "no such run") answers 404 with {"error":"no such run"}.
// It sends nothing itself, so a handler must return after it.
void Error(httplib::Response& res, int status, const std::string& message) {
  res.status = status;
  res.set_content(json{{"error", message}}.dump(), "application/json");
}

void Json(httplib::Response& res, int status, const json& body) {
  res.status = status;
  res.set_content(body.dump(), "application/json");
}

// The request's JSON object, or an error answered.
bool BodyObject(const httplib::Request& req, httplib::Response& res, json& out) {
  if (req.body.size() > MaxJsonBody) {
    Error(res, 413, "the request body is larger than " + std::to_string(MaxJsonBody) + " bytes");
    return false;
  }
  // The last argument turns exceptions off, so bad JSON comes back as a discarded value. Arrays,
  // numbers and strings parse but are refused as well, which lets callers use contains() on the
  // result.
  out = json::parse(req.body, nullptr, false);
  if (out.is_discarded() || !out.is_object()) {
    Error(res, 400, "the request body is not a JSON object");
    return false;
  }
  return true;
}

// The buffer starts zeroed and its last byte is held back, so a name cut to fit is still
// terminated. If the call fails the result is an empty string.
std::string Hostname() {
  char buf[256] = {};
  gethostname(buf, sizeof buf - 1);
  return buf;
}

json RunJson(const TRunRow& r) {
  return {{"run", r.Id},         {"state", r.State}, {"reason", r.Reason}, {"player", r.Player},
          {"board", r.Board},    {"score", r.Score}, {"rows", r.Rows},     {"colors", r.Colors},
          {"rank", r.Rank},      {"date", r.Date}};
}

} // namespace

// The limiters read the member Config, since the parameter config has been moved from by then.
// This relies on Config being declared before them in the class. The second figure is half the
// rate for runs but at least 1: a rate of 30 gives 15, and a rate of 1 gives 1, not 0.5.
TScoreServer::TScoreServer(TServerConfig config, std::unique_ptr<IStore> store, std::string secret)
    : Config(std::move(config)), Store(std::move(store)), Secret(std::move(secret)),
      PlayerRuns(Config.RunsPerMinute, std::max(1.0, Config.RunsPerMinute / 2)),
      AddressRuns(Config.RunsPerMinuteAddress, std::max(1.0, Config.RunsPerMinuteAddress / 2)),
      AddressPlayers(Config.PlayersPerMinuteAddress, std::max(1.0, Config.PlayersPerMinuteAddress)) {
#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
  if (!Config.TlsCert.empty())
    Http = std::make_unique<httplib::SSLServer>(Config.TlsCert.c_str(), Config.TlsKey.c_str());
  else
#endif
    Http = std::make_unique<httplib::Server>();
  // Work appends ":" and its index, so a claim is signed like "box:4711:<hex>:0". Run reads the
  // host and the process id back out of that text, so their places in it must not change.
  Worker = Hostname() + ":" + std::to_string(getpid()) + ":" + RandomHex(4);
  char dir[] = "/tmp/glintfall-scores-XXXXXX";
  // mkdtemp writes the chosen name over the X's, hence the writable array, and makes the folder
  // accessible to this user only.
  if (!mkdtemp(dir)) throw std::runtime_error("cannot make a working folder under /tmp");
  WorkDir = dir;
  std::filesystem::create_directory(WorkDir + "/data");
  Routes();
}

TScoreServer::~TScoreServer() {
  // The workers must be joined before the folder goes, as they write replays into it and the
  // verifier uses its data folder.
  Stop();
  std::error_code ec;
  // The error_code form reports a failure instead of throwing, which would end the process from
  // inside a destructor.
  std::filesystem::remove_all(WorkDir, ec);
}

bool TScoreServer::Run() {
  if (!Http->is_valid()) {
    std::fprintf(stderr, "glintfall-scores: the TLS certificate or key cannot be used\n");
    return false;
  }
  // Runs left half-verified by a server of this machine that is no longer alive go back to the queue.
  const std::string host = Hostname() + ":";
  // Process ids mean something only on their own machine, so claims signed with another host name
  // are passed over. For "box:4711:<hex>:0" atoll starts after "box:" and stops at the next colon,
  // giving 4711.
  for (const std::string& w : Store->ClaimingWorkers()) {
    if (!w.starts_with(host)) continue;
    const pid_t pid = static_cast<pid_t>(std::atoll(w.c_str() + host.size()));
    // Signal 0 delivers nothing and only asks whether the process exists. ESRCH alone counts as
    // gone, because a refusal for lack of permission means it is alive. The pid > 0 test drops
    // unreadable numbers, which come out as 0, and values kill would take as process groups.
    if (pid > 0 && kill(pid, 0) != 0 && errno == ESRCH) {
      const int64_t n = Store->Release(w);
      std::fprintf(stderr, "glintfall-scores: %lld run(s) of a server that stopped went back to the queue\n",
                   static_cast<long long>(n));
    }
  }
  int port = Config.Port;
  // Port 0 lets the system pick a free port, and the one picked is printed below. Both ways of
  // failing to bind end as port 0, so one test covers them.
  if (port == 0) {
    port = Http->bind_to_any_port(Config.Host.c_str());
    if (port < 0) port = 0;
  } else if (!Http->bind_to_port(Config.Host.c_str(), port)) {
    port = 0;
  }
  if (port == 0) {
    std::fprintf(stderr, "glintfall-scores: cannot listen on %s:%d\n", Config.Host.c_str(), Config.Port);
    return false;
  }
  // Threads start only once the port is held, so the failing returns above leave none behind.
  for (int i = 0; i < Config.Workers; ++i) Workers.emplace_back([this, i] { Work(i); });
  const bool v6 = Config.Host.find(':') != std::string::npos;
  std::printf("glintfall-scores: listening on %s://%s%s%s:%d\n", Config.TlsCert.empty() ? "http" : "https",
              v6 ? "[" : "", Config.Host.c_str(), v6 ? "]" : "", port);
  // Output to a pipe or file is buffered, and the next call blocks for as long as the server runs,
  // so the line would otherwise stay unseen.
  std::fflush(stdout);
  const bool ok = Http->listen_after_bind();
  Stop();
  return ok;
}

void TScoreServer::Stop() {
  // Only the first call gets past this, so the threads are joined once. The flag is set before the
  // workers are woken, so that they find it when they test their loop condition.
  if (Stopping.exchange(true)) return;
  Http->stop();
  Wake.notify_all();
  // A worker tests the flag only between jobs, so this waits for a run being judged to be finished
  // first.
  for (std::thread& t : Workers) t.join();
  Workers.clear();
}

// Handlers run at the same time on the pool's threads, so what they share needs its own lock.
// Patterns must match the whole path, which keeps /runs/7 and /runs/7/replay apart.
void TScoreServer::Routes() {
  httplib::Server& s = *Http;
  s.set_payload_max_length(Config.MaxReplayBytes);
  // Slow clients: each read and write waits this long at most, an idle connection is closed.
  s.set_read_timeout(5, 0);
  s.set_write_timeout(5, 0);
  s.set_keep_alive_timeout(5);
  s.set_keep_alive_max_count(1000);
  // An answer goes out in two writes (head, body): without this the second waits for the client's
  // delayed acknowledgement, 40 ms a request.
  s.set_tcp_nodelay(true);
  // Each open connection holds a thread while it lives (kept alive up to 5 s idle): enough threads that
  // a crowd of uploaders keeping theirs open does not leave others waiting to be accepted.
  const size_t threads = Config.Threads;
  // The server takes ownership of the pool returned here. The count is captured by value.
  s.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
  s.set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
    // A compressed body could unpack far past the size bound, which counts the bytes sent.
    if (req.has_header("Content-Encoding")) {
      Error(res, 415, "compressed bodies are not taken");
      return httplib::Server::HandlerResponse::Handled;
    }
    // 64 header lines pass and the 65th brings a 431.
    if (req.headers.size() > MaxHeaders) {
      Error(res, 431, "more than " + std::to_string(MaxHeaders) + " header lines");
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });
  // The library calls this for error statuses, including those the handlers set. A body already
  // there is the handler's own message and is kept; only bare errors raised by the library get a
  // text here.
  s.set_error_handler([this](const httplib::Request&, httplib::Response& res) {
    if (!res.body.empty()) return;
    if (res.status == 413)
      Error(res, 413, "the body is larger than " + std::to_string(Config.MaxReplayBytes) + " bytes");
    else if (res.status == 404)
      Error(res, 404, "no such page");
    else
      Error(res, res.status, "the request cannot be answered (HTTP " + std::to_string(res.status) + ")");
  });
  // Catches what the handlers let through, such as a failing store. The detail goes to stderr, and
  // the client gets only a general 500.
  s.set_exception_handler([](const httplib::Request& req, httplib::Response& res, std::exception_ptr ep) {
    std::string what = "unknown";
    try {
      std::rethrow_exception(ep);
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
    }
    std::fprintf(stderr, "glintfall-scores: %s %s failed: %s\n", req.method.c_str(), req.path.c_str(), what.c_str());
    Error(res, 500, "the server failed to answer this request");
  });

  // An empty result means the 401 has already been written, so the caller just returns. The header
  // must be longer than the 7 characters of its prefix and shorter than 200, which bounds what is
  // hashed. The lookup is by hash because the store holds no plain tokens.
  auto player = [this](const httplib::Request& req, httplib::Response& res) -> std::optional<TPlayerRow> {
    const std::string auth = req.get_header_value("Authorization");
    const std::string prefix = "Bearer ";
    if (auth.size() > prefix.size() && auth.size() < 200 && auth.starts_with(prefix)) {
      if (auto p = Store->PlayerByToken(Sha256Hex(auth.substr(prefix.size())))) return p;
    }
    res.set_header("WWW-Authenticate", "Bearer");
    Error(res, 401, "this needs a player's token (Authorization: Bearer TOKEN)");
    return std::nullopt;
  };
  // A wait of 0 or less lets the request through. Otherwise the 429 is written, with the wait in
  // seconds, and true tells the caller to return.
  auto limited = [](httplib::Response& res, int64_t wait, const std::string& who) {
    if (wait <= 0) return false;
    res.set_header("Retry-After", std::to_string(wait));
    Error(res, 429, "too many requests from this " + who + "; try again in " + std::to_string(wait) + " s");
    return true;
  };

  s.Post("/api/v1/players", [this, limited](const httplib::Request& req, httplib::Response& res) {
    // Asked before the body is looked at, so malformed requests and refused names count against
    // the address too.
    if (limited(res, AddressPlayers.Take(req.remote_addr), "address")) return;
    json body;
    if (!BodyObject(req, res, body)) return;
    if (!body.contains("name") || !body["name"].is_string()) return Error(res, 400, "the body has no \"name\" text");
    const std::string name = body["name"];
    const std::string problem = NameProblem(name);
    if (!problem.empty()) return Error(res, 400, problem);
    // The plain token exists only in this answer; the store gets its hash, so a lost token cannot
    // be read back.
    const std::string token = RandomHex(32);
    if (!Store->AddPlayer(name, Sha256Hex(token))) return Error(res, 409, "the name \"" + name + "\" is taken");
    Json(res, 201, {{"name", name}, {"token", token}});
  });

  s.Post("/api/v1/tickets", [this, player](const httplib::Request& req, httplib::Response& res) {
    const auto p = player(req, res);
    if (!p) return;
    json body;
    if (!BodyObject(req, res, body)) return;
    // A missing board, or one that is not text, becomes an empty string, which IsBoard refuses, so
    // one message covers these cases and unknown names.
    const std::string board = body.contains("board") && body["board"].is_string() ? std::string(body["board"]) : "";
    if (!IsBoard(board)) return Error(res, 400, "\"board\" is one of easy, medium, hard, classic, daily");
    TTicketRow t;
    t.Id = RandomHex(16);
    t.Player = p->Id;
    t.Board = board;
    t.IssuedMs = NowMs();
    // Day comes from the issue stamp, not from a second look at the clock, so the two agree even
    // at midnight.
    t.Day = DayOf(t.IssuedMs);
    // The daily seed follows from the secret and the day alone, so its tickets of one day share
    // the same game, and changing the secret changes it. Other boards draw a fresh seed for each
    // ticket. Day must be set first.
    t.Seed = board == "daily" ? HmacSeed(Secret, "daily " + t.Day) : RandomSeed();
    Store->AddTicket(t);
    // "expires" is the time by which the game must be started, not finished: 60 s after issue by
    // default.
    Json(res, 201, {{"ticket", t.Id}, {"seed", t.Seed}, {"board", board}, {"expires", IsoTime(t.IssuedMs + Config.TicketExpiryMs)}});
  });

  s.Post(R"(/api/v1/tickets/([0-9a-f]{1,64})/(start|finish))", [this, player](const httplib::Request& req,
                                                                              httplib::Response& res) {
    const auto p = player(req, res);
    if (!p) return;
    const bool finish = req.matches[2] == "finish";
    // The stamps use the server's clock, not a time sent by the client, because Judge measures the
    // game's length against them.
    switch (Store->Stamp(req.matches[1], p->Id, finish, NowMs(), Config.TicketExpiryMs)) {
      case TStampResult::Done: res.status = 204; return;
      case TStampResult::NoTicket: return Error(res, 404, "no such ticket");
      case TStampResult::NotYours: return Error(res, 403, "the ticket was issued to another player");
      case TStampResult::Expired: return Error(res, 410, "the ticket expired: it was not started within its minute");
      case TStampResult::Twice:
        return Error(res, 409, std::string("the ticket was already ") + (finish ? "finished" : "started"));
      case TStampResult::NotStarted: return Error(res, 409, "the ticket was never started");
    }
  });

  // Only receives and queues the replay; the verdict comes later, and the client asks for it with
  // the run's number. Identity, limits, ticket and queue length are checked first, so a refused
  // upload leaves no run behind.
  s.Post("/api/v1/runs", [this, player, limited](const httplib::Request& req, httplib::Response& res) {
    const auto p = player(req, res);
    if (!p) return;
    if (limited(res, PlayerRuns.Take(std::to_string(p->Id)), "player")) return;
    if (limited(res, AddressRuns.Take(req.remote_addr), "address")) return;
    if (req.body.size() > Config.MaxReplayBytes)
      return Error(res, 413, "the replay is larger than " + std::to_string(Config.MaxReplayBytes) + " bytes");
    if (req.body.empty()) return Error(res, 400, "the body holds no replay");
    const std::string ticket = req.get_header_value("Ticket");
    if (ticket.empty() && !Config.Open)
      return Error(res, 400, "a run names its ticket (a header line \"Ticket: K\")");
    if (!ticket.empty()) {
      const auto t = Store->Ticket(ticket.size() <= 64 ? ticket : std::string());
      if (!t) return Error(res, 404, "no such ticket");
      if (t->Player != p->Id) return Error(res, 403, "the ticket was issued to another player");
    }
    if (Store->QueuedCount() >= Config.MaxQueue) {
      res.set_header("Retry-After", "10");
      return Error(res, 503, "the verification queue is full; try again in 10 s");
    }
    // The replay's hash goes along because runs.hash is unique. The first value is the run's
    // number and the second tells whether a worker needs waking. The state is read back, since the
    // run may have moved on from "queued" by the time of the answer.
    const auto added = Store->AddRun(p->Id, ticket, Sha256Hex(req.body), req.body, NowMs());
    if (!added) return Error(res, 409, "the ticket already serves another run");
    if (added->second) Wake.notify_one();
    const auto run = Store->Run(added->first);
    Json(res, 202, {{"run", added->first}, {"state", run ? run->State : "queued"}});
  });

  // At most 18 digits match, which fits a 64-bit number, so stoll cannot overflow. The other run
  // routes rely on the same bound.
  s.Get(R"(/api/v1/runs/(\d{1,18}))", [this](const httplib::Request& req, httplib::Response& res) {
    const auto r = Store->Run(std::stoll(req.matches[1]));
    if (!r) return Error(res, 404, "no such run");
    Json(res, 200, RunJson(*r));
  });

  s.Get(R"(/api/v1/runs/(\d{1,18})/replay)", [this](const httplib::Request& req, httplib::Response& res) {
    const std::string id = req.matches[1];
    const auto r = Store->Replay(std::stoll(id));
    if (!r) return Error(res, 404, "no such run");
    // The id can go into the header unescaped because the pattern admits digits only.
    res.set_header("Content-Disposition", "attachment; filename=\"run-" + id + ".gfreplay\"");
    res.set_content(*r, "text/plain");
  });

  s.Get(R"(/api/v1/boards/([a-z]{1,16}))", [this](const httplib::Request& req, httplib::Response& res) {
    const std::string board = req.matches[1];
    if (!IsBoard(board)) return Error(res, 404, "no such board");
    int limit = 10;
    if (req.has_param("limit")) {
      const std::string l = req.get_param_value("limit");
      // Length and digits are tested before stoi runs, so it cannot throw. "100" and "007" pass,
      // the latter as 7; "0", "101", "-5" and "1000" are refused.
      if (l.empty() || l.size() > 3 || l.find_first_not_of("0123456789") != std::string::npos || std::stoi(l) < 1 ||
          std::stoi(l) > 100)
        return Error(res, 400, "\"limit\" is a number from 1 to 100");
      limit = std::stoi(l);
    }
    std::string day = board == "daily" ? DayOf(NowMs()) : "";
    if (req.has_param("day")) {
      day = req.get_param_value("day");
      if (!IsDay(day)) return Error(res, 400, "\"day\" is a date YYYY-MM-DD");
    }
    // None of the three parts can hold a space, so different requests get different keys: easy
    // without a day and with limit 10 gives "easy  10", with two spaces. The parsed limit is used,
    // so "10" and "010" share an entry.
    const std::string key = board + " " + day + " " + std::to_string(limit);
    // Taken before the store is read, so an entry's age also counts the time of the query. A
    // steady clock keeps a change of the system time from stretching or cutting its life.
    const int64_t now = SteadyMs();
    {
      // The lock is released before the store is queried, so a slow query does not hold up cached
      // answers. Two requests that miss together both query, and the later one overwrites the
      // entry.
      std::lock_guard lock(CacheMutex);
      auto it = BoardCache.find(key);
      if (it != BoardCache.end() && now - it->second.AtMs < BoardCacheMs) {
        res.set_content(it->second.Body, "application/json");
        return;
      }
    }
    json entries = json::array();
    for (const TBoardEntry& e : Store->Board(board, day, limit))
      entries.push_back({{"rank", e.Rank}, {"player", e.Player}, {"score", e.Score}, {"rows", e.Rows},
                         {"colors", e.Colors}, {"date", e.Date}, {"run", e.Run}});
    json out = {{"board", board}, {"entries", entries}};
    if (!day.empty()) out["day"] = day;
    Json(res, 200, out);
    std::lock_guard lock(CacheMutex);
    // Requests choose the day freely, so the number of keys is not bounded by the boards. Dropping
    // everything is cheap, as an entry is of use for only one second.
    if (BoardCache.size() > 1000) BoardCache.clear();
    BoardCache[key] = {res.body, now};
  });

  // The pages a person reads.
  auto html = [](httplib::Response& res, const std::string& page) { res.set_content(page, "text/html; charset=utf-8"); };
  s.Get("/", [this, html](const httplib::Request&, httplib::Response& res) { html(res, IndexPage(*Store)); });
  s.Get(R"(/boards/([a-z]{1,16}))", [this, html](const httplib::Request& req, httplib::Response& res) {
    const std::string board = req.matches[1];
    if (!IsBoard(board)) return Error(res, 404, "no such board");
    std::string day = board == "daily" ? DayOf(NowMs()) : "";
    // A malformed day is ignored here and the default shown, where the API answers 400.
    if (req.has_param("day") && IsDay(req.get_param_value("day"))) day = req.get_param_value("day");
    html(res, BoardPage(*Store, board, day));
  });
  // The path arrives decoded: a name holding '/' (written %2F in its link) is one segment still.
  s.Get(R"(/players/(.{1,64}))", [this, html](const httplib::Request& req, httplib::Response& res) {
    const auto p = Store->PlayerByName(req.matches[1]);
    if (!p) return Error(res, 404, "no such player");
    html(res, PlayerPage(*Store, *p));
  });
  s.Get(R"(/runs/(\d{1,18}))", [this, html](const httplib::Request& req, httplib::Response& res) {
    const auto r = Store->Run(std::stoll(req.matches[1]));
    if (!r) return Error(res, 404, "no such run");
    html(res, RunPage(*r));
  });
}

void TScoreServer::Work(int index) {
  const std::string worker = Worker + ":" + std::to_string(index);
  while (!Stopping) {
    std::optional<TRunJob> job;
    try {
      // An exception leaves job empty, so a failing store is tried again after the wait below and
      // not in a tight loop.
      job = Store->ClaimRun(worker, NowMs(), Config.LeaseMs);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "glintfall-scores: %s\n", e.what());
    }
    if (!job) {
      // Another server may queue runs in a shared database: look again now and then.
      std::unique_lock lock(WakeMutex);
      // There is no condition to recheck: a notice, a timeout or a spurious wake all lead to
      // another claim. A notice sent between the claim and this wait is missed, which costs at
      // most 500 ms.
      Wake.wait_for(lock, std::chrono::milliseconds(500));
      continue;
    }
    // An exception that left a thread would end the whole process, so a run that cannot be judged
    // is logged and the loop goes on.
    try {
      const TVerdict v = Judge(*job);
      if (Store->FinishRun(job->Id, worker, v)) {
        {
          std::lock_guard lock(CacheMutex);
          // A new verdict may change the ranks, so cached answers are dropped at once. If
          // FinishRun returns false, the cache is kept and nothing is logged.
          BoardCache.clear();
        }
        std::fprintf(stderr, "glintfall-scores: run %lld %s%s%s\n", static_cast<long long>(job->Id),
                     v.Verified ? "verified" : "refused", v.Reason.empty() ? "" : ": ", v.Reason.c_str());
      }
    } catch (const std::exception& e) {
      std::fprintf(stderr, "glintfall-scores: run %lld: %s\n", static_cast<long long>(job->Id), e.what());
    }
  }
}

// Faults that leave nothing more to check return at once with a single reason. The others gather
// in reasons, so the player learns of them together, and a run is verified only when that list is
// empty.
TVerdict TScoreServer::Judge(const TRunJob& job) {
  TVerdict v;
  std::vector<std::string> reasons;
  std::optional<TTicketRow> ticket;
  if (!job.Ticket.empty()) {
    ticket = Store->Ticket(job.Ticket);
    if (!ticket) {
      v.Reason = "its ticket is gone";
      return v;
    }
    v.Board = ticket->Board;
    v.Day = ticket->Day;
    if (ticket->Player != job.Player) reasons.push_back("the ticket was issued to another player");
    // The upload does not look at the stamps, so it is done here. 0 is the column's default and
    // means the step was not stamped.
    if (!ticket->StartedMs) reasons.push_back("the ticket was never started");
    if (!ticket->FinishedMs) reasons.push_back("the ticket was never finished");
  } else if (!Config.Open) {
    v.Reason = "a run without a ticket is ranked only by a server started with --open";
    return v;
  }
  // The replay goes to the verifier as a file of its own, readable by this user alone.
  const std::string file = WorkDir + "/run-" + std::to_string(job.Id) + "-" + RandomHex(4) + ".gfreplay";
  {
    // O_EXCL refuses a name that already exists, and O_CLOEXEC keeps the descriptor out of
    // programs that other workers start meanwhile.
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) throw std::runtime_error("cannot write " + file);
    size_t done = 0;
    // write may take only part of the data, so the loop goes on from where it stopped. On failure
    // the partial file is removed before the exception leaves.
    while (done < job.Replay.size()) {
      const ssize_t n = write(fd, job.Replay.data() + done, job.Replay.size() - done);
      if (n <= 0) {
        close(fd);
        unlink(file.c_str());
        throw std::runtime_error("cannot write " + file);
      }
      done += static_cast<size_t>(n);
    }
    close(fd);
  }
  std::vector<std::string> args = {"--data", WorkDir + "/data", "--report"};
  // Board and seed come from the stored ticket, not from the replay, so the verifier is told what
  // was issued. Without a ticket neither is passed.
  if (ticket) args.insert(args.end(), {"--board", ticket->Board, "--seed", std::to_string(ticket->Seed)});
  args.push_back(file);
  const TVerifierOutcome out = RunVerifier(Config.Verifier, args, Config.Limits);
  // Removed before the outcome is looked at, so none of the returns below has to do it.
  unlink(file.c_str());
  // Tested before Finished, so that a run stopped for its time gets this reason and not the
  // general one about a signal.
  if (out.TimedOut) {
    v.Reason = "its verification took longer than " + std::to_string(Config.Limits.WallMs / 1000) + " s and was stopped";
    return v;
  }
  if (!out.Finished) {
    v.Reason = "its verifier was stopped by signal " + std::to_string(out.Signal) +
               " (past its CPU time or memory, or it failed)";
    return v;
  }
  const json report = json::parse(out.Output, nullptr, false);
  if (report.is_discarded() || !report.is_object() || !report.contains("readable")) {
    v.Reason = "its verifier gave no report (exit status " + std::to_string(out.Status) + ")";
    return v;
  }
  try {
    if (!report["readable"].get<bool>()) {
      v.Reason = "the file is not a replay: " + report.value("error", std::string());
      return v;
    }
    if (!ticket) v.Board = report["difficulty"].get<std::string>();
    // With a ticket the day is that of its issue, so a daily run judged after midnight still
    // counts for the day it was given. Only a run without a ticket takes the day of judging.
    if (v.Day.empty()) v.Day = DayOf(NowMs());
    for (const auto& p : report["problems"]) reasons.push_back(p.get<std::string>());
    if (ticket && ticket->StartedMs && ticket->FinishedMs) {
      const int64_t wall = ticket->FinishedMs - ticket->StartedMs;
      const int64_t game = report["game_ms"].get<int64_t>();
      // The allowance is a fixed part plus a fiftieth of the stamped time. With the default 2000
      // ms and stamps 100 s apart it is 2000 + 2000 = 4000 ms, so a game time from 96 s to 104 s
      // passes, ends included.
      const int64_t allowance = Config.ClockAllowanceMs + wall / 50;
      char buf[200];
      std::snprintf(buf, sizeof buf, "(its game time %.1f s, %.1f s between its start and finish stamps)",
                    static_cast<double>(game) / 1000, static_cast<double>(wall) / 1000);
      if (game > wall + allowance) reasons.push_back(std::string("the game is longer than its ticket's time ") + buf);
      if (game < wall - allowance)
        reasons.push_back(std::string("the game is shorter than its ticket's time, as a slowed-down game is ") + buf);
    }
    const json& f = report["figures"];
    const json& c = report["claimed"];
    // The stored figures are those the verifier got from the game; the replay's own claims serve
    // only for the comparison below.
    v.Score = f["score"].get<int32_t>();
    v.Rows = f["rows"].get<int32_t>();
    v.Colors = f["colors"].get<int32_t>();
    if (!report["played"].get<bool>()) reasons.push_back("its game could not be played to its end: " + report.value("error", std::string()));
    if (!report["match"].get<bool>())
      reasons.push_back("it claims score " + std::to_string(c["score"].get<int32_t>()) + " rows " +
                        std::to_string(c["rows"].get<int32_t>()) + " colors " + std::to_string(c["colors"].get<int32_t>()) +
                        "%, its game gives score " + std::to_string(v.Score) + " rows " + std::to_string(v.Rows) +
                        " colors " + std::to_string(v.Colors) + "%");
    v.Course = report["course"].dump();
  } catch (const json::exception&) {
    v.Reason = "its verifier's report is incomplete";
    return v;
  }
  // Two reasons are joined as "a; b", with no separator before the first.
  for (const std::string& r : reasons) v.Reason += (v.Reason.empty() ? "" : "; ") + r;
  v.Verified = reasons.empty();
  return v;
}
