// The music loops beside the program: at least three long, moderately loud, unclipped PCM WAVE tracks
// whose end runs into their start without a click.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/files.h"
#include "tools/wave_reader.h"

namespace {

TWaveData LoadLoop(const std::string& name) {
  std::string bytes;
  if (!ReadWholeFile(std::string(GLINTFALL_GAME_DIR) + "/Music/" + name, bytes)) {
    TWaveData missing;
    missing.Error = "cannot read " + name;
    return missing;
  }
  return ReadPcmWave(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

double PeakDb(const TWaveData& w) {
  double peak = 0;
  for (double s : w.Samples) peak = std::max(peak, std::fabs(s));
  return 20.0 * std::log10(std::max(peak, 1e-9));
}

// Largest change between neighbouring frames of one channel over [from, to) (frame indices, may
// wrap round the end of the track).
double LargestStep(const TWaveData& w, int channel, long from, long to) {
  const long frames = static_cast<long>(w.Frames());
  auto at = [&](long i) { return w.Samples[static_cast<size_t>(((i % frames + frames) % frames) * w.Channels + channel)]; };
  double largest = 0;
  for (long i = from; i + 1 < to; ++i) largest = std::max(largest, std::fabs(at(i + 1) - at(i)));
  return largest;
}

}  // namespace

TEST(MusicLoops, ThreeLongUnclippedTracks) {
  for (const char* name : {"loop1.wav", "loop2.wav", "loop3.wav"}) {
    SCOPED_TRACE(name);
    const TWaveData wave = LoadLoop(name);
    ASSERT_EQ(wave.Error, "");
    EXPECT_GE(wave.Seconds(), 30.0);
    EXPECT_LT(PeakDb(wave), -1.0) << "too hot: music sits below the effects";
    EXPECT_GT(PeakDb(wave), -6.0) << "too quiet";
  }
}

TEST(MusicLoops, EndJoinsStartWithoutAClick) {
  for (const char* name : {"loop1.wav", "loop2.wav", "loop3.wav"}) {
    SCOPED_TRACE(name);
    const TWaveData wave = LoadLoop(name);
    ASSERT_EQ(wave.Error, "");
    const long frames = static_cast<long>(wave.Frames());
    const long window = wave.SampleRate / 100;  // 10 ms either side of the loop point
    for (int c = 0; c < wave.Channels; ++c) {
      const double seam = LargestStep(wave, c, frames - 1, frames + 1);
      const double before = LargestStep(wave, c, frames - 1 - window, frames - 1);
      const double after = LargestStep(wave, c, 0, window);
      EXPECT_LE(seam, std::max(before, after)) << "channel " << c;
    }
  }
}
