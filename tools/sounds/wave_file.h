// 16-bit PCM WAVE (RIFF) encoding of the generated sounds, and writing files.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "sounds/synth.h"

struct TPcmSound {
  int SampleRate = 44100;
  int Channels = 1;
  TSamples Samples;  // interleaved frames, -1 .. 1
};

// The complete file image: RIFF header, "fmt " chunk (PCM, 16 bits) and "data" chunk.
std::vector<uint8_t> EncodeWave(const TPcmSound& sound);
// Writes bytes to path, creating its folders; exits the program with a message on failure.
void WriteFileOrDie(const std::string& path, const std::vector<uint8_t>& bytes);
void WriteTextOrDie(const std::string& path, const std::string& text);
