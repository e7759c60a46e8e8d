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
#include "rules/well_rules.h"

namespace {

const char* ChainMessage(int chainLevel) {
  switch (chainLevel) {
    case 2: return "CHAIN REACTION";
    case 3: return "2xCHAIN REACTION";
    case 4: return "3xCHAIN REACTION";
    default: return "SUPER CHAIN REACTION";
  }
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
  // A cell once flooded belongs to a group already looked at: too small then, or marked now.
  TCellMarks seen{};
  TCellList flood;
  for (int r = TGameContents::Rows - 1; r >= 0; --r)
    for (int c = TGameContents::Columns - 1; c >= 0; --c) {
      const int v = Playfield->Cells[c][r];
      if (v < 1 || v > 7 || seen[c][r]) continue;
      const int n = FloodGroup(Playfield->Cells, c, r, seen, flood);
      if (n < o.GroupSize) continue;
      const std::vector<TCellPos> group(flood.begin(), flood.begin() + n);
      if (n >= RoundEven(1.5 * o.GroupSize)) AddSave();
      Playfield->MarkCells(group);
      if (MatchTargetShape(group, o.TargetShape, o.Difficulty)) {
        const TShapeBonus bonus = ShapeBonus(o.Difficulty);
        AddBonus(bonus.Name, bonus.Value);
      }
      BlastDelay = 30;
      PlaySound("markline");
      if (!ColorLeft(Playfield->Cells, v)) AddBonus("PURE HAND BONUS", PureHandBonus);
      ++groups;
      // Its pop sits at the cell the scan met first.
      AddScore(GroupPoints(n, groups, o.ColorCount, LevelFactor), c, r, true);
      MarkColorCleared(v);
      AddShapeWeight(1, CurrentOptions);
    }
  return groups;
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
