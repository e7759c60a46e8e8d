// A strict reader of 16-bit PCM WAVE (RIFF) files for the content tests: walks the chunks, checks the
// format and returns the samples scaled to -1..1.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Decodes a WAVE file already in memory in one forward pass: ReadPcmWave checks the outer header,
// steps from chunk to chunk, takes the format from "fmt " and returns once the first "data" chunk
// is converted. WaveLe reads the numeric fields. Failure shows only in Error, so callers test it
// first; Channels and SampleRate may already be set when it is not empty.
struct TWaveData {
  std::string Error;  // empty when the file is a valid 16-bit PCM WAVE file
  int Channels = 0;
  int SampleRate = 0;
  std::vector<double> Samples;  // interleaved
  size_t Frames() const { return Channels > 0 ? Samples.size() / static_cast<size_t>(Channels) : 0; }
  double Seconds() const { return SampleRate > 0 ? static_cast<double>(Frames()) / SampleRate : 0.0; }
};

// Little-endian, so it starts at the last byte: 44 AC (hex) becomes 0xAC44, or 44100. Four bytes
// is the most that fits.
inline uint32_t WaveLe(const unsigned char* p, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

inline TWaveData ReadPcmWave(const unsigned char* data, size_t size) {
  TWaveData wave;
  if (size < 12 || std::string(reinterpret_cast<const char*>(data), 4) != "RIFF" ||
      std::string(reinterpret_cast<const char*>(data + 8), 4) != "WAVE") {
    wave.Error = "no RIFF/WAVE header";
    return wave;
  }
  // The stored size leaves out the first 8 bytes, so a 44-byte file must say 36.
  if (WaveLe(data + 4, 4) + 8 != size) {
    wave.Error = "RIFF size does not match the file";
    return wave;
  }
  bool haveFormat = false;
  for (size_t at = 12; at + 8 <= size;) {
    const std::string id(reinterpret_cast<const char*>(data + at), 4);
    const size_t length = WaveLe(data + at + 4, 4);
    const unsigned char* body = data + at + 8;
    if (at + 8 + length > size) {
      wave.Error = "chunk " + id + " runs past the end";
      return wave;
    }
    if (id == "fmt ") {
      if (length < 16 || WaveLe(body, 2) != 1 || WaveLe(body + 14, 2) != 16) {
        wave.Error = "not 16-bit PCM";
        return wave;
      }
      wave.Channels = static_cast<int>(WaveLe(body + 2, 2));
      wave.SampleRate = static_cast<int>(WaveLe(body + 4, 4));
      if (WaveLe(body + 12, 2) != static_cast<uint32_t>(wave.Channels * 2) ||
          WaveLe(body + 8, 4) != static_cast<uint32_t>(wave.SampleRate * wave.Channels * 2)) {
        wave.Error = "inconsistent block align or byte rate";
        return wave;
      }
      haveFormat = true;
    } else if (id == "data") {
      if (!haveFormat || length % static_cast<size_t>(wave.Channels * 2) != 0) {
        wave.Error = "data before fmt, or a partial frame";
        return wave;
      }
      wave.Samples.reserve(length / 2);
      // The int16_t cast restores the sign: FF FF reads as 65535, becomes -1, and is stored as
      // -1/32768.
      for (size_t i = 0; i < length; i += 2)
        wave.Samples.push_back(static_cast<int16_t>(WaveLe(body + i, 2)) / 32768.0);
      return wave;
    }
    // Chunks start on even offsets, so an odd body has a pad byte its length omits: length 5
    // advances 14.
    at += 8 + length + (length & 1);
  }
  wave.Error = "no data chunk";
  return wave;
}
