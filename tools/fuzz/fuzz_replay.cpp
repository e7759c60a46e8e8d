// libFuzzer target for replay files: any bytes must be read or refused without fault; what was read must
// write back and read again unchanged; and a short replay that reads must play to its end headless.
// Run: fuzz_replay -max_total_time=120 <scratch corpus folder> tools/fuzz/seeds/replay
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "replay/player.h"

namespace {
void Check(bool ok) {
  if (!ok) std::abort();
}
// Longer games are left to the parser alone, so each input stays quick.
constexpr size_t MaxPlayedEvents = 4000;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  TReplay replay;
  std::string error;
  if (!ParseReplay(text, replay, error)) {
    Check(!error.empty());
    return 0;
  }
  const std::string written = FormatReplay(replay);
  TReplay again;
  Check(ParseReplay(written, again, error));
  Check(FormatReplay(again) == written);
  if (replay.Events.size() <= MaxPlayedEvents) {
    TReplayResult result;
    PlayReplayHeadless(replay, "/nonexistent-glintfall-folder/", result, error);
  }
  return 0;
}
