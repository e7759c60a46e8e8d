// The book-keeping every rule shares: the score and its pops, the named bonuses paid by the tally, the
// speed level with its multiplier, the saves, and the queue of forced pieces.
#include <algorithm>
#include <charconv>
#include <string>

#include "app/game.h"
#include "effects/bitmap_text.h"
#include "effects/message_sprites.h"
#include "playfield/game_contents.h"
#include "platform/numbers.h"

namespace {

constexpr int PopLifetime = 360;
// Points above this pop up where they were earned; smaller amounts are credited silently.
constexpr int PopThreshold = 1000;

// The decimal number written as the integer part, a point and the digits of speedLevel, read without
// any locale.
double JoinedDecimal(int integerPart, int speedLevel) {
  const std::string text = std::to_string(integerPart) + "." + std::to_string(speedLevel);
  // Correctly rounded on every library (the score depends on it, so it must be the same everywhere).
  double value = 0;
  ReadDecimal(text, value);
  return value;
}

bool AnySlot(const std::array<int32_t, 10>& saves, bool filled) {
  return std::any_of(saves.begin(), saves.end(), [filled](int32_t s) { return (s != 0) == filled; });
}

} // namespace

double TGame::LevelFactorFor(int speedLevel) { return JoinedDecimal(1, std::max(0, speedLevel)); }

double TGame::SpeedStepLevelFactor(int speedLevel) {
  const int level = std::max(0, speedLevel);
  return JoinedDecimal(level / 10 + 1, level);
}

void TGame::AddScore(int points, int col, int row, bool deferred) {
  if (points > PopThreshold) {
    const int x = WellRect.Left + col * TGameContents::CellSize;
    const int y = WellRect.Top + row * TGameContents::CellSize;
    if (ChainLevel > 1)
      NewScoreSprite(DXSpriteEngine, points, ChainLevel, x, y, PopLifetime, Image("texton"));
    else if (deferred)
      PendingScores.push_back({col, row, points});
    else
      NewScoreSprite(DXSpriteEngine, points, x, y, PopLifetime, Image("texton"));
  }
  Score += points * std::max(ChainLevel, 1);
}

void TGame::AddBonus(const std::string& name, int value) {
  bool found = false;
  for (TBonus& b : Bonuses)
    if (b.Name == name && b.Value == value) {
      ++b.Count;
      found = true;
    }
  if (!found) Bonuses.push_back({name, value, 1});
  const int x = RoundEven(WellRect.Left + (WellRect.Right - WellRect.Left) / 2.0);
  NewFadeMessage(DXSpriteEngine, name, 300, x, 40, AlignCenter, Image("texton"));
}

void TGame::SpeedUp() {
  // Compared with the starting speed this game began with, not with what the dialog holds now.
  if (TotalLines / 10 <= GameStartingSpeed) return;
  ChangeMusic();
  PlaySound("speedup");
  ++SpeedLevel;
  LevelFactor = SpeedStepLevelFactor(SpeedLevel);
}

void TGame::SpeedDown() {
  PlaySound("speeddown");
  SpeedLevel = std::max(0, SpeedLevel - 1);
  LevelFactor = SpeedStepLevelFactor(SpeedLevel);
}

void TGame::AddSave() {
  if (CurrentOptions.SpecialBlockChance <= 0 || SaveCount >= CurrentOptions.MaxSaves) return;
  int slot = Random.RandomInt(static_cast<int>(Saves.size()));
  // Redraw only while an empty slot exists to be found.
  while (Saves[static_cast<size_t>(slot)] != 0 && AnySlot(Saves, false))
    slot = Random.RandomInt(static_cast<int>(Saves.size()));
  Saves[static_cast<size_t>(slot)] = 4 - CurrentOptions.Difficulty;
  ++SaveCount;
  PlaySound("addsave");
}

void TGame::UseSave() {
  // The game-over sequence empties the slots but keeps the count: with nothing to spend, nothing happens.
  const bool none = CurrentOptions.SpecialBlockChance <= 0 || SaveCount <= 0 || !AnySlot(Saves, true);
  // A press that does nothing in play is told why, so that the key does not seem broken.
  if (none && (GameState == TGameState::PieceInPlay || GameState == TGameState::Resolving)) SmallMessage("No save");
  if (none || TopRow >= 23) return;
  int slot = Random.RandomInt(static_cast<int>(Saves.size()));
  while (Saves[static_cast<size_t>(slot)] == 0) slot = Random.RandomInt(static_cast<int>(Saves.size()));
  Saves[static_cast<size_t>(slot)] = 0;
  --SaveCount;
  if (Playfield) Playfield->RemoveRow(TopRow);
  PlaySound("blast");
  ++TopRow;
}

void TGame::QueuePieces(int count, uint8_t kind) {
  for (int i = 0; i < count; ++i) PieceQueue.push_back(kind);
}
