// TWaveList: named sound entries (the twelve effects, or the music loops), each holding the bytes of a
// WAVE file and, once restored, a playable buffer of the sound output.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/interfaces.h"

struct TWaveItem {
  std::string Name;
  bool Looping = false;
  std::string Wave;  // the WAVE file's bytes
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
  // read or is not a RIFF/WAVE file.
  bool LoadFromFile(TWaveItem& item, const std::string& path, std::string& error);
  // Builds the playable buffer of an entry from its bytes; false with error set when the output refuses.
  bool Restore(TWaveItem& item, std::string& error);

  void Play(TWaveItem& item);
  void Stop(TWaveItem& item);

private:
  ISoundOutput* Output = nullptr;
  std::vector<std::unique_ptr<TWaveItem>> Items;
};

// True when data starts like a RIFF/WAVE file.
bool LooksLikeWave(const std::string& data);
// Of a file that looks like a WAVE file: empty when it holds a format and the start of its samples,
// otherwise what is wrong with it.
std::string WaveDamage(const std::string& data);
