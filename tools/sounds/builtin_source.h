// The C++ source that links the built-in sound effects into the program: each WAVE file is pulled
// into .rodata with .incbin between a start and an end label, and FindBuiltinSound looks them up.
#pragma once
#include <string>
#include <vector>

struct TBuiltinEntry {
  std::string Name;      // effect name, e.g. "blast"
  std::string WavePath;  // absolute path of its WAVE file in the build tree
};

std::string BuiltinSoundSource(const std::vector<TBuiltinEntry>& entries);
