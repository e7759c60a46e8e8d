// The sound effects the program carries: every effect name resolves, each recording is an audible,
// unclipped 16-bit PCM WAVE file, and the "default" sound set beside the program holds the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/builtin_data.h"
#include "platform/files.h"
#include "tools/wave_reader.h"

namespace {

// Finds recordings by name with FindBuiltinSound and, for the loudness and length checks, decodes
// them with ReadPcmWave into samples that Peak and Rms measure. The remaining tests compare raw
// bytes or table entries without decoding. Three of the four tests loop over this one list, so a
// name added here is also checked for distinctness and needs a matching .wav under
// GLINTFALL_GAME_DIR.
const char* const EffectNames[] = {"newcolor", "blockdownhit", "markline", "blast", "go",       "gameover",
                                   "speedup",  "speeddown",    "dig",      "bomb",  "surprise", "addsave"};

// Divides by 20 because the result is an amplitude, not a power: -12 dB gives about 0.251 and -30
// dB about 0.032.
double DbToLinear(double db) { return std::pow(10.0, db / 20.0); }

double Peak(const TWaveData& w) {
  double peak = 0;
  for (double s : w.Samples) peak = std::max(peak, std::fabs(s));
  return peak;
}

double Rms(const TWaveData& w) {
  double sum = 0;
  for (double s : w.Samples) sum += s * s;
  // With no samples the division would be 0/0 and yield NaN, so silence is reported instead.
  return w.Samples.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(w.Samples.size()));
}

}  // namespace

TEST(BuiltinSounds, EveryEffectIsAnAudiblePcmWave) {
  for (const char* name : EffectNames) {
    SCOPED_TRACE(name);
    const TBuiltinFile* file = FindBuiltinSound(name);
    // ASSERT leaves the whole test, not just this pass of the loop, so names after a missing one
    // go unchecked.
    ASSERT_NE(file, nullptr);
    EXPECT_STREQ(file->Name, name);
    const TWaveData wave = ReadPcmWave(file->Data, file->Size);
    ASSERT_EQ(wave.Error, "");
    EXPECT_TRUE(wave.Channels == 1 || wave.Channels == 2);
    EXPECT_TRUE(wave.SampleRate == 22050 || wave.SampleRate == 44100);
    // Effects answer game events: short, but long enough to be heard.
    EXPECT_GT(wave.Seconds(), 0.05);
    EXPECT_LT(wave.Seconds(), 3.0);
    EXPECT_GT(Peak(wave), DbToLinear(-12.0)) << "too quiet";
    // Samples are divided by 32768, so 32767 reads as 0.99997 and -32768 as 1.0 in Peak; both
    // extremes fail.
    EXPECT_LT(Peak(wave), 0.999) << "clipped";
    EXPECT_GT(Rms(wave), DbToLinear(-30.0)) << "mostly silence";
  }
}

TEST(BuiltinSounds, EffectsAreDistinctRecordings) {
  for (size_t a = 0; a < std::size(EffectNames); ++a)
    for (size_t b = a + 1; b < std::size(EffectNames); ++b) {
      const TBuiltinFile* x = FindBuiltinSound(EffectNames[a]);
      const TBuiltinFile* y = FindBuiltinSound(EffectNames[b]);
      ASSERT_TRUE(x && y);
      // Sizes are compared first so that std::equal cannot read past the end of a shorter y.
      EXPECT_FALSE(x->Size == y->Size && std::equal(x->Data, x->Data + x->Size, y->Data))
          << EffectNames[a] << " and " << EffectNames[b] << " carry the same bytes";
    }
}

TEST(BuiltinSounds, LookupIgnoresCaseAndRejectsOtherNames) {
  const struct {
    const char* Asked;
    const char* Found;  // nullptr: no such effect
  } cases[] = {{"BLAST", "blast"},   {"GameOver", "gameover"}, {"AddSave", "addsave"}, {"blas", nullptr},
               {"blastx", nullptr}, {"", nullptr},             {"loop0", nullptr},     {"blast.wav", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Asked);
    const TBuiltinFile* file = FindBuiltinSound(c.Asked);
    if (c.Found == nullptr) {
      EXPECT_EQ(file, nullptr);
    } else {
      ASSERT_NE(file, nullptr);
      // Compares pointers: both spellings must reach the same table entry, not merely equal bytes.
      EXPECT_EQ(file, FindBuiltinSound(c.Found));
    }
  }
}

TEST(BuiltinSounds, DefaultSoundSetHoldsTheSameRecordings) {
  for (const char* name : EffectNames) {
    SCOPED_TRACE(name);
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(std::string(GLINTFALL_GAME_DIR) + "/Sounds/default/" + name + ".wav", bytes));
    const TBuiltinFile* file = FindBuiltinSound(name);
    ASSERT_NE(file, nullptr);
    // The explicit length keeps zero bytes in the recording from ending the string early.
    EXPECT_EQ(bytes, std::string(reinterpret_cast<const char*>(file->Data), file->Size));
  }
}
