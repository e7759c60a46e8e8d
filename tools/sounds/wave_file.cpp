// 16-bit PCM WAVE (RIFF) encoding of the generated sounds, and writing files.
#include "sounds/wave_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// Turns floating-point samples into a WAVE file image in memory and puts byte buffers on disk.
// EncodeWave appends header fields and samples in file order through the Put helpers, which emit
// the low byte first whatever the host's byte order. Encoding never touches the disk; the write
// functions take finished bytes.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void PutU16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutTag(std::vector<uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

// Clamping comes first so the cast cannot overflow on loud input: 1.7 gives 32767. Scaling is
// symmetric, so -1.0 gives -32767 and -32768 is never produced.
int16_t ToPcm16(double s) {
  const double v = std::nearbyint(std::clamp(s, -1.0, 1.0) * 32767.0);
  return static_cast<int16_t>(v);
}

}  // namespace

std::vector<uint8_t> EncodeWave(const TPcmSound& sound) {
  const uint32_t dataBytes = static_cast<uint32_t>(sound.Samples.size() * 2);
  const uint16_t blockAlign = static_cast<uint16_t>(sound.Channels * 2);
  std::vector<uint8_t> out;
  out.reserve(44 + dataBytes);
  PutTag(out, "RIFF");
  // The RIFF size leaves out its own 8-byte tag and size: 4 for "WAVE", 24 for the "fmt " chunk, 8
  // for the "data" header.
  PutU32(out, 36 + dataBytes);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  PutU32(out, 16);
  PutU16(out, 1);  // PCM
  PutU16(out, static_cast<uint16_t>(sound.Channels));
  PutU32(out, static_cast<uint32_t>(sound.SampleRate));
  // Bytes per second: 44100 Hz mono gives 88200.
  PutU32(out, static_cast<uint32_t>(sound.SampleRate) * blockAlign);
  PutU16(out, blockAlign);
  PutU16(out, 16);
  PutTag(out, "data");
  PutU32(out, dataBytes);
  for (double s : sound.Samples) PutU16(out, static_cast<uint16_t>(ToPcm16(s)));
  return out;
}

void WriteFileOrDie(const std::string& path, const std::vector<uint8_t>& bytes) {
  const std::filesystem::path p(path);
  std::error_code ec;
  // The error code overload keeps this from throwing; a folder that could not be made shows up as
  // a failed open below.
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
  std::ofstream file(p, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!file) {
    std::fprintf(stderr, "gen_sounds: cannot write %s\n", path.c_str());
    std::exit(1);
  }
}

void WriteTextOrDie(const std::string& path, const std::string& text) {
  WriteFileOrDie(path, std::vector<uint8_t>(text.begin(), text.end()));
}
