// Entries, file loading and playback of a TWaveList.
#include "platform/wave_list.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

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

// The chunk walk up to the samples, over any source: read(at, count) gives count bytes from at, and the
// walk never asks for bytes beyond size.
template <class TRead>
std::string DamageOf(uint64_t size, TRead read) {
  bool format = false;
  uint64_t pos = 12;
  while (pos + 8 <= size) {
    const std::string head = read(pos, 8);
    const std::string id = head.substr(0, 4);
    const uint64_t length = LittleEndian(head, 4, 4);
    if (id == "fmt ") {
      if (length < 16 || pos + 8 + length > size) return "its format chunk is cut short";
      const std::string fmt = read(pos + 8, 16);
      const uint32_t channels = LittleEndian(fmt, 2, 2), rate = LittleEndian(fmt, 4, 4);
      if (channels == 0 || rate == 0 || LittleEndian(fmt, 12, 2) == 0) return "its format describes no sound";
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

// A file read piece by piece, so that checking a long music loop never holds all of it. Only a regular
// file is taken, opened without blocking: a pipe in a loop's place would hold start-up in open().
class TWaveFile {
public:
  explicit TWaveFile(const std::string& path) {
    Fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (Fd < 0) {
      Problem = std::strerror(errno);
      return;
    }
    struct stat st {};
    if (::fstat(Fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      // Said as a whole-file read says it, so an effect and a loop of the same file get one message.
      Problem = S_ISDIR(st.st_mode) ? "it is a folder, not a file" : "it is not a regular file (a device, a pipe or a socket)";
      ::close(Fd);
      Fd = -1;
      return;
    }
    Size = static_cast<uint64_t>(st.st_size);
  }
  ~TWaveFile() {
    if (Fd >= 0) ::close(Fd);
  }
  TWaveFile(const TWaveFile&) = delete;
  TWaveFile& operator=(const TWaveFile&) = delete;
  bool IsOpen() const { return Fd >= 0; }
  uint64_t FileSize() const { return Size; }
  // A read that comes up short (the file shrank, or the disk failed) gives zeros and marks the file.
  std::string Read(uint64_t at, size_t count) {
    std::string bytes(count, '\0');
    size_t got = 0;
    while (got < count) {
      const ssize_t n = ::pread(Fd, bytes.data() + got, count - got, static_cast<off_t>(at + got));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    if (got != count) Failed = true;
    return bytes;
  }
  bool Failed = false;
  std::string Problem;  // why it could not be opened

private:
  int Fd = -1;
  uint64_t Size = 0;
};

} // namespace

std::string WaveDamage(const std::string& data) {
  return DamageOf(data.size(), [&](uint64_t at, size_t count) { return data.substr(static_cast<size_t>(at), count); });
}

// Outputs without volumes of their own play everything at full volume.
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
  if (item.Looping) return LoadStream(item, path, error);
  std::string data, why;
  if (!ReadWholeFile(path, data, why, MaxEffectBytes)) {
    if (why.starts_with("it is larger than"))
      why = "it is larger than any sound effect (" + std::to_string(MaxEffectBytes >> 20) + " MiB)";
    error = "Cannot open file \"" + path + "\": " + why;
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

bool TWaveList::LoadStream(TWaveItem& item, const std::string& path, std::string& error) {
  const std::string resolved = ResolvePath(path);
  TWaveFile file(resolved);
  if (!file.IsOpen()) {
    error = "Cannot open file \"" + path + "\": " + file.Problem;
    return false;
  }
  if (file.FileSize() < 12 || !LooksLikeWave(file.Read(0, 12))) {
    error = "\"" + path + "\" is not a WAVE file";
    return false;
  }
  const std::string damage = DamageOf(file.FileSize(), [&](uint64_t at, size_t count) { return file.Read(at, count); });
  if (file.Failed) {
    error = "Cannot read file \"" + path + "\"";
    return false;
  }
  if (!damage.empty()) {
    error = "\"" + path + "\" is a damaged WAVE file: " + damage;
    return false;
  }
  std::string().swap(item.Wave);
  item.Path = resolved;
  return true;
}

bool TWaveList::Restore(TWaveItem& item, std::string& error) {
  if (!Output) return true;
  if (item.Wave.empty() && item.Path.empty()) return true;
  if (item.Buffer) Output->FreeBuffer(item.Buffer);
  item.Buffer = 0;
  if (!item.Wave.empty()) {
    item.Buffer = Output->CreateBuffer(item.Wave, error);
    // The output holds the sound now, in its own format; a second copy of the file would only cost memory.
    if (item.Buffer) std::string().swap(item.Wave);
  } else {
    item.Buffer = Output->CreateStream(item.Path, error);
  }
  return item.Buffer != 0;
}

void TWaveList::Play(TWaveItem& item) {
  if (Output && item.Buffer) Output->Play(item.Buffer, item.Looping);
}

void TWaveList::Stop(TWaveItem& item) {
  if (Output && item.Buffer) Output->Stop(item.Buffer);
}
