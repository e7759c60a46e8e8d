// One HTTP exchange with the score server, behind an interface so the workers can be tried against
// scripted answers; the real one is libcurl.
#pragma once
#include <atomic>
#include <map>
#include <memory>
#include <string>

struct THttpRequest {
  std::string Method = "GET";
  std::string Url;
  std::map<std::string, std::string> Headers;  // besides the ones the transport adds
  std::string Body;
  std::string ContentType = "application/json";
};

struct THttpResponse {
  int Status = 0;          // 0: no answer (Error says why)
  std::string Error;       // the transport's reason when Status is 0
  std::string Body;
  int RetryAfterSeconds = 0;  // the Retry-After header, when it held a number of seconds
};

class THttpTransport {
public:
  virtual ~THttpTransport() = default;
  virtual THttpResponse Send(const THttpRequest& request) = 0;
};

struct TCurlLimits {
  long ConnectMs = 5000;
  long TotalMs = 30000;
  size_t MaxBody = 1u << 20;  // an answer larger than this is cut off and counted as no answer
};

// libcurl, one handle a request: no redirect is followed (a server may not send the token elsewhere),
// no proxy from the environment is used, only http and https are spoken, and a transfer ends within its
// time limits or as soon as *stop turns true.
std::unique_ptr<THttpTransport> MakeCurlTransport(const std::string& caFile, const std::atomic<bool>* stop,
                                                  TCurlLimits limits = {});
