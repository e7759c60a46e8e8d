// A started test game set up for the row and group rules: Easy Normal style with saves allowed, a well
// filled from text pictures, and readers for what the rules leave behind (messages, score pops, bonuses).
#pragma once
#include <string>
#include <vector>

#include "effects/message_sprites.h"
#include "playfield/game_contents.h"
#include "support/support.h"

struct TRuleGame {
  TTestGame T;
  TGame& G;

  explicit TRuleGame(int difficulty = 1) : G(*T.Game) {
    T.Start();
    TGameOptions& o = G.CurrentOptions;
    o.ColorRules = true;
    o.Difficulty = difficulty;
    o.GroupSize = 4 + 2 * difficulty;
    o.ColorCount = 5;
    o.TargetShape = 1;
    o.ShapeCount = 10;
    o.SpecialBlockChance = 0.05;
    o.MaxSaves = 10;
    o.AdvancedBlocks = false;
    G.ConfiguredOptions.SoundOn = true;
    // Start-up in an empty folder finds no sound set; stand-in recordings let the played effects be counted.
    for (const char* name : {"markline", "blast", "addsave", "speedup", "speeddown", "newcolor"}) {
      TWaveItem* item = G.DXWaveList.Find(name);
      if (!item) item = &G.DXWaveList.Add(name);
      item->Wave = "recording";
      std::string error;
      G.DXWaveList.Restore(*item, error);
    }
    G.ConfiguredOptions.StartingSpeed = 0;
    G.LevelFactor = 1.0;
    G.ChainLevel = 1;
    G.GameState = TGameState::Resolving;
    G.KillImageSprites();
    G.DXSpriteEngine.Dead();
    G.Playfield->Clear();
  }

  // Rows of the picture end at the bottom row 23; '.' is empty, '1'..'8' a block, 'a'..'h' a marked block.
  void SetWell(const std::vector<std::string>& rows) {
    G.Playfield->Clear();
    const int top = TGameContents::Rows - static_cast<int>(rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
      for (int c = 0; c < TGameContents::Columns && c < static_cast<int>(rows[i].size()); ++c) {
        const char ch = rows[i][static_cast<size_t>(c)];
        int v = 0;
        if (ch >= '1' && ch <= '8') v = ch - '0';
        if (ch >= 'a' && ch <= 'h') v = -(ch - 'a' + 1);
        G.Playfield->Cells[c][top + static_cast<int>(i)] = v;
      }
  }

  // The well's rows from the given one down to the bottom, in the same notation.
  std::vector<std::string> Well(int fromRow) const {
    std::vector<std::string> rows;
    for (int r = fromRow; r < TGameContents::Rows; ++r) {
      std::string line;
      for (int c = 0; c < TGameContents::Columns; ++c) {
        const int v = G.Playfield->Cells[c][r];
        line += v == 0 ? '.' : v > 0 ? static_cast<char>('0' + v) : static_cast<char>('a' - v - 1);
      }
      rows.push_back(line);
    }
    return rows;
  }

  template <typename T>
  std::vector<const T*> Sprites() const {
    std::vector<const T*> out;
    for (int i = 0; i < G.DXSpriteEngine.Count(); ++i)
      if (const auto* s = dynamic_cast<const T*>(G.DXSpriteEngine[i]); s && !s->IsDead()) out.push_back(s);
    return out;
  }

  std::vector<std::string> Messages() const {
    std::vector<std::string> out;
    for (const auto* m : Sprites<TFadeMessageSprite>()) out.push_back(m->Text);
    return out;
  }

  std::vector<std::string> Pops() const {
    std::vector<std::string> out;
    for (const auto* p : Sprites<TScoreSprite>()) out.push_back(p->Text);
    return out;
  }

  int BonusCount(const std::string& name) const {
    int n = 0;
    for (const TBonus& b : G.Bonuses)
      if (b.Name == name) n += b.Count;
    return n;
  }

  int SavesHeld() const {
    int n = 0;
    for (int32_t s : G.Saves)
      if (s != 0) ++n;
    return n;
  }

  int Played(const std::string& name) const {
    int n = 0;
    for (const std::string& s : T.PlayedNames())
      if (s == name) ++n;
    return n;
  }
};
