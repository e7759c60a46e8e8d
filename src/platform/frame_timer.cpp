// Lag-unit arithmetic and frame-rate counting of the frame timer.
#include "platform/frame_timer.h"

#include <cmath>

void TFrameTimer::SetEnabled(bool on, uint64_t nowMs) {
  if (on && !IsEnabled) {
    OldTime = nowMs;
    FpsStart = nowMs;
    FpsCount = 0;
  }
  IsEnabled = on;
}

int TFrameTimer::Poll(uint64_t nowMs) {
  if (!IsEnabled || nowMs < OldTime) return 0;
  const uint64_t elapsed = nowMs - OldTime;
  const uint64_t interval = Interval > 0 ? static_cast<uint64_t>(Interval) : 1;
  if (elapsed < interval) return 0;
  // The reference moves to the moment of firing: the fraction of a lag unit is lost on purpose.
  OldTime = nowMs;
  uint64_t lag = elapsed / LagUnitMs;
  if (lag < 1) lag = 1;
  if (lag > 1000000) lag = 1000000;
  ++FpsCount;
  if (nowMs - FpsStart >= 1000) {
    Fps = static_cast<int>(std::nearbyint(FpsCount * 1000.0 / static_cast<double>(nowMs - FpsStart)));
    FpsStart = nowMs;
    FpsCount = 0;
  }
  return static_cast<int>(lag);
}

uint64_t TFrameTimer::MsUntilDue(uint64_t nowMs) const {
  if (!IsEnabled || nowMs < OldTime) return 0;
  const uint64_t elapsed = nowMs - OldTime;
  const uint64_t interval = Interval > 0 ? static_cast<uint64_t>(Interval) : 1;
  return elapsed >= interval ? 0 : interval - elapsed;
}
