// The SDL2_mixer sound output and its silent fallback.
#include "platform/sdl/sdl_sound.h"

#include <algorithm>

#include <SDL.h>
#include <SDL_mixer.h>

namespace {

constexpr int MixRate = 44100;
constexpr int MixChannels = 2;
constexpr int MixSamples = 1024;

SDL_RWops* ReadFrom(const std::string& bytes) { return SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())); }

// Decodes a WAVE file into the open mixer's format. The samples come back in one SDL block of exactly
// their size (the conversion needs room for its widest step, which is given back at the end); null
// with the error set when SDL cannot read the file.
Uint8* Decode(const std::string& wave, size_t& bytes, std::string& error) {
  SDL_AudioSpec fileFormat;
  Uint8* data = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV_RW(ReadFrom(wave), 1, &fileFormat, &data, &length)) {
    error = SDL_GetError();
    return nullptr;
  }
  int rate = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&rate, &format, &channels);
  SDL_AudioCVT cvt;
  const int needed = SDL_BuildAudioCVT(&cvt, fileFormat.format, fileFormat.channels, fileFormat.freq, format, static_cast<Uint8>(channels), rate);
  if (needed < 0) {
    error = SDL_GetError();
    SDL_FreeWAV(data);
    return nullptr;
  }
  const Uint32 frame = SDL_AUDIO_BITSIZE(fileFormat.format) / 8 * fileFormat.channels;
  const Uint32 whole = frame ? length - length % frame : 0;
  if (needed == 0 || whole == 0) {
    bytes = needed == 0 ? whole : 0;
  } else {
    Uint8* room = static_cast<Uint8*>(SDL_realloc(data, static_cast<size_t>(whole) * static_cast<size_t>(cvt.len_mult)));
    if (!room) {
      SDL_FreeWAV(data);
      error = "out of memory";
      return nullptr;
    }
    data = room;
    cvt.buf = data;
    cvt.len = static_cast<int>(whole);
    if (SDL_ConvertAudio(&cvt) < 0) {
      error = SDL_GetError();
      SDL_free(data);
      return nullptr;
    }
    bytes = static_cast<size_t>(cvt.len_cvt);
  }
  // At least one byte, so that an empty sound still has a block of its own to point at.
  if (Uint8* fit = static_cast<Uint8*>(SDL_realloc(data, bytes > 0 ? bytes : 1))) data = fit;
  return data;
}

// The mixer counts volume 0 to 128, the player 0 to 100.
int MixerVolume(int percent) { return (std::clamp(percent, 0, 100) * MIX_MAX_VOLUME + 50) / 100; }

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
  CloseMusic();
  for (auto& [handle, buffer] : Buffers) {
    if (buffer.Chunk) Mix_FreeChunk(buffer.Chunk);
    SDL_free(buffer.Samples);
  }
  Buffers.clear();
  if (DeviceOpen) Mix_CloseAudio();
  if (AudioSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int TSdlSound::CreateBuffer(const std::string& wave, std::string& error) {
  TBuffer buffer;
  if (DeviceOpen) {
    buffer.Samples = Decode(wave, buffer.Bytes, error);
    if (!buffer.Samples) return 0;
    buffer.Chunk = Mix_QuickLoad_RAW(buffer.Samples, static_cast<Uint32>(buffer.Bytes));
    if (!buffer.Chunk) {
      error = Mix_GetError();
      SDL_free(buffer.Samples);
      return 0;
    }
    Mix_VolumeChunk(buffer.Chunk, MixerVolume(EffectsVolume));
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
  Buffers[handle] = buffer;
  return handle;
}

int TSdlSound::CreateStream(const std::string& path, std::string& error) {
  if (DeviceOpen) {
    // Opening reads no more than the file's head; the loop is opened again when it plays.
    Mix_Music* probe = Mix_LoadMUSType_RW(SDL_RWFromFile(path.c_str(), "rb"), MUS_WAV, 1);
    if (!probe) {
      error = Mix_GetError();
      return 0;
    }
    Mix_FreeMusic(probe);
  } else if (SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb")) {
    SDL_RWclose(file);
  } else {
    error = SDL_GetError();
    return 0;
  }
  const int handle = NextHandle++;
  Buffers[handle].Path = path;
  return handle;
}

void TSdlSound::FreeBuffer(int handle) {
  auto it = Buffers.find(handle);
  if (it == Buffers.end()) return;
  Stop(handle);
  if (it->second.Chunk) Mix_FreeChunk(it->second.Chunk);
  SDL_free(it->second.Samples);
  Buffers.erase(it);
}

const TSdlSound::TBuffer* TSdlSound::Find(int handle) const {
  auto it = Buffers.find(handle);
  return it == Buffers.end() ? nullptr : &it->second;
}

Mix_Chunk* TSdlSound::ChunkOf(int handle) const {
  const TBuffer* buffer = Find(handle);
  return buffer ? buffer->Chunk : nullptr;
}

void TSdlSound::PlayOnFreeChannel(Mix_Chunk* chunk, int loops) {
  if (Mix_PlayChannel(-1, chunk, loops) >= 0) return;
  // Double the channels only when every one is busy: a buffer too short to hold one frame is refused
  // however many there are, and doubling at each of its starts grew them without end.
  const int channels = Mix_AllocateChannels(-1);
  if (Mix_Playing(-1) >= channels) Mix_AllocateChannels(channels > 0 ? channels * 2 : 8);
  Mix_PlayChannel(-1, chunk, loops);
}

void TSdlSound::CloseMusic() {
  if (!Music) return;
  Mix_HaltMusic();
  Mix_FreeMusic(Music);
  Music = nullptr;
  MusicHandle = 0;
}

void TSdlSound::Play(int handle, bool looping) {
  const TBuffer* buffer = Find(handle);
  if (!buffer) return;
  if (!buffer->Path.empty()) {
    if (!DeviceOpen) return;
    if (MusicHandle != handle) {
      // One stream plays at a time: the loop that played before is closed first.
      CloseMusic();
      Music = Mix_LoadMUSType_RW(SDL_RWFromFile(buffer->Path.c_str(), "rb"), MUS_WAV, 1);
      // A file that went away since the start stays silent; the game goes on.
      if (!Music) return;
      MusicHandle = handle;
    }
    Mix_VolumeMusic(MixerVolume(MusicVolume));
    Mix_PlayMusic(Music, looping ? -1 : 1);  // from the beginning, also when it was playing
    return;
  }
  if (!buffer->Chunk) return;
  if (looping) {
    Stop(handle);
    PlayOnFreeChannel(buffer->Chunk, -1);
  } else {
    PlayOnFreeChannel(buffer->Chunk, 0);
  }
}

void TSdlSound::Stop(int handle) {
  const TBuffer* buffer = Find(handle);
  if (!buffer) return;
  if (!buffer->Path.empty()) {
    if (MusicHandle == handle) CloseMusic();
    return;
  }
  if (!buffer->Chunk) return;
  const int channels = Mix_AllocateChannels(-1);
  for (int ch = 0; ch < channels; ++ch)
    if (Mix_Playing(ch) && Mix_GetChunk(ch) == buffer->Chunk) Mix_HaltChannel(ch);
}

void TSdlSound::SetVolume(int effects, int music) {
  EffectsVolume = std::clamp(effects, 0, 100);
  MusicVolume = std::clamp(music, 0, 100);
  if (!DeviceOpen) return;
  // A chunk's volume counts while it plays, so the effects already sounding change too.
  for (auto& [handle, buffer] : Buffers)
    if (buffer.Chunk) Mix_VolumeChunk(buffer.Chunk, MixerVolume(EffectsVolume));
  Mix_VolumeMusic(MixerVolume(MusicVolume));
}

int TSdlSound::ChannelCount() const { return DeviceOpen ? Mix_AllocateChannels(-1) : 0; }

int TSdlSound::PlayingCopies(int handle) const {
  const TBuffer* buffer = Find(handle);
  if (!buffer) return 0;
  if (!buffer->Path.empty()) return MusicHandle == handle && Mix_PlayingMusic() ? 1 : 0;
  if (!buffer->Chunk) return 0;
  int copies = 0;
  const int channels = Mix_AllocateChannels(-1);
  for (int ch = 0; ch < channels; ++ch)
    if (Mix_Playing(ch) && Mix_GetChunk(ch) == buffer->Chunk) ++copies;
  return copies;
}

size_t TSdlSound::SampleBytes() const {
  size_t bytes = 0;
  for (const auto& [handle, buffer] : Buffers) bytes += buffer.Bytes;
  return bytes;
}
