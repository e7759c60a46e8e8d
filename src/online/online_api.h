// The score server's requests as the game uses them, and what their answers mean to it.
#pragma once
#include <cstdint>
#include <string>

#include "online/http.h"
#include "online/online_settings.h"

// How an answer is to be taken.
enum class TAnswer {
  Done,       // the server did it
  Refused,    // the server said no for good (the request or the run is wrong): do not send it again
  TryLater,   // no answer, a time-out, the server busy or limiting: the same request may succeed later
  BadToken,   // the server does not know the token: registering again is the way out
};

struct TApiResult {
  TAnswer Answer = TAnswer::TryLater;
  std::string Reason;      // the server's "error", or the transport's, printable and short
  int RetryAfterSeconds = 0;
};

struct TTicket {
  std::string Id;
  uint32_t Seed = 0;
  std::string Board;
  int64_t ExpiresUnix = 0;  // 0 when the server's time could not be read
};

struct TRunState {
  int64_t Run = 0;
  std::string State;  // queued, verified, refused
  std::string Reason;
  std::string Board;
  int64_t Score = 0;
  int Rank = 0;
};

// The boards of the server, as its API names them, for the game's difficulty 1..3 (0: classic).
std::string OnlineBoardOfDifficulty(int difficulty);
// "Easy", "Medium", "Hard", "Classic", "Daily" for the messages.
std::string BoardTitle(const std::string& board);

// Text that came from outside, fit for a line on the screen or the terminal: printable ASCII only, at
// most max characters.
std::string PrintableText(const std::string& text, size_t max = 160);

class TOnlineApi {
public:
  TOnlineApi(THttpTransport& transport, TServerUrl server, std::string token)
      : Transport(transport), Server(std::move(server)), Token(std::move(token)) {}

  TApiResult Register(const std::string& name, std::string& token);
  TApiResult NewTicket(const std::string& board, TTicket& ticket);
  TApiResult Stamp(const std::string& ticket, bool finish);
  // Done: the server took the run (202; the same file sent again is taken as the same run).
  TApiResult SubmitRun(const std::string& replay, const std::string& ticket, int64_t& run);
  TApiResult Run(int64_t run, TRunState& state);

private:
  THttpTransport& Transport;
  TServerUrl Server;
  std::string Token;

  THttpResponse Send(const std::string& method, const std::string& path, const std::string& body,
                     const std::string& contentType, const std::string& ticket = "");
};

// Seconds since 1970 of an ISO-8601 UTC time "YYYY-MM-DDTHH:MM:SS[.fff]Z"; 0 when it is not one.
int64_t ParseIsoTime(const std::string& text);
