// libFuzzer target for the configuration file: any bytes must load into a usable options record, and a
// confirmed dialog must change only the keys it owns: every other key reads back as before, and its own
// keys read back as the dialog chose them.
// Run: scripts/fuzz.sh, or fuzz_config -max_total_time=120 <scratch corpus folder> tools/fuzz/seeds/config
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>

#include "config/game_options.h"
#include "platform/files.h"
#include "platform/ini_file.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

std::string ConfigPath;

void CheckUsable(const TGameOptions& o) {
  Check(o.ColorRules == o.AdvancedBlocks && o.ShapeColors != o.AdvancedBlocks);
  Check(o.Difficulty >= 1 && o.Difficulty <= 3);
  Check(o.StartingSpeed >= 0 && o.SoundOn);
  Check(o.ShapeCount >= VantorShapeCount && o.ShapeCount <= ShapeTotal);
  Check(o.ShapeWeights == (o.AdvancedBlocks ? BaseShapeWeights : VantorShapeWeights));
  Check(o.TargetShape >= 1 && o.TargetShape <= 2);
}

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

// Section and key names as a reader of the text sees them, without SimpleIni: the oracle's own scan.
std::set<std::pair<std::string, std::string>> NamesIn(const std::string& text) {
  std::set<std::pair<std::string, std::string>> names;
  std::string section;
  size_t pos = 0;
  while (pos < text.size() && names.size() < 40) {
    size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string::npos) end = text.size();
    const std::string line = Trim(text.substr(pos, end - pos));
    pos = end + 1;
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line[0] == '[') {
      const size_t close = line.find(']');
      section = close == std::string::npos ? std::string() : Trim(line.substr(1, close - 1));
      continue;
    }
    // A name with a NUL byte cannot be asked for: the reader's C string would stop at it.
    const size_t eq = line.find('=');
    const std::string key = eq == std::string::npos ? std::string() : Trim(line.substr(0, eq));
    if (!key.empty() && !section.empty() && (section + key).find('\0') == std::string::npos)
      names.insert({section, key});
  }
  return names;
}

// The keys a confirmed dialog writes.
bool WrittenByDialog(const std::string& section, const std::string& key) {
  const std::string s = Lower(section), k = Lower(key);
  if (s == "display") return k == "skin";
  if (s != "gameplay") return false;
  return k == "gamestyle" || k == "difficulty" || k == "enablespecialblocks" || k == "prefill" ||
         k == "startingspeed";
}

const char* const DifficultyTexts[] = {"Easy", "medium", "HARD", "Impossible", ""};
const char* const SkinTexts[] = {"Default", "HighContrast", "my skin", "=odd;name", "[x]"};

TConfigChoices ChoicesFrom(const uint8_t* data, size_t size) {
  uint8_t b[4] = {0, 0, 0, 0};
  for (size_t i = 0; i < 4 && i < size; ++i) b[i] = data[size - 1 - i];
  TConfigChoices c;
  c.Colors = b[0] & 1;
  c.SpecialBlocks = b[0] & 2;
  c.DifficultyText = DifficultyTexts[(b[0] >> 2) % 5];
  c.PrefillPosition = b[1] % 9;
  c.StartSpeedPosition = b[2] % 11;
  c.SkinText = SkinTexts[b[3] % 5];
  return c;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char folder[] = "/tmp/fuzz_config-XXXXXX";
  Check(::mkdtemp(folder) != nullptr);
  ConfigPath = std::string(folder) + "/glintfall.ini";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  Check(WriteFileAtomic(ConfigPath, text, error));

  TRandom random(7);
  TGameOptions loaded;
  LoadOptions(loaded, ConfigPath, random);
  CheckUsable(loaded);

  // What every key the dialog does not own reads before the dialog writes.
  const TIniFile ini(ConfigPath);
  std::set<std::pair<std::string, std::string>> keep = NamesIn(text);
  for (const char* key : {"VSync", "SystemMemory", "FullScreen", "AllowSkinTransparency"})
    keep.insert({"Advanced", key});
  keep.insert({"Sound", "SoundSet"});
  keep.insert({"Sound", "MusicOnAtStartup"});
  std::set<std::pair<std::pair<std::string, std::string>, std::string>> before;
  for (const auto& [section, key] : keep)
    if (!WrittenByDialog(section, key)) before.insert({{section, key}, ini.ReadString(section, key, "\x01missing")});

  const TConfigChoices choices = ChoicesFrom(data, size);
  TGameOptions stored = loaded;
  Check(StoreOptions(stored, choices, ConfigPath, random, error));
  for (const auto& [name, value] : before) Check(ini.ReadString(name.first, name.second, "\x01missing") == value);

  TGameOptions reloaded;
  LoadOptions(reloaded, ConfigPath, random);
  CheckUsable(reloaded);
  Check(reloaded.Skin == choices.SkinText);
  Check(reloaded.AdvancedBlocks == choices.Colors);
  Check(reloaded.PrefillPercent == choices.PrefillPosition * 10);
  Check(reloaded.StartingSpeed == choices.StartSpeedPosition);
  const bool special = choices.SpecialBlocks && choices.Colors;
  Check(reloaded.SpecialBlockChance == (special ? SpecialBlockChanceOn : SpecialBlockChanceOff));
  if (choices.Colors) {
    const int32_t level = DifficultyFromText(choices.DifficultyText);
    Check(reloaded.Difficulty == (level == 0 ? 2 : level));
  } else {
    Check(reloaded.Difficulty == loaded.Difficulty);
  }
  Check(reloaded.SoundSet == loaded.SoundSet && reloaded.VSync == loaded.VSync && reloaded.MusicOn == loaded.MusicOn);
  return 0;
}
