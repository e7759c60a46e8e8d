// Entries, file loading and playback of a TWaveList.
#include "platform/wave_list.h"

#include <strings.h>

#include <cstdint>

#include "platform/files.h"

bool LooksLikeWave(const std::string& data) {
  return data.size() >= 12 && data.compare(0, 4, "RIFF") == 0 && data.compare(8, 4, "WAVE") == 0;
}

namespace {

uint32_t LittleEndian(const std::string& data, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(data[at + static_cast<size_t>(i)]);
  return v;
}

// The mixer converts up to eight channels; the silent output would take more, and the two must agree.
constexpr uint32_t MostChannels = 8;
// Sample rates a sound is made at. Far below them the conversion to the output's rate grows a small
// file beyond reason (a kilobyte at 1 Hz became 176 MB); far above them the mixer refuses the file.
constexpr uint32_t LowestRate = 1000, HighestRate = 768000;

// Where the first chunk of the given name starts, or npos; chunks are walked as the reader walks them.
size_t FindChunk(const std::string& data, const char* id) {
  size_t pos = 12;
  while (pos + 8 <= data.size()) {
    if (data.compare(pos, 4, id) == 0) return pos;
    const uint64_t length = LittleEndian(data, pos + 4, 4);
    pos += 8 + length + (length & 1);
  }
  return std::string::npos;
}

// Cuts the samples' claimed length to what the file holds: SDL's reader sets the claimed length aside
// before it reads, so a few bytes claiming 4 GB would have it ask for 4 GB.
void FitSamplesToFile(std::string& data) {
  const size_t pos = FindChunk(data, "data");
  if (pos == std::string::npos || pos + 8 > data.size()) return;
  const uint64_t held = data.size() - pos - 8;
  if (LittleEndian(data, pos + 4, 4) <= held) return;
  for (int i = 0; i < 4; ++i) data[pos + 4 + static_cast<size_t>(i)] = static_cast<char>((held >> (8 * i)) & 255);
}

} // namespace

std::string WaveDamage(const std::string& data) {
  bool format = false;
  size_t pos = 12;
  while (pos + 8 <= data.size()) {
    const std::string id = data.substr(pos, 4);
    const uint64_t length = LittleEndian(data, pos + 4, 4);
    if (id == "fmt ") {
      if (length < 16 || pos + 8 + length > data.size()) return "its format chunk is cut short";
      const uint32_t channels = LittleEndian(data, pos + 10, 2), rate = LittleEndian(data, pos + 12, 4);
      if (channels == 0 || rate == 0 || LittleEndian(data, pos + 20, 2) == 0) return "its format describes no sound";
      if (channels > MostChannels)
        return "it has " + std::to_string(channels) + " channels; the sound output mixes up to " +
               std::to_string(MostChannels);
      if (rate < LowestRate || rate > HighestRate)
        return "its sample rate of " + std::to_string(rate) + " Hz is outside " + std::to_string(LowestRate) + " to " +
               std::to_string(HighestRate) + " Hz";
      format = true;
    } else if (id == "data") {
      // Samples cut short still play as far as they go.
      return format ? "" : "its samples come before their format";
    }
    pos += 8 + length + (length & 1);
  }
  return format ? "it holds no samples" : "it has no format chunk";
}

TWaveList::~TWaveList() { Clear(); }

TWaveItem& TWaveList::Add(const std::string& name, bool looping) {
  Items.push_back(std::make_unique<TWaveItem>());
  Items.back()->Name = name;
  Items.back()->Looping = looping;
  return *Items.back();
}

TWaveItem* TWaveList::Find(const std::string& name) {
  for (auto& it : Items)
    if (::strcasecmp(it->Name.c_str(), name.c_str()) == 0) return it.get();
  return nullptr;
}

void TWaveList::Clear() {
  for (auto& it : Items)
    if (it->Buffer && Output) Output->FreeBuffer(it->Buffer);
  Items.clear();
}

bool TWaveList::LoadFromFile(TWaveItem& item, const std::string& path, std::string& error) {
  std::string data;
  if (!ReadWholeFile(path, data)) {
    error = "Cannot open file \"" + path + "\"";
    return false;
  }
  if (!LooksLikeWave(data)) {
    error = "\"" + path + "\" is not a WAVE file";
    return false;
  }
  if (const std::string damage = WaveDamage(data); !damage.empty()) {
    error = "\"" + path + "\" is a damaged WAVE file: " + damage;
    return false;
  }
  FitSamplesToFile(data);
  item.Wave = std::move(data);
  return true;
}

bool TWaveList::Restore(TWaveItem& item, std::string& error) {
  if (!Output) return true;
  if (item.Buffer) Output->FreeBuffer(item.Buffer);
  item.Buffer = 0;
  if (item.Wave.empty()) return true;
  item.Buffer = Output->CreateBuffer(item.Wave, error);
  return item.Buffer != 0;
}

void TWaveList::Play(TWaveItem& item) {
  if (Output && item.Buffer) Output->Play(item.Buffer, item.Looping);
}

void TWaveList::Stop(TWaveItem& item) {
  if (Output && item.Buffer) Output->Stop(item.Buffer);
}
