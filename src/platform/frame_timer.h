// The frame timer: turns a monotonic millisecond clock into LagCount, the whole 5 ms units elapsed
// since the previous firing (at least 1, the remainder dropped), and counts the frame rate.
#pragma once
#include <cstdint>

class TFrameTimer {
public:
  static constexpr int LagUnitMs = 5;

  bool Enabled() const { return IsEnabled; }
  // Enabling restarts the reference time, so time spent disabled never arrives as one huge tick.
  void SetEnabled(bool on, uint64_t nowMs);
  int Interval = 5;  // ms between firings at the least

  // Returns the LagCount of a firing due at nowMs, or 0 when the timer does not fire now.
  int Poll(uint64_t nowMs);
  // Milliseconds until the next firing is due (0 when due now or disabled).
  uint64_t MsUntilDue(uint64_t nowMs) const;
  int FrameRate() const { return Fps; }

private:
  bool IsEnabled = false;
  uint64_t OldTime = 0;
  uint64_t FpsStart = 0;
  int FpsCount = 0;
  int Fps = 0;
};
