// TSdlSound: the sound output on SDL2_mixer. An effect is a mixer chunk whose samples are decoded once
// into the mixer's format and held in a block of exactly their size; one-shot plays take any free
// channel and the channels grow when all are busy, so overlapping copies have no fixed limit. A music
// loop is the mixer's one music stream, opened from its file when it starts and closed when it stops,
// so only the playing loop is open and none is ever decoded whole.
// Without a usable audio device the output runs silent and the game never notices.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "platform/interfaces.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

class TSdlSound : public ISoundOutput {
public:
  // Opens the audio device apart from video; when that fails the output stays silent.
  TSdlSound();
  ~TSdlSound() override;
  TSdlSound(const TSdlSound&) = delete;
  TSdlSound& operator=(const TSdlSound&) = delete;

  // Sound lists restoring an entry: a handle above 0, or 0 when the bytes are not a playable WAVE.
  int CreateBuffer(const std::string& wave, std::string& error) override;
  // Music lists restoring an entry: a handle above 0, or 0 when the file cannot be played.
  int CreateStream(const std::string& path, std::string& error) override;
  // Sound lists clearing an entry.
  void FreeBuffer(int handle) override;
  // PlaySound and StartMusic: one-shot on a free channel, or a loop restarted from its beginning.
  void Play(int handle, bool looping) override;
  // StopMusic and the sound lists: halts every channel playing the buffer.
  void Stop(int handle) override;

  // Start-up and the controls dialog: effects and music volume in percent.
  void SetVolume(int effects, int music) override;
  int EffectsPercent() const { return EffectsVolume; }
  int MusicPercent() const { return MusicVolume; }

  // True when a device is open and sounds really reach it.
  bool Audible() const { return DeviceOpen; }
  // Channels the mixer has now (it grows while effects overlap).
  int ChannelCount() const;
  // Channels playing the buffer now (for a stream: 1 while it plays).
  int PlayingCopies(int handle) const;
  // Bytes of samples the output holds in its buffers; a stream adds nothing, playing or not.
  size_t SampleBytes() const;

private:
  struct TBuffer {
    Mix_Chunk* Chunk = nullptr;  // null for a stream, and for any buffer of the silent output
    uint8_t* Samples = nullptr;  // the chunk's samples, owned here
    size_t Bytes = 0;
    std::string Path;            // a stream's file
  };
  const TBuffer* Find(int handle) const;
  Mix_Chunk* ChunkOf(int handle) const;
  void PlayOnFreeChannel(Mix_Chunk* chunk, int loops);
  void CloseMusic();

  bool AudioSubsystem = false;
  bool DeviceOpen = false;
  int NextHandle = 1;
  std::map<int, TBuffer> Buffers;
  Mix_Music* Music = nullptr;  // the open stream ...
  int MusicHandle = 0;         // ... and whose it is
  int EffectsVolume = 100, MusicVolume = 100;
};
