// libFuzzer target for the sound loader: any bytes as a sound set's .wav file must either be refused
// with a reason that leaves the entry as it was, or become a buffer of the sound output, converted to the
// mixer's format on SDL's dummy audio device as the game converts it on a real one. The silent output
// (no device) must judge the file the same way.
// Run: scripts/fuzz.sh, or fuzz_sounds -max_total_time=120 <scratch corpus folder> tools/fuzz/seeds/sounds
#include <SDL.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/sdl/sdl_sound.h"
#include "platform/wave_list.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

std::string SoundPath;
std::unique_ptr<TSdlSound> Output;
int OpenChannels = 0;

// What the silent output does with the bytes: SDL's reader alone.
bool SilentOutputTakes(const std::string& wave) {
  SDL_AudioSpec format;
  Uint8* samples = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(wave.data(), static_cast<int>(wave.size())), 1, &format, &samples,
                      &length))
    return false;
  SDL_FreeWAV(samples);
  return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string folder = (std::filesystem::temp_directory_path() / "glintfall-fuzz-XXXXXX").string();
  Check(::mkdtemp(folder.data()) != nullptr);
  SoundPath = folder + "/blast.wav";
  // The dummy device mixes nowhere but opens the mixer, so every sound takes the real device's road.
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  Output = std::make_unique<TSdlSound>();
  Check(Output->Audible());
  OpenChannels = Output->ChannelCount();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::ofstream(SoundPath, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));

  TWaveList list;
  list.SetOutput(Output.get());
  TWaveItem& item = list.Add("blast", size % 2 == 1);
  item.Wave = "previous";
  std::string error;
  if (!list.LoadFromFile(item, SoundPath, error)) {
    Check(!error.empty() && item.Wave == "previous" && item.Buffer == 0);
    return 0;
  }
  std::string loaded;
  if (item.Looping) {
    // A music loop stays in its file and is streamed from there: no bytes are held for it.
    Check(item.Wave.empty() && !item.Path.empty());
  } else {
    // The loader may only mend the samples' claimed length, never drop or add bytes.
    Check(item.Wave.size() == bytes.size() && item.Wave.compare(0, 12, bytes, 0, 12) == 0);
    loaded = item.Wave;
  }

  const bool restored = list.Restore(item, error);
  Check(restored == (item.Buffer > 0));
  Check(restored || !error.empty());
  // The output keeps the effect in its own format and the list lets go of the file's bytes.
  if (!item.Looping) Check(restored == SilentOutputTakes(loaded) && (!restored || item.Wave.empty()));
  if (restored) {
    // Played and stopped at once, as a set change stops an effect that has just started.
    list.Play(item);
    // Each run stops what it started, so the mixer never needs more channels than it opened with.
    Check(Output->ChannelCount() == OpenChannels);
    list.Stop(item);
    Check(Output->PlayingCopies(item.Buffer) == 0);
  }
  list.Clear();
  return 0;
}
