// The SDL2_mixer sound output, heard through SDL's disk audio driver: what is played really reaches
// the mixed output, overlapping copies add up without a channel limit, loops loop and stop, music loops
// stream from their files one at a time and hold no samples, and a machine without a usable device
// runs silent with the same answers.
#include "platform/sdl/sdl_sound.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/wave_list.h"
#include "support/support.h"

namespace {

// A WAVE file of 16-bit samples with the given rate and channel count.
std::string MakeWave(const std::vector<int16_t>& samples, int rate, int channels) {
  auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [](uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); };
  const uint32_t bytes = static_cast<uint32_t>(samples.size() * 2);
  std::string w = "RIFF" + u32(36 + bytes) + "WAVE";
  w += "fmt " + u32(16) + u16(1) + u16(static_cast<uint16_t>(channels)) + u32(static_cast<uint32_t>(rate)) +
       u32(static_cast<uint32_t>(rate * channels * 2)) + u16(static_cast<uint16_t>(channels * 2)) + u16(16);
  w += "data" + u32(bytes);
  w.append(reinterpret_cast<const char*>(samples.data()), bytes);
  return w;
}

// The head of a WAVE file followed by junk.
std::string BrokenWave() {
  static const char bytes[] = "RIFF\x10\0\0\0WAVEjunkjunkjunk";
  return std::string(bytes, sizeof bytes - 1);
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Where the first `count` samples of `part` occur in `mix` at or after `from`; npos when nowhere.
size_t FindRun(const std::vector<int16_t>& mix, const std::vector<int16_t>& part, size_t count, size_t from = 0) {
  const auto it = std::search(mix.begin() + static_cast<std::ptrdiff_t>(std::min(from, mix.size())), mix.end(), part.begin(),
                              part.begin() + static_cast<std::ptrdiff_t>(count));
  return it == mix.end() ? std::string::npos : static_cast<size_t>(it - mix.begin());
}

// Sets an environment variable for one test and puts the old value back afterwards.
class TEnvSetting {
public:
  TEnvSetting(const char* name, const std::string& value) : Name(name) {
    if (const char* old = std::getenv(name)) Old = std::make_unique<std::string>(old);
    setenv(name, value.c_str(), 1);
  }
  ~TEnvSetting() {
    if (Old)
      setenv(Name, Old->c_str(), 1);
    else
      unsetenv(Name);
  }

private:
  const char* Name;
  std::unique_ptr<std::string> Old;
};

class SdlSound : public ::testing::Test {
protected:
  void SetUp() override {
    Folder = MakeTempFolder();
    ASSERT_FALSE(Folder.empty());
    OutFile = Folder + "mix.raw";
    Driver = std::make_unique<TEnvSetting>("SDL_AUDIODRIVER", "disk");
    File = std::make_unique<TEnvSetting>("SDL_DISKAUDIOFILE", OutFile);
    Sound = std::make_unique<TSdlSound>();
    ASSERT_TRUE(Sound->Audible()) << SDL_GetError();
    Uint16 format = 0;
    ASSERT_EQ(Mix_QuerySpec(&Rate, &format, &Channels), 1);
    ASSERT_EQ(format, AUDIO_S16SYS) << "the fixtures are written in the mixer's own format";
  }
  void TearDown() override {
    Sound.reset();
    RemoveTree(Folder);
  }

  // A burst of white noise (fixed seed) of the given length, in the mixer's format.
  std::string Noise(int ms, int amplitude, uint32_t seed = 7) {
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> d(-amplitude, amplitude);
    std::vector<int16_t> s(static_cast<size_t>(Rate) * ms / 1000 * Channels);
    for (int16_t& v : s) v = static_cast<int16_t>(d(gen));
    Expected.assign(s.begin(), s.end());
    return MakeWave(s, Rate, Channels);
  }
  // A burst of one constant level: whatever copies overlap, the mix's sample sum is exactly additive.
  std::string Level(int ms, int16_t level) {
    std::vector<int16_t> s(static_cast<size_t>(Rate) * ms / 1000 * Channels, level);
    Expected.assign(s.begin(), s.end());
    return MakeWave(s, Rate, Channels);
  }
  // A music loop file of white noise in the mixer's format; its samples go to `samples`.
  std::string LoopFile(const std::string& name, int ms, uint32_t seed, std::vector<int16_t>& samples) {
    const std::string path = Folder + name;
    WriteFile(path, Noise(ms, 6000, seed));
    samples = Expected;
    return path;
  }
  int Stream(const std::string& path) {
    std::string error;
    const int h = Sound->CreateStream(path, error);
    EXPECT_GT(h, 0) << error;
    return h;
  }
  int Buffer(const std::string& wave) {
    std::string error;
    const int h = Sound->CreateBuffer(wave, error);
    EXPECT_GT(h, 0) << error;
    return h;
  }
  void WaitUntilQuiet(int extraMs = 150) {
    for (int i = 0; i < 400 && Mix_Playing(-1) > 0; ++i) SDL_Delay(5);
    SDL_Delay(static_cast<Uint32>(extraMs));
  }
  // Closes the device, which flushes the file, and reads back what was mixed.
  std::vector<int16_t> Mixed() {
    Sound.reset();
    std::string raw;
    EXPECT_TRUE(ReadWholeFile(OutFile, raw));
    std::vector<int16_t> s(raw.size() / 2);
    std::memcpy(s.data(), raw.data(), s.size() * 2);
    return s;
  }
  static double Energy(const std::vector<int16_t>& s, size_t from = 0) {
    double e = 0;
    for (size_t i = from; i < s.size(); ++i) e += static_cast<double>(s[i]) * s[i];
    return e;
  }
  static double Sum(const std::vector<int16_t>& s) {
    double t = 0;
    for (int16_t v : s) t += v;
    return t;
  }

  std::string Folder, OutFile;
  std::unique_ptr<TEnvSetting> Driver, File;
  std::unique_ptr<TSdlSound> Sound;
  int Rate = 0, Channels = 0;
  std::vector<int16_t> Expected;
};

TEST_F(SdlSound, PlayedEffectReachesTheMixWhole) {
  const int h = Buffer(Noise(120, 8000));
  Sound->Play(h, false);
  WaitUntilQuiet();
  const double want = Energy(Expected);
  const double got = Energy(Mixed());
  EXPECT_NEAR(got / want, 1.0, 0.02);
}

TEST_F(SdlSound, NothingPlayedMixesSilence) {
  Buffer(Noise(120, 8000));
  WaitUntilQuiet();
  EXPECT_EQ(Energy(Mixed()), 0.0);
}

TEST_F(SdlSound, TwoOverlappingCopiesAreBothHeard) {
  const int h = Buffer(Noise(200, 6000));
  Sound->Play(h, false);
  SDL_Delay(30);  // the second blast comes while the first still sounds
  Sound->Play(h, false);
  EXPECT_EQ(Sound->PlayingCopies(h), 2);
  WaitUntilQuiet();
  // One copy alone gives the burst's energy; two that overlap give at least twice as much.
  EXPECT_GE(Energy(Mixed()) / Energy(Expected), 1.9);
}

TEST_F(SdlSound, CopiesBeyondTheFirstChannelsAreAllMixed) {
  const int copies = 20;
  ASSERT_LT(Sound->ChannelCount(), copies) << "the mixer must start with fewer channels than copies";
  const int h = Buffer(Level(150, 400));
  for (int i = 0; i < copies; ++i) Sound->Play(h, false);
  EXPECT_EQ(Sound->PlayingCopies(h), copies);
  EXPECT_GE(Sound->ChannelCount(), copies);
  WaitUntilQuiet();
  EXPECT_NEAR(Sum(Mixed()) / Sum(Expected), copies, 0.05);
}

TEST_F(SdlSound, LoopingBufferLoopsRestartsAndStops) {
  const int h = Buffer(Noise(50, 6000));
  Sound->Play(h, true);
  Sound->Play(h, true);  // a second start restarts the loop rather than adding a copy
  EXPECT_EQ(Sound->PlayingCopies(h), 1);
  SDL_Delay(400);
  Sound->Stop(h);
  EXPECT_EQ(Sound->PlayingCopies(h), 0);
  SDL_Delay(200);
  const std::vector<int16_t> mix = Mixed();
  // About eight rounds of a 50 ms loop in 400 ms; a loop that did not repeat would give one.
  EXPECT_GE(Energy(mix) / Energy(Expected), 5.0);
  // The last 100 ms came after the stop: silence.
  const size_t tail = static_cast<size_t>(Rate) * Channels / 10;
  ASSERT_GT(mix.size(), tail);
  EXPECT_EQ(Energy(mix, mix.size() - tail), 0.0);
}

TEST_F(SdlSound, StopHaltsEveryCopyOfTheBufferOnly) {
  const int a = Buffer(Noise(1000, 3000, 1));
  const int b = Buffer(Noise(1000, 3000, 2));
  for (int i = 0; i < 3; ++i) Sound->Play(a, false);
  Sound->Play(b, false);
  Sound->Stop(a);
  EXPECT_EQ(Sound->PlayingCopies(a), 0);
  EXPECT_EQ(Sound->PlayingCopies(b), 1);
  Sound->FreeBuffer(b);
  EXPECT_EQ(Mix_Playing(-1), 0) << "freeing a buffer stops it first";
}

// A buffer shorter than one frame (half of one here) is never started by the mixer; each start then
// doubled the channels as if all were busy, and the sound fuzzer ended in a Stop walking millions.
TEST_F(SdlSound, ABufferTooShortToPlayLeavesTheChannelsAsTheyAre) {
  ASSERT_GT(Channels, 1);
  const int before = Sound->ChannelCount();
  const int h = Buffer(MakeWave(std::vector<int16_t>(1, 500), Rate, Channels));
  for (int i = 0; i < 12; ++i) Sound->Play(h, false);
  EXPECT_EQ(Sound->ChannelCount(), before);
  EXPECT_EQ(Sound->PlayingCopies(h), 0);
}

TEST_F(SdlSound, BytesThatAreNoWaveAreRefused) {
  std::string error;
  EXPECT_EQ(Sound->CreateBuffer(BrokenWave(), error), 0);
  EXPECT_FALSE(error.empty());
}

TEST_F(SdlSound, MusicLoopStreamsFromItsFileRoundAfterRoundUntilStopped) {
  std::vector<int16_t> loop;
  const int h = Stream(LoopFile("loop1.wav", 60, 11, loop));
  Sound->Play(h, true);
  EXPECT_EQ(Sound->PlayingCopies(h), 1);
  SDL_Delay(500);
  Sound->Stop(h);
  EXPECT_EQ(Sound->PlayingCopies(h), 0);
  SDL_Delay(200);
  const std::vector<int16_t> mix = Mixed();
  const size_t start = FindRun(mix, loop, loop.size());
  ASSERT_NE(start, std::string::npos) << "the loop's samples reach the output as they are in the file";
  // Round after round with no gap between them.
  for (size_t round = 1; round < 5; ++round) {
    const size_t at = start + round * loop.size();
    EXPECT_EQ(FindRun(mix, loop, loop.size(), at), at) << "round " << round;
  }
  const size_t tail = static_cast<size_t>(Rate) * Channels / 10;
  ASSERT_GT(mix.size(), tail);
  EXPECT_EQ(Energy(mix, mix.size() - tail), 0.0) << "the stop silences it";
}

TEST_F(SdlSound, AnotherLoopReplacesThePlayingOneAndTheSameLoopStartsOver) {
  std::vector<int16_t> a, b;
  const int ha = Stream(LoopFile("loop1.wav", 1000, 21, a));
  const int hb = Stream(LoopFile("loop2.wav", 1000, 22, b));
  Sound->Play(ha, true);
  SDL_Delay(250);
  Sound->Play(hb, true);
  EXPECT_EQ(Sound->PlayingCopies(ha), 0);
  EXPECT_EQ(Sound->PlayingCopies(hb), 1);
  SDL_Delay(250);
  Sound->Play(hb, true);
  EXPECT_EQ(Sound->PlayingCopies(hb), 1);
  SDL_Delay(250);
  Sound->Stop(hb);
  SDL_Delay(100);
  const std::vector<int16_t> mix = Mixed();
  const size_t probe = 1024;
  const size_t atA = FindRun(mix, a, probe);
  const size_t atB = FindRun(mix, b, probe);
  ASSERT_NE(atA, std::string::npos);
  ASSERT_NE(atB, std::string::npos);
  const size_t againB = FindRun(mix, b, probe, atB + 1);
  ASSERT_NE(againB, std::string::npos) << "the second start of the same loop begins it again";
  ASSERT_LT(atA, atB);
  EXPECT_LT(againB - atB, b.size()) << "it started over before its round was out, so it did not merely loop";
  // Each stretch holds one loop alone: the old one is not mixed under the new one.
  EXPECT_EQ(FindRun(mix, a, atB - atA, atA), atA);
  EXPECT_EQ(FindRun(mix, b, againB - atB, atB), atB);
}

TEST_F(SdlSound, MusicLoopsHoldNoSamplesAndAnEffectIsHeldOnceAtItsOwnSize) {
  TWaveList music, effects;
  music.SetOutput(Sound.get());
  effects.SetOutput(Sound.get());
  // Decoded whole, each of these would hold about 350 KB of samples.
  for (int i = 0; i < 3; ++i) {
    const std::string path = Folder + "loop" + std::to_string(i) + ".wav";
    WriteFile(path, Noise(2000, 6000, static_cast<uint32_t>(40 + i)));
    TWaveItem& loop = music.Add("loop" + std::to_string(i), true);
    std::string error;
    ASSERT_TRUE(music.LoadFromFile(loop, path, error)) << error;
    ASSERT_TRUE(music.Restore(loop, error)) << error;
    EXPECT_TRUE(loop.Wave.empty()) << "the list keeps no copy of the file";
  }
  EXPECT_EQ(Sound->SampleBytes(), 0u);

  WriteFile(Folder + "blast.wav", Noise(300, 6000, 9));
  const size_t samples = Expected.size() * sizeof(int16_t);
  TWaveItem& blast = effects.Add("blast");
  std::string error;
  ASSERT_TRUE(effects.LoadFromFile(blast, Folder + "blast.wav", error)) << error;
  ASSERT_TRUE(effects.Restore(blast, error)) << error;
  EXPECT_TRUE(blast.Wave.empty()) << "once the output holds the sound, the file's bytes are let go";
  EXPECT_EQ(Sound->SampleBytes(), samples);

  music.Play(music[1]);
  SDL_Delay(100);
  EXPECT_EQ(Sound->PlayingCopies(music[1].Buffer), 1);
  EXPECT_EQ(Sound->SampleBytes(), samples) << "a playing loop adds nothing";
  music.Stop(music[1]);
  EXPECT_EQ(Sound->PlayingCopies(music[1].Buffer), 0);
}

// An effect in another format is decoded to the very samples the mixer's own loader makes of it.
TEST_F(SdlSound, EffectInAnotherFormatSoundsAsTheMixerWouldDecodeIt) {
  struct TCase {
    int Rate, Channels;
  };
  for (const TCase c : {TCase{44100, 1}, TCase{22050, 2}, TCase{11025, 1}}) {
    SCOPED_TRACE(std::to_string(c.Rate) + " Hz, " + std::to_string(c.Channels) + " channels");
    if (!Sound) Sound = std::make_unique<TSdlSound>();  // each case mixes into a fresh file
    std::mt19937 gen(5);
    std::uniform_int_distribution<int> d(-5000, 5000);
    std::vector<int16_t> s(static_cast<size_t>(c.Rate) * c.Channels / 5);
    for (int16_t& v : s) v = static_cast<int16_t>(d(gen));
    const std::string wave = MakeWave(s, c.Rate, c.Channels);
    Mix_Chunk* reference = Mix_LoadWAV_RW(SDL_RWFromConstMem(wave.data(), static_cast<int>(wave.size())), 1);
    ASSERT_NE(reference, nullptr) << Mix_GetError();
    const std::vector<int16_t> want(reinterpret_cast<const int16_t*>(reference->abuf),
                                    reinterpret_cast<const int16_t*>(reference->abuf) + reference->alen / 2);
    Mix_FreeChunk(reference);
    const int h = Buffer(wave);
    EXPECT_EQ(Sound->SampleBytes(), want.size() * sizeof(int16_t));
    Sound->Play(h, false);
    WaitUntilQuiet();
    const std::vector<int16_t> mix = Mixed();
    EXPECT_NE(FindRun(mix, want, want.size()), std::string::npos);
  }
}

TEST_F(SdlSound, LoopFileGoneBeforeItPlaysStaysSilentAndTheNextOnePlays) {
  std::vector<int16_t> a, b;
  const std::string gone = LoopFile("loop1.wav", 200, 31, a);
  const int ha = Stream(gone);
  const int hb = Stream(LoopFile("loop2.wav", 200, 32, b));
  std::remove(gone.c_str());
  Sound->Play(ha, true);
  EXPECT_EQ(Sound->PlayingCopies(ha), 0);
  Sound->Play(hb, true);
  EXPECT_EQ(Sound->PlayingCopies(hb), 1);
  SDL_Delay(200);
  Sound->Stop(hb);
  EXPECT_NE(FindRun(Mixed(), b, 2048), std::string::npos);
}

TEST_F(SdlSound, LoopFilesTheMixerCannotPlayAreRefused) {
  std::string unknownCoding = MakeWave(std::vector<int16_t>(800, 100), 44100, 2);
  unknownCoding[20] = '\x34';  // format tag 0x1234
  unknownCoding[21] = '\x12';
  WriteFile(Folder + "broken.wav", BrokenWave());
  WriteFile(Folder + "coding.wav", unknownCoding);
  for (const char* name : {"missing.wav", "broken.wav", "coding.wav"}) {
    std::string error;
    EXPECT_EQ(Sound->CreateStream(Folder + name, error), 0) << name;
    EXPECT_FALSE(error.empty()) << name;
  }
}

// Without a usable device: the output is silent, but hands out buffers and refuses broken ones just
// as an audible one does, so the game's sound lists behave the same.
// Volume v of 100 scales every sample by round(v * 128 / 100) / 128, the mixer's own steps.
TEST_F(SdlSound, EffectsVolumeScalesWhatReachesTheMix) {
  struct TCase {
    int Percent;
    double Share;
  };
  for (const TCase& c : {TCase{100, 1.0}, TCase{50, 64.0 / 128}, TCase{20, 26.0 / 128}, TCase{0, 0.0}}) {
    if (!Sound) {
      Sound = std::make_unique<TSdlSound>();
      ASSERT_TRUE(Sound->Audible());
    }
    Sound->SetVolume(c.Percent, 100);
    const int h = Buffer(Level(100, 8000));
    Sound->Play(h, false);
    WaitUntilQuiet();
    EXPECT_NEAR(Sum(Mixed()) / Sum(Expected), c.Share, 0.01) << c.Percent << " %";
  }
}

TEST_F(SdlSound, AVolumeChangeIsHeardByWhatAlreadyPlays) {
  std::vector<int16_t> loop;
  const int music = Stream(LoopFile("loop1.wav", 100, 5, loop));
  Sound->SetVolume(100, 100);
  Sound->Play(music, true);
  SDL_Delay(400);
  Sound->SetVolume(100, 25);
  SDL_Delay(400);
  Sound->Stop(music);
  const std::vector<int16_t> mix = Mixed();
  ASSERT_GT(mix.size(), 4u);
  // The loud first part, then the quiet one: their energy per sample differs by about (32/128)^2.
  size_t first = 0;
  while (first < mix.size() && mix[first] == 0) ++first;
  size_t last = mix.size();
  while (last > first && mix[last - 1] == 0) --last;
  ASSERT_GT(last - first, static_cast<size_t>(Rate));
  const size_t quarter = (last - first) / 4;
  std::vector<int16_t> loud(mix.begin() + static_cast<long>(first), mix.begin() + static_cast<long>(first + quarter));
  std::vector<int16_t> quiet(mix.begin() + static_cast<long>(last - quarter), mix.begin() + static_cast<long>(last));
  EXPECT_NEAR(Energy(quiet) / Energy(loud), 1.0 / 16, 0.02);
}

TEST(SdlSoundSilent, NoUsableDeviceRunsSilentWithTheSameAnswers) {
  const std::string wave = MakeWave(std::vector<int16_t>(4410, 1000), 44100, 1);
  const std::string folder = MakeTempFolder();
  ASSERT_FALSE(folder.empty());
  const std::string loop = folder + "loop1.wav";
  WriteFile(loop, MakeWave(std::vector<int16_t>(44100, 1000), 44100, 2));
  struct TCase {
    const char* Why;
    const char* Driver;
    const char* File;
  };
  const TCase cases[] = {
      {"no audio driver at all", "no-such-driver", ""},
      {"a device that fails to open", "disk", "/nonexistent-folder/mix.raw"},
  };
  for (const TCase& c : cases) {
    TEnvSetting driver("SDL_AUDIODRIVER", c.Driver);
    TEnvSetting file("SDL_DISKAUDIOFILE", c.File);
    {
      TSdlSound sound;
      EXPECT_FALSE(sound.Audible()) << c.Why;
      std::string error;
      const int h = sound.CreateBuffer(wave, error);
      EXPECT_GT(h, 0) << c.Why << ": " << error;
      sound.Play(h, false);
      sound.Play(h, true);
      sound.Stop(h);
      sound.FreeBuffer(h);
      EXPECT_EQ(sound.CreateBuffer(BrokenWave(), error), 0) << c.Why;
      const int stream = sound.CreateStream(loop, error);
      EXPECT_GT(stream, 0) << c.Why << ": " << error;
      sound.Play(stream, true);
      EXPECT_EQ(sound.PlayingCopies(stream), 0) << c.Why;
      sound.Stop(stream);
      EXPECT_EQ(sound.CreateStream(folder + "missing.wav", error), 0) << c.Why;
      EXPECT_EQ(sound.SampleBytes(), 0u) << c.Why;
    }
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << c.Why << ": the audio subsystem is left as found";
  }
  RemoveTree(folder);
}

}  // namespace
