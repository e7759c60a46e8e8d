// The board check after a landing or a blast: colour groups, then rows; chain reactions with their
// messages and saves; the explosion of the marked cells with its score pops; and the combo count.
#include <algorithm>

#include "app/game.h"
#include "config/game_options.h"
#include "effects/bitmap_text.h"
#include "effects/message_sprites.h"
#include "platform/numbers.h"
#include "playfield/game_contents.h"
#include "rules/target_shape.h"

namespace {

const char* ChainMessage(int chainLevel) {
  switch (chainLevel) {
    case 2: return "CHAIN REACTION";
    case 3: return "2xCHAIN REACTION";
    case 4: return "3xCHAIN REACTION";
    default: return "SUPER CHAIN REACTION";
  }
}

struct TShapeBonus {
  const char* Name;
  int Value;
};

// Only difficulties 1..3 have target shapes, so only they can ask for these.
TShapeBonus ShapeBonus(int difficulty) {
  switch (difficulty) {
    case 1: return {"EASY SHAPE BONUS", 3000};
    case 2: return {"MEDIUM SHAPE BONUS", 4000};
    default: return {"HARD SHAPE BONUS", 5000};
  }
}

bool ColorLeft(const TGameContents& well, int value) {
  for (const auto& column : well.Cells)
    if (std::find(column.begin(), column.end(), value) != column.end()) return true;
  return false;
}

} // namespace

void TGame::CheckBoard() {
  GameState = TGameState::Resolving;
  StateTimer = 50;
  if (ChainLevel <= 0) return;
  // Groups first: the cells they mark are negative and so keep their rows from counting as full.
  const int groups = CurrentOptions.ColorRules ? CheckColorGroups() : 0;
  const int rows = CheckLines();
  if (groups + rows == 0) {
    ChainLevel = 0;
    return;
  }
  if (Underground) AddBonus("Underground blast", 2000);
  if (ChainLevel > 1) {
    AddSave();
    NewFadeMessage(DXSpriteEngine, ChainMessage(ChainLevel), 300,
                   RoundEven(WellRect.Left + (WellRect.Right - WellRect.Left) / 2.0), 40, AlignCenter,
                   Image("texton"));
  }
  ++ChainLevel;
}

int TGame::CheckColorGroups() {
  if (!Playfield) return 0;
  const TGameOptions& o = CurrentOptions;
  int groups = 0;
  std::vector<TCellPos> group;
  for (int r = TGameContents::Rows - 1; r >= 0; --r)
    for (int c = TGameContents::Columns - 1; c >= 0; --c) {
      const int v = Playfield->Cells[c][r];
      if (v < 1 || v > 7) continue;
      group.clear();
      CollectGroup(c, r, group);
      const int n = static_cast<int>(group.size());
      if (n < o.GroupSize) continue;
      if (n >= RoundEven(1.5 * o.GroupSize)) AddSave();
      Playfield->MarkCells(group);
      if (MatchTargetShape(group, o.TargetShape, o.Difficulty)) {
        const TShapeBonus bonus = ShapeBonus(o.Difficulty);
        AddBonus(bonus.Name, bonus.Value);
      }
      BlastDelay = 30;
      PlaySound("markline");
      if (!ColorLeft(*Playfield, v)) AddBonus("PURE HAND BONUS", 5000);
      ++groups;
      // The k-th group of a pass scores k times its own worth; its pop sits at the cell the scan met first.
      AddScore(RoundEven(static_cast<double>(n * groups * 75 * o.ColorCount) * LevelFactor), c, r, true);
      MarkColorCleared(v);
      AddShapeWeight(1, CurrentOptions);
    }
  return groups;
}

void TGame::CollectGroup(int col, int row, std::vector<std::pair<int, int>>& group) {
  if (std::find(group.begin(), group.end(), std::pair{col, row}) != group.end()) return;
  group.emplace_back(col, row);
  const int v = Playfield->Cells[col][row];
  if (v < 1) return;
  const auto& cells = Playfield->Cells;
  if (col > 0 && cells[col - 1][row] == v) CollectGroup(col - 1, row, group);
  if (col < TGameContents::Columns - 1 && cells[col + 1][row] == v) CollectGroup(col + 1, row, group);
  if (row > 0 && cells[col][row - 1] == v) CollectGroup(col, row - 1, group);
  if (row < TGameContents::Rows - 1 && cells[col][row + 1] == v) CollectGroup(col, row + 1, group);
}

int TGame::ExplodeMarkedBlocks() {
  const int removed = Playfield ? Playfield->RemoveMarked() : 0;
  if (removed > 0) {
    PlaySound("blast");
    CountCombo();
  }
  for (const TScorePop& pop : PendingScores)
    NewScoreSprite(DXSpriteEngine, pop.Points, WellRect.Left + pop.Col * 20, WellRect.Top + pop.Row * 20, 360,
                   Image("texton"));
  PendingScores.clear();
  return removed;
}

void TGame::CountCombo() {
  if (ComboTimer == 0) {
    ComboTimer = 1000;
    ComboCount = 0;
    return;
  }
  ++ComboCount;
  ComboTimer = 1000;
  if (ComboCount >= 5) {
    AddBonus("COMBO bonus", 4000);
    ComboCount = 0;
    AddSave();
  }
}
