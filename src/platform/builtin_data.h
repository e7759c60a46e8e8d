// Files carried inside the program: the built-in images and sound effects, made by the content
// generators in tools/ at build time and linked in, so the game looks and sounds complete even
// when its data folders are missing.
#pragma once
#include <cstddef>
#include <string>

struct TBuiltinFile {
  const char* Name;           // e.g. "smoke1" or "blast" (no extension)
  const unsigned char* Data;  // the file's bytes (BMP or WAVE)
  size_t Size;
};

// Built-in images: the 23 skinnable images of the Default look, the ten effect images and "icon".
const TBuiltinFile* FindBuiltinImage(const std::string& name);
// Built-in sound effects, by effect name.
const TBuiltinFile* FindBuiltinSound(const std::string& name);
