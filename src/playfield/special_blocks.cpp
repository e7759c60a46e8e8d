// What the special blocks do at touch-down, while sinking and when they land: the digger drills its
// column, the pusher shoves it down into holes, the viruses spread around them, the bomb explodes, and
// a surprise block brings one of eleven outcomes, the new deal over several passes.
#include <algorithm>
#include <cmath>
#include <string>

#include "app/game.h"
#include "effects/bitmap_text.h"
#include "effects/message_sprites.h"
#include "effects/smoke_sprites.h"
#include "playfield/block_sprite.h"
#include "platform/numbers.h"

namespace {

constexpr int Cell = TGameContents::CellSize;
constexpr int BottomRowY = (TGameContents::Rows - 1) * Cell;
constexpr int PointsPerCount = 120;
constexpr int VirusEffectLag = 120;
constexpr int PassDelay = 25;  // lag units between the pusher's pushes and the new deal's rows
constexpr int DiscoBonusLimit = 2000;
constexpr int PointBonusTop = 4000;
constexpr int FullProgress = 25;

bool IsVirus(BlockKind k) {
  return k == BlockKind::DropVirus || k == BlockKind::GreyVirus || k == BlockKind::DiscoVirus;
}

// Smoke picture of a virus: "smoke1" green for the drop virus, "smoke2" grey, "smoke3" violet for disco.
int SmokeNumber(BlockKind k) { return static_cast<int>(k) - static_cast<int>(BlockKind::DropVirus) + 1; }

void SurpriseMessage(TGame& g, const std::string& text) {
  const int x = RoundEven(g.WellRect.Left + (g.WellRect.Right - g.WellRect.Left) / 2.0);
  NewFadeMessage(g.DXSpriteEngine, text, 300, x, 40, AlignCenter, g.Image("texton"));
}

void PointBonus(TGame& g) { g.AddBonus("POINT BONUS", RoundEven(PointBonusTop * g.Random.RandomReal())); }

const char* BombMessage(int radius) {
  return radius == 1 ? "MINI BOMB" : radius == 5 ? "MEGA BOMB" : "NORMAL BOMB";
}

// The pusher shoves the part of its column below it down into the first hole that has blocks above it,
// follows it down one row and comes back after a short rest; when nothing moves, it is paid and goes.
bool LandPusher(TBlockSprite& p, TGame& g, int col, int row) {
  if (g.Playfield && g.Playfield->PushColumn(col, row) == 1) {
    ++p.DigCount;
    p.LockTimer = PassDelay;
    p.Y += Cell;
    g.PlaySound("blockdownhit");
    g.Underground = true;
    p.TargetY = RoundEven(p.Y);
    return true;
  }
  g.AddScore(p.DigCount * PointsPerCount, col, row, false);
  return false;
}

// Bomb size steps up 1 → 3 → 5 → 1 or down 1 → 5 → 3 → 1, never staying where it was.
int NextBombRadius(int radius, bool up) {
  if (up) return radius == 1 ? 3 : radius == 3 ? 5 : 1;
  return radius == 1 ? 5 : radius == 3 ? 1 : 3;
}

// A colour not yet blasted counts as blasted. Empty when the outcome has no message of its own: with
// the colour round complete, or every colour in play already marked (where looking for an unmarked one
// would never end), the point bonus comes instead.
std::string FreeColor(TGame& g) {
  const int count = std::clamp<int>(g.CurrentOptions.ColorCount, 1, 7);
  bool anyFree = false;
  for (int i = 1; i <= count; ++i)
    if (g.ColorCleared[i] == 0) anyFree = true;
  if (g.ColorProgress >= FullProgress || !anyFree) {
    PointBonus(g);
    return "";
  }
  int i = 1 + g.Random.RandomInt(count);
  while (g.ColorCleared[i] != 0) i = 1 + g.Random.RandomInt(count);
  g.MarkColorCleared(i);
  return "1 FREE COLOR";
}

// One pass of the new deal. The first measures the stack and rests; each further pass removes the row
// that topped the stack when the deal began and raises a fresh row from the bottom, until all but the old
// bottom row are new. True while passes remain.
bool NewDealPass(TBlockSprite& p, TGame& g) {
  if (p.DealRows == p.DealLeft) {
    p.DealRows = TGameContents::Rows - g.TopRow;
    p.DealLeft = p.DealRows - 1;
    p.LockTimer = PassDelay;
    p.State = PieceState::Effect;
    return true;
  }
  p.FirstPass = false;
  if (p.DealLeft <= 0) return false;
  if (g.Playfield) g.Playfield->RemoveRow(TGameContents::Rows - p.DealRows);
  g.PlaySound("blast");
  if (g.TopRow > 0 && g.Playfield) g.Playfield->RaiseRow(g.CurrentOptions.ColorCount, 0.7);
  --p.DealLeft;
  p.LockTimer = PassDelay;
  return true;
}

// The outcome's effect; returns its message (empty for none) and sets keepAlive for a deal under way.
std::string RunOutcome(TBlockSprite& p, TGame& g, int col, int row, bool& keepAlive) {
  keepAlive = false;
  switch (p.SurpriseOutcome) {
    case 0: return "NOTHING";
    case 1: PointBonus(g); return "";
    case 2: g.SpeedUp(); return "SPEED UP";
    case 3: g.SpeedDown(); return "SPEED DOWN";
    case 4:
      g.BombRadius = NextBombRadius(g.BombRadius, g.Random.RandomReal() >= 0.5);
      return BombMessage(g.BombRadius);
    case 5: g.AddSave(); return "+1 SAVE";
    case 6: g.StartChenille(col, row); return "oooo";
    case 7: return FreeColor(g);
    case 8: keepAlive = NewDealPass(p, g); return "NEW DEAL";
    case 9: g.QueuePieces(5, static_cast<uint8_t>(BlockKind::Bomb)); return "AIR STRIKE";
    case 10: g.UncoloredPieces = 10; return "NEXT BLOCK UNCOLORED";
    default: return "";
  }
}

bool LandSurprise(TBlockSprite& p, TGame& g, int col, int row) {
  // The deal clears FirstPass only inside its second pass, so that pass still rings and stamps (the same
  // cell, unchanged) before it; the message comes only once.
  if (p.FirstPass) {
    g.PlaySound("surprise");
    // The surprise block itself stays behind as a grey block.
    if (g.Playfield) g.Playfield->Stamp(col, row, p.Shape);
  }
  bool keepAlive = false;
  const std::string message = RunOutcome(p, g, col, row, keepAlive);
  if (p.FirstPass && !message.empty()) SurpriseMessage(g, message);
  return keepAlive;
}

} // namespace

// ---- touch-down and sinking --------------------------------------------------------------------------

bool TBlockSprite::SpecialTouchDown(int lagCount) {
  // The cell the piece stood in when the frame began.
  const int c0 = RoundEven(X) / Cell, r0 = RoundEven(Y) / Cell;
  const int centerX = RoundEven(X) + Game.WellRect.Left + Cell / 2;
  const int centerY = RoundEven(Y) + Game.WellRect.Top + Cell / 2;
  const int colorCount = Game.CurrentOptions.ColorCount;
  switch (Kind) {
    case BlockKind::Digger:
      State = PieceState::Sinking;
      X = TargetX;
      Speed = 1.0;
      return true;
    case BlockKind::DropVirus:
    case BlockKind::GreyVirus:
    case BlockKind::DiscoVirus:
      State = PieceState::Effect;
      if (!Touched) {
        Engine.Add<TSmokeSprite>(TSmokeSprite::DrawOrder, Game.SystemImageList, centerX, centerY, 200, 110,
                                 SmokeNumber(Kind), 0.0, 0.0);
        LockTimer = VirusEffectLag;
        X = TargetX;
      }
      if (!Game.Playfield) return false;
      if (Kind == BlockKind::GreyVirus)
        DigCount += Game.Playfield->Infect(3, colorCount, c0, r0, 0.4 * lagCount / VirusEffectLag);
      else if (Kind == BlockKind::DiscoVirus)
        // Strongest half-way through the effect, nothing at its start and end.
        DigCount += Game.Playfield->Infect(4, colorCount, c0, r0,
                                           0.5 - std::fabs(double(LockTimer) / VirusEffectLag - 0.5));
      return false;
    case BlockKind::Bomb:
      State = PieceState::Effect;
      if (!Touched) {
        Engine.Add<TBoomSprite>(TBoomSprite::DrawOrder, Game.SystemImageList, centerX, centerY, Game.BombRadius * 40);
        Game.PlaySound("bomb");
        // Counted down to 0 by the lock delay in this same frame: the bomb lands at once.
        LockTimer = lagCount;
        X = TargetX;
      }
      return false;
    default:
      return false;
  }
}

void TBlockSprite::SinkDigger(int lagCount) {
  const double y = Y + lagCount * Speed;
  if (y <= TargetY) {
    Y = y;
    return;
  }
  if (TargetY >= BottomRowY) {
    Y = TargetY;
    Land();
    return;
  }
  Y = y;
  TargetY += Cell;
  const int k = TargetY / Cell, c = RoundEven(X) / Cell;
  if (!Game.Playfield || !TGameContents::Inside(c, k) || Game.Playfield->Cells[c][k] == 0) return;
  ++DigCount;
  Game.Playfield->RemoveCell(c, k);
  Game.PlaySound("dig");
}

void TBlockSprite::LeaveSmokeTrail() {
  if (!IsVirus(Kind)) return;
  const int x = RoundEven(X) + Game.WellRect.Left + Cell / 2;
  const int y = RoundEven(Y) + Game.WellRect.Top + Cell / 2;
  Engine.Add<TSmokeSprite>(TSmokeSprite::DrawOrder, Game.SystemImageList, x, y, 40, SmokeNumber(Kind));
}

// ---- landing -------------------------------------------------------------------------------------------

bool TBlockSprite::LandSpecial(int col, int row) {
  TGameContents* well = Game.Playfield;
  const int colorCount = Game.CurrentOptions.ColorCount;
  switch (Kind) {
    case BlockKind::Digger:
      if (well) well->RemoveCell(col, row);
      Game.PlaySound("dig");
      Game.AddScore(DigCount * PointsPerCount, col, row, false);
      Game.CountCombo();
      return false;
    case BlockKind::DropVirus:
      Game.CountCombo();
      if (well) DigCount += well->Infect(2, colorCount, col, row, 0.4);
      Game.AddScore(DigCount * PointsPerCount, col, row, false);
      return false;
    case BlockKind::GreyVirus:
      Game.AddScore(DigCount * PointsPerCount, col, row, false);
      return false;
    case BlockKind::DiscoVirus: {
      const int points = DigCount * PointsPerCount / 10;
      Game.AddScore(points, col, row, false);
      if (points > DiscoBonusLimit) Game.AddBonus("DISCO bonus", DiscoBonusLimit);
      return false;
    }
    case BlockKind::Bomb:
      row = std::max(row, 0);
      DigCount = well ? well->Explode(col, row, Game.BombRadius) : 0;
      Game.AddScore(DigCount * PointsPerCount, col, row, false);
      Game.CountCombo();
      return false;
    case BlockKind::Pusher:
      return LandPusher(*this, Game, col, row);
    case BlockKind::Surprise:
      return LandSurprise(*this, Game, col, row);
    default:
      LandPlain(col, row);
      return false;
  }
}
