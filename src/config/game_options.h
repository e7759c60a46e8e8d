// TGameOptions, the record of every rule switch and preference, its constant tables, and the operations
// that load it from the configuration file, store the dialog's choices into it, copy it and derive values.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "platform/config_dialog.h"
#include "platform/random.h"

inline constexpr int ShapeTotal = 19;
// Shape weights are indexed by shape number 1..19; entry 0 is unused and stays 0.
using TShapeWeights = std::array<int32_t, ShapeTotal + 1>;

struct TGameOptions {
  bool ColorRules = false;
  bool ShapeColors = false;
  bool AdvancedBlocks = false;
  int32_t PrefillPercent = 0;
  int32_t ShapeCount = 0;
  int32_t TargetShape = 0;
  int32_t ColorCount = 0;
  int32_t StartingSpeed = 0;
  int32_t Difficulty = 0;
  std::string Skin;
  std::string SoundSet;
  int32_t GroupSize = 0;
  bool MusicOn = false;
  bool SoundOn = false;
  double SpecialBlockChance = 0;
  int32_t MaxSaves = 0;
  bool NextPieceColored = false;
  bool VSync = false;
  bool SystemMemory = false;
  bool AllowSkinTransparency = false;
  TShapeWeights ShapeWeights{};
  bool FullScreen = false;

  bool operator==(const TGameOptions&) const = default;
};

inline constexpr TShapeWeights BaseShapeWeights = {
    0, 150, 150, 150, 150, 150, 150, 150, 8, 8, 8, 8, 8, 3, 3, 3, 1, 1, 1, 1};
inline constexpr TShapeWeights VantorShapeWeights = {
    0, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// Number of target shapes of each difficulty, indexed by difficulty 1..3.
inline constexpr std::array<int32_t, 4> TargetShapeCounts = {0, 2, 2, 2};

struct TDifficultyValues {
  int32_t ShapeCount;
  int32_t GroupSize;
  int32_t MaxSaves;
  int32_t ShapeWeightBonus; // added to every shape weight when the difficulty is applied
};
// Indexed by difficulty 1..3 (Easy, Medium, Hard).
inline constexpr std::array<TDifficultyValues, 4> DifficultyTable = {{
    {0, 0, 0, 0},
    {10, 6, 10, 0},
    {15, 8, 8, 10},
    {19, 10, 6, 20},
}};

// The difficulty words, as the dialog lists them and the file stores them.
inline constexpr std::array<const char*, 3> DifficultyNames = {"Easy", "Medium", "Hard"};

inline constexpr double SpecialBlockChanceOn = 0.05;
inline constexpr double SpecialBlockChanceOff = -0.1;
inline constexpr int32_t VantorShapeCount = 7;

// 1 + the position of text among DifficultyNames, compared without regard to case; 0 when not there.
int32_t DifficultyFromText(const std::string& text);

// Fills options from the configuration file at configPath; a missing file, section or key gives the
// defaults, and the file is never created. Draws one random number (the target shape). Returns what was
// wrong, naming the file (empty when nothing): a file that could not be read, a skin or sound-set name
// that is not a folder name (the default one is used instead).
std::string LoadOptions(TGameOptions& options, const std::string& configPath, TRandom& random);

// Applies the dialog's choices to options and writes the chosen keys to the file at configPath in one
// atomic replacement. Options always take the choices, so the running program uses them; false means
// the file kept its old contents, and error then names the file and the reason. An empty configPath
// writes nothing. A skin name that is not a folder name is not taken (the skin stays, false and error).
bool StoreOptions(TGameOptions& options, const TConfigChoices& choices, const std::string& configPath,
                  TRandom& random, std::string& error);

// Copies every field but TargetShape, AllowSkinTransparency and FullScreen, then draws dest's target
// shape when its difficulty is above 0.
void CopyOptions(const TGameOptions& source, TGameOptions& dest, TRandom& random);

// The classic style chosen by a program rather than the dialog (a headless or computer game): the
// seven four-block shapes in fixed colours, their weights, no colour rules and no special block.
void ApplyClassicStyle(TGameOptions& options);

// Sets the difficulty (outside 1..3 it becomes 2) and everything that follows from it.
void ApplyDifficulty(int32_t level, TGameOptions& options, TRandom& random);

// Raises all 19 shape weights by amount, only in the Normal style (AdvancedBlocks).
void AddShapeWeight(int32_t amount, TGameOptions& options);
