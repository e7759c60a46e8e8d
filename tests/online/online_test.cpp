// Online play without a server: the address rule, the token file, the outbox, the meaning of the
// server's answers, and the two workers against scripted answers.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "command_line.h"
#include "online/online_api.h"
#include "online/online_settings.h"
#include "online/outbox.h"
#include "online/workers.h"
#include "platform/files.h"
#include "support/support.h"

namespace {

using namespace std::chrono_literals;

// One row for the address test: Taken is the result ParseServerUrl must return, and it decides how
// Expect is read.
struct TUrlCase {
  const char* Text;
  bool Taken;
  const char* Expect;  // the address the API is reached at when taken, else a word of the error
};

class ServerAddress : public ::testing::TestWithParam<TUrlCase> {};

TEST_P(ServerAddress, OnlyHttpsLeavesTheLoopback) {
  const TUrlCase& c = GetParam();
  TServerUrl url;
  std::string error;
  // An ASSERT, so that a wrong verdict stops here and url is never used after a failed parse.
  ASSERT_EQ(ParseServerUrl(c.Text, url, error), c.Taken) << c.Text << ": " << error;
  // A taken address must match in full, while for a refused one a fragment of the error is enough,
  // so the rest of the message may be reworded freely.
  if (c.Taken) EXPECT_EQ(url.With("/api/v1/players"), c.Expect);
  else EXPECT_NE(error.find(c.Expect), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ServerAddress,
    ::testing::Values(
        TUrlCase{"https://scores.example.org", true, "https://scores.example.org/api/v1/players"},
        TUrlCase{"HTTPS://scores.example.org:8443/glintfall/", true,
                 "https://scores.example.org:8443/glintfall/api/v1/players"},
        TUrlCase{"http://127.0.0.1:8080", true, "http://127.0.0.1:8080/api/v1/players"},
        TUrlCase{"http://[::1]:8080/", true, "http://[::1]:8080/api/v1/players"},
        // A name is what the resolver makes of it: plain http only to the literal loopback.
        TUrlCase{"http://localhost:8080", false, "use https://"},
        TUrlCase{"http://127.0.0.2:8080", false, "use https://"},
        TUrlCase{"http://scores.example.org", false, "use https://"},
        TUrlCase{"http://127.0.0.1.example.org", false, "use https://"},
        TUrlCase{"http://[::1].evil", false, "names no host"},
        // A user part would hide the real host behind an '@'.
        TUrlCase{"http://127.0.0.1@scores.example.org", false, "user"},
        TUrlCase{"https://scores.example.org/?x=1", false, "query"},
        TUrlCase{"ftp://scores.example.org", false, "neither"},
        TUrlCase{"scores.example.org", false, "https://"},
        TUrlCase{"https://", false, "names no host"},
        TUrlCase{"https://scores.example.org:0", false, "port"},
        TUrlCase{"https://scores.example.org:99999", false, "port"},
        TUrlCase{"https://scores.example.org:80x", false, "port"},
        TUrlCase{"https://scores example.org", false, "blank"},
        TUrlCase{"https://scores.example.org\r\nHost: x", false, "control"}));

class OnlineFiles : public ::testing::Test {
protected:
  // GoogleTest builds a new fixture object for each test, so no test sees another's files. File
  // names are appended directly, which means the path must end with a slash.
  std::string Folder = MakeTempFolder();
  // Removed in the destructor, not in TearDown: a base class is destroyed last, so the folder
  // outlives the test body's locals, such as a running uploader, and the members of derived
  // fixtures.
  ~OnlineFiles() override { RemoveTree(Folder); }
};

// Covers both limits on a stored token: the file mode keeps other users out, and TokenFor hands
// the token out only for the server and name it was written with.
TEST_F(OnlineFiles, TheTokenIsForItsOwnerAloneAndItsServerAlone) {
  const std::string path = Folder + TokenFileName;
  std::string error;
  ASSERT_TRUE(WriteTokenFile(path, {"http://127.0.0.1:8080", "Ada", "s3cr3t"}, error)) << error;
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // The mask leaves just the permission bits, as st_mode also carries the file type. 0600 is read
  // and write for the owner and nothing for group or others.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // Replaced, it stays private (a rewrite must not go through a mode of the default).
  ASSERT_TRUE(WriteTokenFile(path, {"http://127.0.0.1:8080", "Ada", "n3w"}, error)) << error;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  TOnlineToken read;
  ASSERT_TRUE(ReadTokenFile(path, read, error)) << error;
  EXPECT_EQ(read.Token, "n3w");
  // The file says "Ada" and the settings say "ada", yet the token is found: names are compared
  // without regard to case. The value is the second one written, so the rewrite replaced the
  // first.
  EXPECT_EQ(TokenFor({"http://127.0.0.1:8080", "ada", ""}, Folder), "n3w");
  // Another server, or another name, never gets this token.
  EXPECT_EQ(TokenFor({"http://127.0.0.1:9090", "Ada", ""}, Folder), "");
  EXPECT_EQ(TokenFor({"http://127.0.0.1:8080", "Bob", ""}, Folder), "");
  // The file holds one field to a line, so this name would smuggle in a server line of its own.
  // The write has to be refused as a whole.
  EXPECT_FALSE(WriteTokenFile(path, {"http://127.0.0.1:8080", "Ada\nserver x", "t"}, error));
}

TEST_F(OnlineFiles, ADamagedTokenFileIsNamedButItsTextNeverShown) {
  const std::string path = Folder + TokenFileName;
  std::string error;
  // This file has no server line, which is enough to make it unreadable. The token in it is there
  // to check that the error does not quote what was read.
  ASSERT_TRUE(WriteFileAtomic(path, "name Ada\ntoken topsecret\n", error));
  TOnlineToken read;
  EXPECT_FALSE(ReadTokenFile(path, read, error));
  EXPECT_NE(error.find(path), std::string::npos);
  EXPECT_EQ(error.find("topsecret"), std::string::npos);
  EXPECT_FALSE(ReadTokenFile(Folder + "missing", read, error));
  ASSERT_TRUE(WriteFileAtomic(path, "server http://127.0.0.1:1\nname Ada\ntoken abc\r\n", error));
  EXPECT_FALSE(ReadTokenFile(path, read, error)) << "a carriage return would end the header line";
}

TEST_F(OnlineFiles, SettingsAreReadAndTheTokenNeverGoesIntoTheConfiguration) {
  const std::string ini = Folder + "glintfall.ini";
  std::string error;
  // The section and key written beforehand belong to others, and storing the online settings must
  // leave them in place.
  ASSERT_TRUE(WriteFileAtomic(ini, "[GamePlay]\nDifficulty=Hard\n[Online]\nCaFile=/etc/my.pem\n", error));
  // A missing Server key reads as an empty string, not as an error.
  EXPECT_EQ(LoadOnlineSettings(ini).Server, "");
  ASSERT_TRUE(StoreOnlineSettings(ini, {"https://scores.example.org", "Ada", "/etc/my.pem"}, error)) << error;
  const TOnlineSettings s = LoadOnlineSettings(ini);
  EXPECT_EQ(s.Server, "https://scores.example.org");
  EXPECT_EQ(s.Name, "Ada");
  EXPECT_EQ(s.CaFile, "/etc/my.pem");
  std::string text;
  ASSERT_TRUE(ReadWholeFile(ini, text));
  EXPECT_NE(text.find("Difficulty=Hard"), std::string::npos);
  // Searching for "oken" catches both "Token" and "token".
  EXPECT_EQ(text.find("oken"), std::string::npos);
}

TEST_F(OnlineFiles, AnOutboxEntryKeepsTheReplayWholeWithItsTicket) {
  TOutbox outbox(Folder);
  std::string path, error;
  // The blank line inside the replay matters: an entry's head also ends at a blank line, so
  // decoding must split at the first one and leave later ones to the replay.
  const std::string replay = "glintfall replay 1\nline two\n\nafter a blank\n";
  ASSERT_TRUE(outbox.Add(replay, "0123abcd", "medium", path, error)) << error;
  std::string second;
  // An empty ticket is allowed, for a run played without one.
  ASSERT_TRUE(outbox.Add("other", "", "hard", second, error)) << error;
  // The list comes back in the order the entries were added, even for two added right after one
  // another.
  EXPECT_EQ(outbox.List(), (std::vector<std::string>{path, second}));
  TOutboxEntry entry;
  ASSERT_TRUE(TOutbox::Read(path, entry, error)) << error;
  EXPECT_EQ(entry.Replay, replay);
  EXPECT_EQ(entry.Ticket, "0123abcd");
  EXPECT_EQ(entry.Board, "medium");
  // A plain replay file is one without a ticket.
  ASSERT_TRUE(TOutbox::Decode(replay, entry, error));
  EXPECT_EQ(entry.Ticket, "");
  EXPECT_EQ(entry.Replay, replay);
  // The head is never closed by a blank line, so there is no replay to be had and the entry is
  // refused instead of being taken as an empty run.
  EXPECT_FALSE(TOutbox::Decode(std::string(TOutbox::Magic) + "\nticket ab\n", entry, error));
  // The rule for tickets holds on reading too, not just in Add: dots and slashes are refused,
  // which matters because a ticket becomes part of a request path such as
  // /api/v1/tickets/dd/start.
  EXPECT_FALSE(TOutbox::Decode(std::string(TOutbox::Magic) + "\nticket ../x\n\nreplay", entry, error));
  // Nothing but letters and digits goes into the head, so a ticket cannot add lines of its own.
  EXPECT_FALSE(outbox.Add(replay, "ab\nboard hard", "medium", path, error));
}

TEST_F(OnlineFiles, AWriteThatFailsHalfWayLeavesNoEntry) {
  TOutbox outbox(Folder);
  std::string path, error;
  {
    // 4096 bytes cannot fit under a limit of 64, so the write breaks off partway. The inner block
    // confines the limit object to this one Add.
    const TFileSizeLimit limit(64);
    EXPECT_FALSE(outbox.Add(std::string(4096, 'x'), "ab", "easy", path, error));
  }
  EXPECT_TRUE(outbox.List().empty());
  // List shows only what counts as an entry, so the folder itself is looked at as well: a failed
  // Add must leave no stray file behind.
  EXPECT_TRUE(ListFolder(outbox.Folder(), "*").empty());
  // What a crash in the middle of a write leaves (the temporary file) is no entry either.
  ASSERT_TRUE(WriteFileAtomic(outbox.Folder() + "x.gfrun.tmp-abc123", "half", error));
  EXPECT_TRUE(outbox.List().empty());
}

// One scripted answer and what SubmitRun must make of it; Reason is compared in full because it is
// the text passed on to the player.
struct TAnswerCase {
  int Status;
  const char* Body;
  TAnswer Answer;
  const char* Reason;
};

class ServerAnswers : public ::testing::TestWithParam<TAnswerCase> {};

// Answers every request with one scripted response.
class TFixedTransport : public THttpTransport {
public:
  explicit TFixedTransport(THttpResponse r) : Response(std::move(r)) {}
  THttpResponse Send(const THttpRequest& request) override {
    Last = request;
    return Response;
  }
  // Public and read anew at each Send, so a test can change the body between two calls on the same
  // TOnlineApi.
  THttpResponse Response;
  THttpRequest Last;
};

TEST_P(ServerAnswers, RunsAreSentAgainOnlyWhenThatCanHelp) {
  const TAnswerCase& c = GetParam();
  // Status 0 stands for no HTTP answer at all. Only then is the transport's own error text filled
  // in, and it must become the reason.
  TFixedTransport transport({c.Status, c.Status ? "" : "Connection refused", c.Body, 0});
  TServerUrl url;
  std::string error;
  ASSERT_TRUE(ParseServerUrl("http://127.0.0.1:1", url, error));
  TOnlineApi api(transport, url, "tok");
  int64_t run = 0;
  const TApiResult r = api.SubmitRun("replay", "ab12", run);
  EXPECT_EQ(r.Answer, c.Answer);
  EXPECT_EQ(r.Reason, c.Reason);
  EXPECT_EQ(transport.Last.Headers["Authorization"], "Bearer tok");
  EXPECT_EQ(transport.Last.Headers["Ticket"], "ab12");
  EXPECT_EQ(transport.Last.Url, "http://127.0.0.1:1/api/v1/runs");
  if (c.Answer == TAnswer::Done) EXPECT_EQ(run, 7);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ServerAnswers,
    ::testing::Values(
        TAnswerCase{202, R"({"run": 7, "state": "queued"})", TAnswer::Done, ""},
        // A yes that does not say which run is not taken as a yes: the entry stays.
        TAnswerCase{202, "<html>", TAnswer::TryLater, "the server's answer to a run is not understood"},
        TAnswerCase{0, "", TAnswer::TryLater, "Connection refused"},
        TAnswerCase{503, R"({"error": "the verification queue is full"})", TAnswer::TryLater,
                    "the verification queue is full"},
        TAnswerCase{429, R"({"error": "slow down"})", TAnswer::TryLater, "slow down"},
        TAnswerCase{401, R"({"error": "who?"})", TAnswer::BadToken, "who?"},
        TAnswerCase{409, R"({"error": "the ticket already serves another run"})", TAnswer::Refused,
                    "the ticket already serves another run"},
        TAnswerCase{413, "", TAnswer::Refused, "the server answered 413"},
        TAnswerCase{400, "{\"error\": \"bad\\u001b[2Jthing\"}", TAnswer::Refused, "bad?[2Jthing"}));

TEST(ServerAnswers, ATicketIsTakenOnlyWhenItIsWhole) {
  TServerUrl url;
  std::string error;
  ASSERT_TRUE(ParseServerUrl("http://127.0.0.1:1", url, error));
  // The seed is 2^32 - 1, the largest that fits TTicket's unsigned 32-bit range, so reading it
  // through a signed int would show. The expiry text is UTC and must come out as Unix seconds.
  TFixedTransport transport({201, "", R"({"ticket":"a1b2","seed":4294967295,"board":"hard","expires":"2026-12-29T19:00:00Z"})", 0});
  TOnlineApi api(transport, url, "tok");
  TTicket t;
  ASSERT_EQ(api.NewTicket("hard", t).Answer, TAnswer::Done);
  EXPECT_EQ(t.Id, "a1b2");
  EXPECT_EQ(t.Seed, 4294967295u);
  EXPECT_EQ(t.ExpiresUnix, 1798570800);
  // Each body spoils one thing while the status stays 201: a seed below the range, a seed one
  // above it (which would wrap to 0 in 32 bits), a ticket with characters other than letters and
  // digits, no ticket, and an array in place of an object. All count as TryLater.
  for (const char* body : {R"({"ticket":"a1b2","seed":-1})", R"({"ticket":"a1b2","seed":4294967296})",
                           R"({"ticket":"../x","seed":1})", R"({"seed":1})", "[]"}) {
    transport.Response.Body = body;
    EXPECT_EQ(api.NewTicket("hard", t).Answer, TAnswer::TryLater) << body;
  }
}

// A server scripted request by request, thread-safe, that can also hang until the worker stops.
class TScriptedServer {
public:
  // Called on the worker's thread, so whatever it shares with the test body must be atomic or
  // locked. Set it before the worker starts, since Lock does not cover it.
  std::function<THttpResponse(const THttpRequest&)> Answer;
  std::mutex Lock;
  std::vector<std::string> Seen;  // "METHOD URL"

  // The maker captures this, and the transports it makes keep a reference, so the server must
  // outlive the worker. In the tests the server is a fixture member and the worker a local, which
  // is destroyed first.
  TTransportMaker Maker() {
    return [this](const std::atomic<bool>* stop) -> std::unique_ptr<THttpTransport> {
      return std::make_unique<TTransport>(*this, stop);
    };
  }
  // Returns a copy made under the lock, so the caller can go through it while the worker keeps
  // adding.
  std::vector<std::string> Requests() {
    std::lock_guard<std::mutex> hold(Lock);
    return Seen;
  }

private:
  class TTransport : public THttpTransport {
  public:
    TTransport(TScriptedServer& s, const std::atomic<bool>* stop) : Server(s), Stop(stop) {}
    THttpResponse Send(const THttpRequest& r) override {
      {
        std::lock_guard<std::mutex> hold(Server.Lock);
        // Keeps the path from "/api/" on, for example "POST /api/v1/runs". A URL without "/api/"
        // would make substr throw.
        Server.Seen.push_back(r.Method + " " + r.Url.substr(r.Url.find("/api/")));
      }
      // Called after the lock is released, so that a slow or hanging answer does not block
      // Requests().
      THttpResponse response = Server.Answer(r);
      // Status -1: the connection hangs; only the stop flag ends it, as libcurl's progress check does.
      if (response.Status == -1) {
        while (!Stop->load()) std::this_thread::sleep_for(5ms);
        return {0, "stopped", "", 0};
      }
      return response;
    }
    TScriptedServer& Server;
    const std::atomic<bool>* Stop;
  };
};

// Polls until the condition holds and returns false at the limit, leaving the failure to the
// caller's ASSERT. The condition is tried before the clock, so one already true costs no wait. It
// may run many times, which matters when it calls TakeMessage, since a message taken is gone.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 5000ms) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

class Uploader : public OnlineFiles {
protected:
  TScriptedServer Server;
  TServerUrl Url;
  TWorkerTiming Fast{10, 40, 5, 20};
  Uploader() {
    std::string error;
    // Only the form of the address counts: requests go to the scripted server and nothing is
    // connected to port 1.
    ParseServerUrl("http://127.0.0.1:1", Url, error);
  }
  std::string Add(const std::string& replay, const std::string& ticket) {
    std::string path, error;
    // A TOutbox of its own on the same folder: the entry reaches the uploader through the file
    // system, as one left by an earlier run would. EXPECT is used because an ASSERT cannot stand
    // in a function that returns a value.
    EXPECT_TRUE(TOutbox(Folder).Add(replay, ticket, "medium", path, error)) << error;
    return path;
  }
};

TEST_F(Uploader, AnEntryLeavesOnlyWhenTheServerTookItAndItsVerdictIsShown) {
  // What an earlier run of the program left is sent at the start.
  const std::string path = Add("replay one", "aa");
  std::atomic<int> tries{0};
  std::atomic<bool> allow{false};
  Server.Answer = [&](const THttpRequest& r) -> THttpResponse {
    // A POST hands the run in; the later GET asks for its verdict. Until allow is set each POST is
    // answered 503, which keeps the entry waiting.
    if (r.Method == "POST") {
      ++tries;
      if (!allow) return {503, "", R"({"error":"busy"})", 0};
      return {202, "", R"({"run": 12, "state": "queued"})", 0};
    }
    return {200, "", R"({"run":12,"state":"verified","board":"medium","score":900,"rank":12})", 0};
  };
  TUploader uploader(Server.Maker(), Url, "tok", Folder, Fast);
  uploader.Start();
  // Three tries mean at least two busy answers were fully dealt with, so the file check that
  // follows is not just ahead of the first one.
  ASSERT_TRUE(WaitFor([&] { return tries >= 3; }));
  EXPECT_TRUE(FileExists(path)) << "a busy server never takes an entry away";
  allow = true;
  ASSERT_TRUE(WaitFor([&] { return !FileExists(path); }));
  std::string message;
  // Other messages may come before the verdict. Each one taken replaces the last, and waiting goes
  // on until the rank is announced.
  ASSERT_TRUE(WaitFor([&] {
    const std::string m = uploader.TakeMessage();
    if (!m.empty()) message = m;
    return message.starts_with("Online: rank");
  }));
  EXPECT_EQ(message, "Online: rank 12 on Medium");
  EXPECT_TRUE(TOutbox(Folder).List().empty());
}

TEST_F(Uploader, ARefusedRunIsKeptAsideAndSaidWhy) {
  const std::string path = Add("replay bad", "bb");
  Server.Answer = [](const THttpRequest&) -> THttpResponse {
    return {409, "", R"({"error":"the ticket already serves another run"})", 0};
  };
  TUploader uploader(Server.Maker(), Url, "tok", Folder, Fast);
  uploader.Start();
  std::string message;
  ASSERT_TRUE(WaitFor([&] { return !(message = uploader.TakeMessage()).empty(); }));
  EXPECT_EQ(message, "Online: refused: the ticket already serves another run");
  EXPECT_FALSE(FileExists(path));
  // The run is moved, not deleted: it leaves the outbox's own list but can still be found in the
  // refused folder.
  EXPECT_EQ(ListFolder(Folder + "outbox/refused/", "*.gfrun").size(), 1u);
  // Stopped before counting, so that a second sending would have been recorded by then instead of
  // slipping in after the check.
  uploader.Stop(1000ms);
  EXPECT_EQ(Server.Requests().size(), 1u) << "a refused run is not sent again";
}

TEST_F(Uploader, LeavingWaitsAtMostASecondForAHangingServerAndKeepsTheEntry) {
  const std::string path = Add("replay hang", "cc");
  std::atomic<bool> asked{false};
  Server.Answer = [&](const THttpRequest&) -> THttpResponse {
    asked = true;
    return {-1, "", "", 0};
  };
  // Held by pointer so that the destructor can be run, and timed, at a chosen moment.
  auto uploader = std::make_unique<TUploader>(Server.Maker(), Url, "tok", Folder, Fast);
  uploader->Start();
  // Without this wait the uploader might be destroyed before it had sent anything, and the hanging
  // request would go untested.
  ASSERT_TRUE(WaitFor([&] { return asked.load(); }));
  const auto start = std::chrono::steady_clock::now();
  uploader.reset();
  // One second of allowed waiting plus 100 ms of slack for the scheduler.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1100ms);
  EXPECT_TRUE(FileExists(path));
}

TEST_F(Uploader, StampsGoBeforeTheRunAndAreRetried) {
  std::atomic<int> failures{1};
  Server.Answer = [&](const THttpRequest& r) -> THttpResponse {
    // The count goes down only on a start stamp, as && stops early for other requests. The first
    // start finds 1 > 0 and fails; the second finds 0 > 0 false and falls through to the 204
    // below.
    if (r.Url.ends_with("/start") && failures-- > 0) return {0, "Connection refused", "", 0};
    if (r.Url.ends_with("/start") || r.Url.ends_with("/finish")) return {204, "", "", 0};
    if (r.Method == "POST") return {202, "", R"({"run": 3})", 0};
    return {200, "", R"({"run":3,"state":"refused","reason":"the score differs"})", 0};
  };
  TUploader uploader(Server.Maker(), Url, "tok", Folder, Fast);
  // The flag picks the stamp: false goes out as /start, true as /finish. Both are queued before
  // the worker runs, so the order seen later is the uploader's choice and not a matter of timing.
  uploader.Stamp("dd", false);
  uploader.Stamp("dd", true);
  Add("replay", "dd");
  uploader.Start();
  std::string message;
  ASSERT_TRUE(WaitFor([&] {
    const std::string m = uploader.TakeMessage();
    if (m.starts_with("Online: refused")) message = m;
    return !message.empty();
  }));
  EXPECT_EQ(message, "Online: refused: the score differs");
  const std::vector<std::string> seen = Server.Requests();
  // At least four, since requests for the verdict follow the run. The ASSERT also guards the
  // indexing below.
  ASSERT_GE(seen.size(), 4u);
  EXPECT_EQ(seen[0], "POST /api/v1/tickets/dd/start");
  // The failed start is repeated before the finish is sent, so a retry does not let later stamps
  // or the run overtake it.
  EXPECT_EQ(seen[1], "POST /api/v1/tickets/dd/start");
  EXPECT_EQ(seen[2], "POST /api/v1/tickets/dd/finish");
  EXPECT_EQ(seen[3], "POST /api/v1/runs");
}

TEST_F(Uploader, TheTicketKeeperHandsOutEachTicketOnceAndFollowsTheBoard) {
  std::atomic<int> issued{0};
  Server.Answer = [&](const THttpRequest& r) -> THttpResponse {
    // Numbers the tickets, so each answer differs: the first is "ab1" with seed 101, the second
    // "ab2" with seed 102. The answers carry no expiry, which a ticket may lack.
    const int n = ++issued;
    const std::string board = r.Body.find("hard") != std::string::npos ? "hard" : "medium";
    return {201, "", R"({"ticket":"ab)" + std::to_string(n) + R"(","seed":)" + std::to_string(100 + n) +
                         R"(,"board":")" + board + R"("})", 0};
  };
  TTicketKeeper keeper(Server.Maker(), Url, "tok", "medium", Fast);
  EXPECT_FALSE(keeper.Take()) << "nothing before the first answer";
  keeper.Start();
  ASSERT_TRUE(WaitFor([&] { return keeper.Ready(); }));
  const std::optional<TTicket> first = keeper.Take();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->Board, "medium");
  // Taking a ticket is enough to make the keeper fetch the next one; nobody has to ask for it.
  ASSERT_TRUE(WaitFor([&] { return keeper.Ready(); }));
  const std::optional<TTicket> second = keeper.Take();
  ASSERT_TRUE(second);
  EXPECT_NE(second->Id, first->Id);
  // A medium ticket may already be waiting or on its way at this point. It must be dropped,
  // because the next one handed out has to be for the hard board.
  keeper.SetBoard("hard");
  ASSERT_TRUE(WaitFor([&] { return keeper.Ready(); }));
  const std::optional<TTicket> hard = keeper.Take();
  ASSERT_TRUE(hard);
  EXPECT_EQ(hard->Board, "hard");
}

struct TLineCase {
  std::vector<std::string> Words;
  TOnlineRequest::TMode Mode;
  std::optional<uint32_t> Seed;
  std::string Error;
};

class OnlineCommandLine : public ::testing::TestWithParam<TLineCase> {};

TEST_P(OnlineCommandLine, ModesGoAloneAndSeedsAreNumbers) {
  const TLineCase& c = GetParam();
  const TCommandLine line = ParseCommandLine(c.Words);
  EXPECT_EQ(line.Error, c.Error);
  EXPECT_EQ(line.Action, c.Error.empty() ? TCommandLine::TAction::Play : TCommandLine::TAction::Fail);
  // In the error rows Mode and Seed are mere fillers, so they are not compared.
  if (!c.Error.empty()) return;
  EXPECT_EQ(line.Online.Mode, c.Mode);
  // Both sides are optional, so a seed of 0 is told apart from no seed at all.
  EXPECT_EQ(line.Start.Seed, c.Seed);
  // One option feeds two places: the seed of a single game and the first seed of a series of bot
  // games.
  if (c.Seed) EXPECT_EQ(line.BotGames.FirstSeed, *c.Seed);
}

using M = TOnlineRequest::TMode;
// Values are accepted both as a separate word and after '='. The seed rows sit on the edges of 32
// bits: 0 and 4294967295 pass, -1 and 4294967296 do not. Two online modes together and an online
// mode beside another option give different errors, "one at a time" and "alone".
INSTANTIATE_TEST_SUITE_P(
    Cases, OnlineCommandLine,
    ::testing::Values(
        TLineCase{{"--register", "Ada"}, M::Register, std::nullopt, ""},
        TLineCase{{"--submit-replay=run.gfreplay"}, M::Submit, std::nullopt, ""},
        TLineCase{{"--online-status"}, M::Status, std::nullopt, ""},
        TLineCase{{"--seed", "4294967295"}, M::None, 4294967295u, ""},
        TLineCase{{"--bot-games", "2", "--seed", "0"}, M::None, 0u, ""},
        TLineCase{{"--seed", "4294967296"}, M::None, std::nullopt,
                  "option '--seed' wants a number from 0 to 4294967295, not '4294967296'"},
        TLineCase{{"--seed", "-1"}, M::None, std::nullopt,
                  "option '--seed' wants a number from 0 to 4294967295, not '-1'"},
        TLineCase{{"--register="}, M::None, std::nullopt, "option '--register' requires an argument"},
        TLineCase{{"--register", "Ada", "--online-status"}, M::None, std::nullopt,
                  "options '--register', '--submit-replay' and '--online-status' go one at a time"},
        TLineCase{{"--online-status", "--bot-games", "3"}, M::None, std::nullopt,
                  "options '--register', '--submit-replay' and '--online-status' go alone"},
        TLineCase{{"--submit-replay", "f", "--seed", "3"}, M::None, std::nullopt,
                  "options '--register', '--submit-replay' and '--online-status' go alone"},
        TLineCase{{"--replay", "f", "--seed", "3"}, M::None, std::nullopt,
                  "option '--seed' goes with a game or '--bot-games', not a replay or '--demo'"}));

}  // namespace
