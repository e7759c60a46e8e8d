// The score server's API as requests and the meaning of its answers.
#include "online/online_api.h"

#include <ctime>
#include <nlohmann/json.hpp>

using json = nlohmann::json;

namespace {

// Prefers the transport's reason, then the "error" text of a JSON body, then the bare status. Text
// from outside goes through PrintableText before it can be shown.
std::string ErrorOf(const THttpResponse& r) {
  if (r.Status == 0) return PrintableText(r.Error);
  // The false turns off exceptions: a body that is not JSON gives a discarded value, which fails
  // the is_object test.
  const json body = json::parse(r.Body, nullptr, false);
  if (body.is_object() && body.contains("error") && body["error"].is_string())
    return PrintableText(body["error"].get<std::string>());
  return "the server answered " + std::to_string(r.Status);
}

// Only the exact okStatus counts as done: where 201 is expected, a 200 is Refused. No answer, 408,
// 429, and anything from 500 up or below 200 may be tried again. Other statuses, such as 404, are
// final.
TApiResult Judge(const THttpResponse& r, int okStatus) {
  TApiResult result;
  result.RetryAfterSeconds = r.RetryAfterSeconds;
  if (r.Status == okStatus) {
    result.Answer = TAnswer::Done;
    return result;
  }
  result.Reason = ErrorOf(r);
  if (r.Status == 401) result.Answer = TAnswer::BadToken;
  else if (r.Status == 0 || r.Status == 408 || r.Status == 429 || r.Status >= 500 || r.Status < 200)
    result.Answer = TAnswer::TryLater;
  else result.Answer = TAnswer::Refused;
  return result;
}

// An answer that said yes but is not what the API promises is no answer the game can use.
TApiResult Malformed(const char* what) {
  return {TAnswer::TryLater, std::string("the server's answer to ") + what + " is not understood", 0};
}

}  // namespace

// Any number outside 1 to 3 means the classic board, 0 included.
std::string OnlineBoardOfDifficulty(int difficulty) {
  switch (difficulty) {
    case 1: return "easy";
    case 2: return "medium";
    case 3: return "hard";
    default: return "classic";
  }
}

std::string BoardTitle(const std::string& board) {
  // The first character is changed below, so an empty name has to leave here.
  if (board.empty()) return board;
  std::string title = PrintableText(board, 16);
  title[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(title[0])));
  return title;
}

// Works byte by byte: anything outside printable ASCII becomes one question mark, so a two-byte
// UTF-8 letter shows as two. At most max bytes are kept.
std::string PrintableText(const std::string& text, size_t max) {
  std::string out;
  for (char c : text) {
    if (out.size() >= max) break;
    const unsigned char u = static_cast<unsigned char>(c);
    out += u >= ' ' && u < 127 ? c : '?';
  }
  return out;
}

// Reads the time as UTC and gives Unix seconds: "1970-01-02T00:00:00Z" is 86400. 0 means the text
// could not be read.
int64_t ParseIsoTime(const std::string& text) {
  std::tm tm{};
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  char tail = 0;
  // Six fields are enough, as the character after the seconds is optional.
  if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail) < 6) return 0;
  // Second 60 is let through for leap seconds.
  if (y < 1970 || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60) return 0;
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  // timegm takes the fields as UTC, where mktime would shift them by the machine's time zone.
  return static_cast<int64_t>(timegm(&tm));
}

// Every call goes through here. The token and the ticket are sent only when there is one, and the
// raw answer is left for the caller to judge.
THttpResponse TOnlineApi::Send(const std::string& method, const std::string& path, const std::string& body,
                               const std::string& contentType, const std::string& ticket) {
  THttpRequest request;
  request.Method = method;
  request.Url = Server.With(path);
  request.Body = body;
  request.ContentType = contentType;
  if (!Token.empty()) request.Headers["Authorization"] = "Bearer " + Token;
  if (!ticket.empty()) request.Headers["Ticket"] = ticket;
  return Transport.Send(request);
}

TApiResult TOnlineApi::Register(const std::string& name, std::string& token) {
  const THttpResponse r = Send("POST", "/api/v1/players", json{{"name", name}}.dump(), "application/json");
  TApiResult result = Judge(r, 201);
  // A 401 to a registration counts as a refusal, so the caller never gets BadToken from here.
  if (result.Answer == TAnswer::BadToken) result.Answer = TAnswer::Refused;
  if (result.Answer != TAnswer::Done) return result;
  const json body = json::parse(r.Body, nullptr, false);
  if (!body.is_object() || !body.contains("token") || !body["token"].is_string()) return Malformed("the name");
  token = body["token"].get<std::string>();
  // The token later goes into the Authorization header, where a line break or space would spoil
  // it. Comparing it with its printable form finds any byte that PrintableText would replace.
  if (token.empty() || token.size() > 256 || PrintableText(token, 256) != token || token.find(' ') != std::string::npos)
    return Malformed("the name");
  return result;
}

// The ticket is filled only after every required field has passed, so a failed call leaves the
// caller's ticket as it was.
TApiResult TOnlineApi::NewTicket(const std::string& board, TTicket& ticket) {
  const THttpResponse r = Send("POST", "/api/v1/tickets", json{{"board", board}}.dump(), "application/json");
  TApiResult result = Judge(r, 201);
  if (result.Answer != TAnswer::Done) return result;
  const json body = json::parse(r.Body, nullptr, false);
  // The seed must fit 32 bits, so the cast below loses nothing: 4294967295 passes and 4294967296
  // does not. Negative and fractional numbers fail the unsigned test.
  if (!body.is_object() || !body.contains("ticket") || !body["ticket"].is_string() || !body.contains("seed") ||
      !body["seed"].is_number_unsigned() || body["seed"].get<uint64_t>() > 0xffffffffu)
    return Malformed("a ticket");
  const std::string id = body["ticket"].get<std::string>();
  // Stamp puts the id into a URL path unescaped, so only lower-case hex digits are accepted.
  if (id.empty() || id.size() > 64 || id.find_first_not_of("0123456789abcdef") != std::string::npos)
    return Malformed("a ticket");
  ticket.Id = id;
  ticket.Seed = static_cast<uint32_t>(body["seed"].get<uint64_t>());
  ticket.Board = board;
  // The expiry is optional: 0 stands for one that is missing or unreadable and does not spoil the
  // ticket.
  ticket.ExpiresUnix = body.contains("expires") && body["expires"].is_string()
                           ? ParseIsoTime(body["expires"].get<std::string>())
                           : 0;
  return result;
}

// Success is 204, an answer without a body, so the status alone decides.
TApiResult TOnlineApi::Stamp(const std::string& ticket, bool finish) {
  return Judge(Send("POST", "/api/v1/tickets/" + ticket + (finish ? "/finish" : "/start"), "", "application/json"),
               204);
}

// The replay text is the request's body and the ticket travels as a header. The run number that
// comes back is what Run asks about later.
TApiResult TOnlineApi::SubmitRun(const std::string& replay, const std::string& ticket, int64_t& run) {
  const THttpResponse r = Send("POST", "/api/v1/runs", replay, "text/plain", ticket);
  TApiResult result = Judge(r, 202);
  if (result.Answer != TAnswer::Done) return result;
  const json body = json::parse(r.Body, nullptr, false);
  if (!body.is_object() || !body.contains("run") || !body["run"].is_number_integer()) return Malformed("a run");
  run = body["run"].get<int64_t>();
  return result;
}

// Only "state" is required. The old contents of state are replaced once the answer is understood,
// and kept on any failure.
TApiResult TOnlineApi::Run(int64_t run, TRunState& state) {
  const THttpResponse r = Send("GET", "/api/v1/runs/" + std::to_string(run), "", "application/json");
  TApiResult result = Judge(r, 200);
  if (result.Answer != TAnswer::Done) return result;
  const json body = json::parse(r.Body, nullptr, false);
  if (!body.is_object() || !body.contains("state") || !body["state"].is_string()) return Malformed("a run");
  state = {};
  state.Run = run;
  state.State = PrintableText(body["state"].get<std::string>(), 16);
  // A missing field or one of the wrong type becomes empty text here, and 0 in number below,
  // rather than failing the whole answer.
  const auto text = [&](const char* key) {
    return body.contains(key) && body[key].is_string() ? PrintableText(body[key].get<std::string>()) : std::string();
  };
  const auto number = [&](const char* key) {
    return body.contains(key) && body[key].is_number_integer() ? body[key].get<int64_t>() : int64_t{0};
  };
  state.Reason = text("reason");
  state.Board = text("board");
  state.Score = number("score");
  state.Rank = static_cast<int>(number("rank"));
  return result;
}
