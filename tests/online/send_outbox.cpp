// The uploader on its own, for the end-to-end test against a real server: puts a replay in the outbox
// of a user folder (as a ranked game's end does), or none, then lets the worker run until the outbox is
// empty and a verdict came, or until the seconds given pass, and prints every message it said.
// Usage: glintfall_send_outbox USER_FOLDER SECONDS [REPLAY [TICKET BOARD]]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "online/outbox.h"
#include "online/workers.h"
#include "platform/files.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s USER_FOLDER SECONDS [REPLAY [TICKET BOARD]]\n", argv[0]);
    return 2;
  }
  const std::string folder = std::string(argv[1]) + "/";
  const int seconds = std::atoi(argv[2]);
  const TOnlineSettings settings = LoadOnlineSettings(folder + "glintfall.ini");
  TServerUrl url;
  std::string error;
  if (!ParseServerUrl(settings.Server, url, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  TOutbox outbox(folder);
  if (argc > 3) {
    std::string replay, path;
    if (!ReadWholeFile(argv[3], replay, error) ||
        !outbox.Add(replay, argc > 5 ? argv[4] : "", argc > 5 ? argv[5] : "", path, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 2;
    }
    std::printf("queued %s\n", path.c_str());
    std::fflush(stdout);
  }
  TUploader uploader([&](const std::atomic<bool>* stop) { return MakeCurlTransport(settings.CaFile, stop); }, url,
                     TokenFor(settings, folder), folder, {200, 1000, 200, 50});
  uploader.Start();
  bool verdict = false;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < until && !(verdict && outbox.Count() == 0)) {
    for (std::string m = uploader.TakeMessage(); !m.empty(); m = uploader.TakeMessage()) {
      std::printf("%s\n", m.c_str());
      std::fflush(stdout);
      verdict = verdict || m.starts_with("Online: rank") || m.starts_with("Online: refused") ||
                m.starts_with("Online: verified");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  const auto start = std::chrono::steady_clock::now();
  uploader.Stop(std::chrono::milliseconds(1000));
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  std::printf("outbox %zu stop-ms %lld\n", outbox.Count(), static_cast<long long>(ms.count()));
  return 0;
}
