// The libcurl transport.
#include <curl/curl.h>

#include <cstdlib>
#include <mutex>

#include "online/http.h"

namespace {

// What the three callbacks share with Send during one transfer. It lives on Send's stack and
// reaches them as a plain pointer, so it must outlast curl_easy_perform.
struct TTransfer {
  std::string Body;
  size_t MaxBody = 0;
  // Tells an oversized answer from other failures, since curl's own code only reports a write
  // error.
  bool TooLarge = false;
  int RetryAfter = 0;
  const std::atomic<bool>* Stop = nullptr;
};

// curl hands over the body in pieces, so the limit is checked against the running total before
// each append. A body of exactly MaxBody bytes still passes.
size_t Collect(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<TTransfer*>(user);
  const size_t n = size * count;
  if (t->Body.size() + n > t->MaxBody) {
    t->TooLarge = true;
    return 0;  // ends the transfer
  }
  t->Body.append(data, n);
  return n;
}

// Gets one header line at a time, without a terminating zero, hence the copy into a string. Names
// are compared in lower case because HTTP header names ignore case.
size_t Header(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<TTransfer*>(user);
  const size_t n = size * count;
  const std::string line(data, n);
  static constexpr char Name[] = "retry-after:";
  // sizeof counts the closing zero, so it is 13 for a name of 12 characters. The check leaves room
  // for the name and something after it.
  if (line.size() > sizeof Name) {
    std::string head = line.substr(0, sizeof Name - 1);
    for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (head == Name) {
      // atoi skips the space after the colon: "Retry-After: 120" gives 120. A date gives 0, and so
      // does a wait of a day or more.
      const int seconds = std::atoi(line.c_str() + sizeof Name - 1);
      t->RetryAfter = seconds > 0 && seconds < 86400 ? seconds : 0;
    }
  }
  // Any other count would make curl abort the transfer, so headers of no interest are accepted
  // too.
  return n;
}

// A result other than 0 makes curl end the transfer with CURLE_ABORTED_BY_CALLBACK, which Send
// reports as "stopped". Without a stop flag the transfer runs to its end or its time limit.
int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto* t = static_cast<TTransfer*>(user);
  return t->Stop && t->Stop->load() ? 1 : 0;
}

class TCurlTransport : public THttpTransport {
public:
  TCurlTransport(std::string caFile, const std::atomic<bool>* stop, TCurlLimits limits)
      : CaFile(std::move(caFile)), Stop(stop), Limits(limits) {
    // Not safe to call from two threads at once; every transport is made before its worker starts, but
    // two workers may be made from different threads, so once for the program.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  }

  // Transport failures come back as Status 0 with a reason. An HTTP error such as 404 is still a
  // completed transfer here and keeps its status and body.
  THttpResponse Send(const THttpRequest& request) override {
    THttpResponse response;
    CURL* curl = curl_easy_init();
    if (!curl) {
      response.Error = "libcurl could not start a transfer";
      return response;
    }
    TTransfer transfer;
    transfer.MaxBody = Limits.MaxBody;
    transfer.Stop = Stop;
    curl_slist* headers = nullptr;
    // curl copies each string, so the temporary may go at once, but the list itself must live
    // until the transfer is over.
    for (const auto& [name, value] : request.Headers) headers = curl_slist_append(headers, (name + ": " + value).c_str());
    if (request.Method != "GET") headers = curl_slist_append(headers, ("Content-Type: " + request.ContentType).c_str());
    // A body of our own size: curl's default "Expect: 100-continue" waits a second for nothing.
    headers = curl_slist_append(headers, "Expect:");
    char errorText[CURL_ERROR_SIZE] = "";
    curl_easy_setopt(curl, CURLOPT_URL, request.Url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_PROXY, "");
    // Keeps curl from using signals for its timeouts, which would not suit a program with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, Limits.ConnectMs);
    // Covers the whole transfer, connecting included, so the connect limit is not added to it.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, Limits.TotalMs);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "glintfall");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, Header);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, Progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    // curl leaves the progress callback uncalled by default. Without this line the stop flag would
    // go unnoticed.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    if (!CaFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, CaFile.c_str());
    if (request.Method == "POST") {
      curl_easy_setopt(curl, CURLOPT_POST, 1L);
      // curl keeps only the pointer, so request.Body must stay unchanged until the transfer ends.
      // The explicit size below lets a body hold zero bytes.
      curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.Body.data());
      curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.Body.size()));
    }
    const CURLcode code = curl_easy_perform(curl);
    if (code == CURLE_OK) {
      long status = 0;
      curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
      response.Status = static_cast<int>(status);
      response.Body = std::move(transfer.Body);
      response.RetryAfterSeconds = transfer.RetryAfter;
    } else if (transfer.TooLarge) {
      response.Error = "the server's answer is larger than " + std::to_string(Limits.MaxBody) + " bytes";
    } else if (code == CURLE_ABORTED_BY_CALLBACK) {
      response.Error = "stopped";
    } else {
      // curl does not fill the buffer for every failure, so the general text for the code stands
      // in.
      response.Error = errorText[0] ? errorText : curl_easy_strerror(code);
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return response;
  }

private:
  std::string CaFile;
  // Borrowed, may be null, and must outlive the transport.
  const std::atomic<bool>* Stop;
  TCurlLimits Limits;
};

}  // namespace

std::unique_ptr<THttpTransport> MakeCurlTransport(const std::string& caFile, const std::atomic<bool>* stop,
                                                  TCurlLimits limits) {
  return std::make_unique<TCurlTransport>(caFile, stop, limits);
}
