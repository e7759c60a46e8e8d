// TWaveList: named sound entries (the twelve effects, or the music loops). An effect holds the bytes of
// its WAVE file until the sound output has made its playable buffer from them; a looping entry (a music
// loop, long and played one at a time) holds only the name of its file, which the output streams.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/interfaces.h"

// An effect is held whole, so a file larger than this is refused before it is read: 16 MiB is a minute
// and a half of CD-quality stereo (44.1 kHz, 16 bits, 2 channels: 176,400 bytes a second), some forty
// times the longest effect the game ships (the game-over sound, 2.5 s). Music loops are streamed and
// have no such limit.
inline constexpr size_t MaxEffectBytes = size_t{16} << 20;

struct TWaveItem {
  std::string Name;
  bool Looping = false;
  std::string Wave;  // the WAVE file's bytes, until a buffer is made from them
  std::string Path;  // a looping entry's file, read as it plays
  int Buffer = 0;    // handle of the sound output's buffer; 0 = none yet
};

class TWaveList {
public:
  TWaveList() = default;
  ~TWaveList();
  TWaveList(const TWaveList&) = delete;
  TWaveList& operator=(const TWaveList&) = delete;

  // The sound output that holds this list's buffers (set once by the game).
  void SetOutput(ISoundOutput* output) { Output = output; }

  TWaveItem& Add(const std::string& name, bool looping = false);
  int Count() const { return static_cast<int>(Items.size()); }
  TWaveItem& operator[](int i) { return *Items.at(static_cast<size_t>(i)); }
  TWaveItem* Find(const std::string& name);  // case-insensitive; nullptr when missing
  // Frees every buffer and entry.
  void Clear();

  // Loads a WAVE file into an entry; false with error set (and the entry unchanged) when it cannot be
  // read or is not a RIFF/WAVE file. A looping entry checks the file's head the same way but keeps
  // only its name.
  bool LoadFromFile(TWaveItem& item, const std::string& path, std::string& error);
  // Builds the playable buffer of an entry from its bytes, which it then lets go, or a stream of its
  // file; false with error set when the output refuses. An entry with nothing new keeps its buffer.
  bool Restore(TWaveItem& item, std::string& error);

  void Play(TWaveItem& item);
  void Stop(TWaveItem& item);

private:
  bool LoadStream(TWaveItem& item, const std::string& path, std::string& error);

  ISoundOutput* Output = nullptr;
  std::vector<std::unique_ptr<TWaveItem>> Items;
};

// True when data starts like a RIFF/WAVE file.
bool LooksLikeWave(const std::string& data);
// Of a file that looks like a WAVE file: empty when it holds a format and the start of its samples,
// otherwise what is wrong with it.
std::string WaveDamage(const std::string& data);
