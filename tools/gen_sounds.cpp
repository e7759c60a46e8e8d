// The sound content generator: synthesises the twelve effects of the "default" sound set, their
// built-in copies linked into the program, and the music loops.
// Usage: gen_sounds <game_out_dir> <generated_cpp_path>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "sounds/builtin_source.h"
#include "sounds/effects.h"
#include "sounds/songs.h"
#include "sounds/wave_file.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: gen_sounds <game_out_dir> <generated_cpp_path>\n");
    return 2;
  }
  const std::filesystem::path game = std::filesystem::absolute(argv[1]);
  const std::filesystem::path source = std::filesystem::absolute(argv[2]);
  const std::filesystem::path builtin = source.parent_path() / "builtin_sounds";

  std::vector<TBuiltinEntry> entries;
  for (const std::string& name : EffectNames()) {
    const std::vector<uint8_t> wave = EncodeWave(MakeEffect(name));
    WriteFileOrDie((game / "Sounds" / "default" / (name + ".wav")).string(), wave);
    const std::string copy = (builtin / (name + ".wav")).string();
    WriteFileOrDie(copy, wave);
    entries.push_back({name, copy});
  }
  // Always rewritten, so the object that pulls the WAVE files in is rebuilt whenever they change.
  WriteTextOrDie(source.string(), BuiltinSoundSource(entries));

  const std::vector<TPcmSound> loops = MakeMusicLoops();
  for (size_t i = 0; i < loops.size(); ++i)
    WriteFileOrDie((game / "Music" / ("loop" + std::to_string(i + 1) + ".wav")).string(), EncodeWave(loops[i]));
  return 0;
}
