// Loading and storing TGameOptions through the configuration file, and the operations that derive
// values from the options: copying, applying a difficulty, raising the shape weights.
#include "config/game_options.h"

#include <algorithm>

#include "platform/ini_file.h"
#include "skins/skin_values.h"

namespace {

std::string UpperCase(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

bool IsTrue(const std::string& value) { return UpperCase(value) == "TRUE"; }
bool IsYes(const std::string& value) { return UpperCase(value) == "YES"; }

void SetNormalStyle(TGameOptions& options) {
  options.AdvancedBlocks = true;
  options.ColorRules = true;
  options.ShapeColors = false;
}

// The Vantor style deals the seven four-block shapes in fixed colours and never a special block.
void SetVantorStyle(TGameOptions& options) {
  options.SpecialBlockChance = SpecialBlockChanceOff;
  options.AdvancedBlocks = false;
  options.ColorRules = false;
  options.ShapeColors = true;
  options.ShapeCount = VantorShapeCount;
}

}  // namespace

void ApplyClassicStyle(TGameOptions& options) {
  options.Difficulty = 0;
  SetVantorStyle(options);
  options.ShapeWeights = VantorShapeWeights;
}

namespace {

const TShapeWeights& StyleShapeWeights(const TGameOptions& options) {
  return options.AdvancedBlocks ? BaseShapeWeights : VantorShapeWeights;
}

int32_t DrawTargetShape(int32_t difficulty, TRandom& random) {
  // Every writer keeps Difficulty within 0..3; the clamp only guards the table.
  int32_t index = std::clamp(difficulty, 1, 3);
  return 1 + random.RandomInt(TargetShapeCounts[index]);
}

} // namespace

int32_t DifficultyFromText(const std::string& text) {
  std::string upper = UpperCase(text);
  for (size_t i = 0; i < DifficultyNames.size(); ++i)
    if (upper == UpperCase(DifficultyNames[i])) return static_cast<int32_t>(i) + 1;
  return 0;
}

std::string LoadOptions(TGameOptions& options, const std::string& configPath, TRandom& random) {
  const TIniFile ini(configPath);
  std::string problem = ini.ReadProblem();
  // A name that is a path would reach files outside the skins' and sound sets' folders.
  const auto folderName = [&](const char* section, const char* key, const char* what) {
    const std::string name = ini.ReadString(section, key, "default");
    const std::string why = FolderNameProblem(name);
    if (why.empty()) return name;
    if (!problem.empty()) problem += "\n";
    problem += "\"" + configPath + "\": the " + what + " \"" + name.substr(0, 60) + "\" of " + key + " is not a folder name (" +
               why + "); the default one is used.";
    return std::string("default");
  };
  options.Skin = folderName("Display", "Skin", "skin");
  options.SoundSet = folderName("Sound", "SoundSet", "sound set");
  options.VSync = IsTrue(ini.ReadString("Advanced", "VSync", "True"));
  options.SystemMemory = IsTrue(ini.ReadString("Advanced", "SystemMemory", "True"));
  options.FullScreen = IsTrue(ini.ReadString("Advanced", "FullScreen", "True"));
  options.AllowSkinTransparency = IsTrue(ini.ReadString("Advanced", "AllowSkinTransparency", "True"));
  options.Difficulty = DifficultyFromText(ini.ReadString("GamePlay", "Difficulty", "Medium"));
  // A negative speed from a hand-edited file would leave pieces hanging or break the level display.
  options.StartingSpeed = std::max(0, ini.ReadInteger("GamePlay", "StartingSpeed", 0));
  ApplyDifficulty(options.Difficulty, options, random);
  options.PrefillPercent = ini.ReadInteger("GamePlay", "Prefill", 0);
  options.MusicOn = IsYes(ini.ReadString("Sound", "MusicOnAtStartup", "NO"));
  bool special = IsYes(ini.ReadString("GamePlay", "EnableSpecialBlocks", "NO"));
  options.SpecialBlockChance = special ? SpecialBlockChanceOn : SpecialBlockChanceOff;
  options.SoundOn = true;
  // Only the exact word selects the Vantor style; "vantor" is a Normal game.
  if (ini.ReadString("GamePlay", "GameStyle", "") == "Vantor")
    SetVantorStyle(options);
  else
    SetNormalStyle(options);
  // A loaded record starts every game from the base weights; the difficulty's bonus comes only when a
  // game steps up.
  options.ShapeWeights = StyleShapeWeights(options);
  return problem;
}

bool StoreOptions(TGameOptions& options, const TConfigChoices& choices, const std::string& configPath,
                  TRandom& random, std::string& error) {
  TIniFile ini(configPath);
  ini.BeginUpdate();
  if (choices.Colors) {
    options.Difficulty = DifficultyFromText(choices.DifficultyText);
    ini.WriteString("GamePlay", "GameStyle", "Normal");
    ini.WriteString("GamePlay", "Difficulty", choices.DifficultyText);
    SetNormalStyle(options);
    ApplyDifficulty(options.Difficulty, options, random);
  } else {
    // The file keeps its "Difficulty", so the next start runs at that level; until then it is 0.
    options.Difficulty = 0;
    ini.WriteString("GamePlay", "GameStyle", "Vantor");
    SetVantorStyle(options);
  }
  options.PrefillPercent = choices.PrefillPosition * 10;
  options.StartingSpeed = choices.StartSpeedPosition;
  // A typed name that is a path is refused: the skin stays as it was.
  const std::string skinProblem = FolderNameProblem(choices.SkinText);
  if (skinProblem.empty()) {
    options.Skin = choices.SkinText;
    ini.WriteString("Display", "Skin", options.Skin);
  }
  options.SpecialBlockChance = choices.SpecialBlocks ? SpecialBlockChanceOn : SpecialBlockChanceOff;
  ini.WriteString("GamePlay", "EnableSpecialBlocks", choices.SpecialBlocks ? "YES" : "NO");
  options.ShapeWeights = StyleShapeWeights(options);
  ini.WriteString("GamePlay", "Prefill", std::to_string(options.PrefillPercent));
  ini.WriteInteger("GamePlay", "StartingSpeed", choices.StartSpeedPosition);
  const std::string skinError = skinProblem.empty() ? std::string()
                                                     : "The skin \"" + choices.SkinText.substr(0, 60) +
                                                           "\" is not a folder name (" + skinProblem +
                                                           "); the skin stays \"" + options.Skin + "\".";
  // No path: the choices apply to this run only (a replay repeats a dialog without touching the file).
  if (configPath.empty() || ini.EndUpdate()) {
    error = skinError;
    return skinError.empty();
  }
  error = ini.LastError() + (skinError.empty() ? "" : "\n" + skinError);
  return false;
}

void CopyOptions(const TGameOptions& source, TGameOptions& dest, TRandom& random) {
  int32_t targetShape = dest.TargetShape;
  bool allowSkinTransparency = dest.AllowSkinTransparency;
  bool fullScreen = dest.FullScreen;
  dest = source;
  dest.TargetShape = targetShape;
  dest.AllowSkinTransparency = allowSkinTransparency;
  dest.FullScreen = fullScreen;
  if (dest.Difficulty > 0) dest.TargetShape = DrawTargetShape(dest.Difficulty, random);
}

void ApplyDifficulty(int32_t level, TGameOptions& options, TRandom& random) {
  options.Difficulty = level;
  options.ColorCount = 3;
  options.NextPieceColored = true;
  if (options.Difficulty < 1 || options.Difficulty > 3) options.Difficulty = 2;
  const TDifficultyValues& values = DifficultyTable[options.Difficulty];
  options.ShapeCount = values.ShapeCount;
  options.GroupSize = values.GroupSize;
  options.MaxSaves = values.MaxSaves;
  if (options.Difficulty > 1) AddShapeWeight(values.ShapeWeightBonus, options);
  options.TargetShape = DrawTargetShape(options.Difficulty, random);
}

void AddShapeWeight(int32_t amount, TGameOptions& options) {
  if (!options.AdvancedBlocks) return;
  for (int shape = 1; shape <= ShapeTotal; ++shape) options.ShapeWeights[shape] += amount;
}
