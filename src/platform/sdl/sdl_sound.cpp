// The SDL2_mixer sound output and its silent fallback.
#include "platform/sdl/sdl_sound.h"

#include <SDL.h>
#include <SDL_mixer.h>

namespace {

constexpr int MixRate = 44100;
constexpr int MixChannels = 2;
constexpr int MixSamples = 1024;

SDL_RWops* ReadFrom(const std::string& bytes) { return SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())); }

}  // namespace

TSdlSound::TSdlSound() {
  // Audio is optional: a machine without a sound card still plays the game, silently.
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  AudioSubsystem = true;
  if (Mix_OpenAudio(MixRate, MIX_DEFAULT_FORMAT, MixChannels, MixSamples) != 0) return;
  DeviceOpen = true;
}

TSdlSound::~TSdlSound() {
  if (DeviceOpen) Mix_HaltChannel(-1);
  for (auto& [handle, chunk] : Buffers)
    if (chunk) Mix_FreeChunk(chunk);
  Buffers.clear();
  if (DeviceOpen) Mix_CloseAudio();
  if (AudioSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int TSdlSound::CreateBuffer(const std::string& wave, std::string& error) {
  Mix_Chunk* chunk = nullptr;
  if (DeviceOpen) {
    chunk = Mix_LoadWAV_RW(ReadFrom(wave), 1);
    if (!chunk) {
      error = SDL_GetError();
      return 0;
    }
  } else {
    // Silent, but a broken file must still fail the same way as with a device.
    SDL_AudioSpec format;
    Uint8* data = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV_RW(ReadFrom(wave), 1, &format, &data, &length)) {
      error = SDL_GetError();
      return 0;
    }
    SDL_FreeWAV(data);
  }
  const int handle = NextHandle++;
  Buffers[handle] = chunk;
  return handle;
}

void TSdlSound::FreeBuffer(int handle) {
  auto it = Buffers.find(handle);
  if (it == Buffers.end()) return;
  Stop(handle);
  if (it->second) Mix_FreeChunk(it->second);
  Buffers.erase(it);
}

Mix_Chunk* TSdlSound::ChunkOf(int handle) const {
  auto it = Buffers.find(handle);
  return it == Buffers.end() ? nullptr : it->second;
}

void TSdlSound::PlayOnFreeChannel(Mix_Chunk* chunk, int loops) {
  if (Mix_PlayChannel(-1, chunk, loops) >= 0) return;
  // Double the channels only when every one is busy: a buffer too short to hold one frame is refused
  // however many there are, and doubling at each of its starts grew them without end.
  const int channels = Mix_AllocateChannels(-1);
  if (Mix_Playing(-1) >= channels) Mix_AllocateChannels(channels > 0 ? channels * 2 : 8);
  Mix_PlayChannel(-1, chunk, loops);
}

void TSdlSound::Play(int handle, bool looping) {
  Mix_Chunk* chunk = ChunkOf(handle);
  if (!chunk) return;
  if (looping) {
    Stop(handle);
    PlayOnFreeChannel(chunk, -1);
  } else {
    PlayOnFreeChannel(chunk, 0);
  }
}

void TSdlSound::Stop(int handle) {
  Mix_Chunk* chunk = ChunkOf(handle);
  if (!chunk) return;
  const int channels = Mix_AllocateChannels(-1);
  for (int ch = 0; ch < channels; ++ch)
    if (Mix_Playing(ch) && Mix_GetChunk(ch) == chunk) Mix_HaltChannel(ch);
}

int TSdlSound::ChannelCount() const { return DeviceOpen ? Mix_AllocateChannels(-1) : 0; }

int TSdlSound::PlayingCopies(int handle) const {
  Mix_Chunk* chunk = ChunkOf(handle);
  if (!chunk) return 0;
  int copies = 0;
  const int channels = Mix_AllocateChannels(-1);
  for (int ch = 0; ch < channels; ++ch)
    if (Mix_Playing(ch) && Mix_GetChunk(ch) == chunk) ++copies;
  return copies;
}
