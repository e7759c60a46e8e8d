// TSdlSound: the sound output on SDL2_mixer. Every buffer is a mixer chunk; one-shot plays take any
// free channel and the channels grow when all are busy, so overlapping copies have no fixed limit.
// Without a usable audio device the output runs silent and the game never notices.
#pragma once
#include <map>
#include <string>

#include "platform/interfaces.h"

struct Mix_Chunk;

class TSdlSound : public ISoundOutput {
public:
  // Opens the audio device apart from video; when that fails the output stays silent.
  TSdlSound();
  ~TSdlSound() override;
  TSdlSound(const TSdlSound&) = delete;
  TSdlSound& operator=(const TSdlSound&) = delete;

  // Sound lists restoring an entry: a handle above 0, or 0 when the bytes are not a playable WAVE.
  int CreateBuffer(const std::string& wave, std::string& error) override;
  // Sound lists clearing an entry.
  void FreeBuffer(int handle) override;
  // PlaySound and StartMusic: one-shot on a free channel, or a loop restarted from its beginning.
  void Play(int handle, bool looping) override;
  // StopMusic and the sound lists: halts every channel playing the buffer.
  void Stop(int handle) override;

  // True when a device is open and sounds really reach it.
  bool Audible() const { return DeviceOpen; }
  // Channels the mixer has now (it grows while effects overlap).
  int ChannelCount() const;
  // Channels playing the buffer now.
  int PlayingCopies(int handle) const;

private:
  Mix_Chunk* ChunkOf(int handle) const;
  void PlayOnFreeChannel(Mix_Chunk* chunk, int loops);

  bool AudioSubsystem = false;
  bool DeviceOpen = false;
  int NextHandle = 1;
  std::map<int, Mix_Chunk*> Buffers;  // a null chunk stands for a buffer of the silent output
};
