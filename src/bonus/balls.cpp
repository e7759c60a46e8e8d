// The balls of the bonus game: their start, their flight against the walls, the blocks, the save bricks
// and the falling piece, and the points and the "ARKANOID bonus" they earn.
#include "bonus/balls.h"

#include <cmath>
#include <string>

#include "app/game.h"
#include "playfield/block_sprite.h"
#include "playfield/game_contents.h"
#include "platform/numbers.h"

namespace {

constexpr int Cell = TGameContents::CellSize;

// The cell index of a rounded pixel position, truncated toward zero as the rest of the rules do.
int ColOf(double v) { return Div(RoundEven(v), Cell); }

// A drawn speed of exactly 0 has no sign; it goes right or down, the way Advance treats a standstill.
double StartSpeed(double drawn) {
  if (std::fabs(drawn) >= TBallSprite::MinStartSpeed) return drawn;
  return drawn < 0 ? -TBallSprite::MinStartSpeed : TBallSprite::MinStartSpeed;
}

double Limited(double v, double limit) { return std::fabs(v) > limit ? std::copysign(limit, v) : v; }

} // namespace

TBallSprite::TBallSprite(TSpriteEngine& engine, TGame& game, int x, int y, int number)
    : TImageSprite(engine), Number(number), Game(game) {
  X = x;
  Y = y;
  const double r1 = Game.Random.RandomReal();
  const double r2 = Game.Random.RandomReal();
  VX = StartSpeed((r1 - 0.5) * 2 * MaxStartSpeed);
  VY = StartSpeed((r2 - 0.5) * 2 * MaxStartSpeed);
  Image = &Game.SystemImage("ball" + std::to_string(number));
  Width = Image->Width();
  Height = Image->Height();
}

bool TBallSprite::Solid(int col, int row) const {
  return Game.Playfield && TGameContents::Inside(col, row) && Game.Playfield->Cells[col][row] != 0;
}

int TBallSprite::WellWidth() const { return Game.WellRect.Right - Game.WellRect.Left; }

int TBallSprite::WellHeight() const { return Game.WellRect.Bottom - Game.WellRect.Top; }

void TBallSprite::Render() {
  TSurface* surface = Engine.SurfacePtr();
  if (!surface || !Image) return;
  Image->Draw(*surface, Game.WellRect.Left + RoundEven(X), Game.WellRect.Top + RoundEven(Y), 0);
}

void TBallSprite::Advance(int lagCount) {
  if (!Game.Playfield) return;
  TTick t;
  t.Lag = lagCount;
  t.Cx = RoundEven(X) + Height / 2;
  t.Cy = RoundEven(Y) + Width / 2;
  t.CxCol = Div(t.Cx, Cell);
  t.CyRow = Div(t.Cy, Cell);
  if (VX < 0)
    MoveLeftward(t);
  else
    MoveRightward(t);
  if (VY < 0)
    MoveUpward(t);
  else
    MoveDownward(t);
  DigOutBuried(t);
  BounceOffPiece(t);
  LimitSpeed();
  Move(t);
  Feedback(t);
}

void TBallSprite::BreakSideways(TTick& t, int col, int row, double newX) {
  X = newX;
  // The fragments fly away from where the ball now stands.
  Game.Playfield->ShatterCell(col, row, ColOf(X), ColOf(Y));
  t.HitBlock = true;
  t.BounceX = true;
}

void TBallSprite::BreakVertically(TTick& t, int col, int row, double newY) {
  Y = newY;
  Game.Playfield->ShatterCell(col, row, ColOf(X), ColOf(Y));
  t.HitBlock = true;
  t.BounceY = true;
}

void TBallSprite::MoveLeftward(TTick& t) {
  // The wall is tested with one lag unit's travel, the blocks with the whole tick's.
  if (X + VX < 0) {
    X = 0;
    t.BounceX = true;
    return;
  }
  const int n = ColOf(X + VX * t.Lag);
  if (ColOf(X) == n) return;
  if (Solid(n, t.CyRow)) BreakSideways(t, n, t.CyRow, (n + 1) * Cell);
}

void TBallSprite::MoveRightward(TTick& t) {
  if (X + VX * t.Lag + Width > WellWidth()) {
    X = WellWidth() - Width;
    t.BounceX = true;
    return;
  }
  const int n = ColOf(X + VX * t.Lag + Width);
  if (n >= TGameContents::Columns || ColOf(X + Width) == ColOf(X + Width + VX * t.Lag)) return;
  if (Solid(n, t.CyRow)) BreakSideways(t, n, t.CyRow, n * Cell - Width);
  // A ball whose lower or upper half reaches into the next row catches that row's block at the corner
  // too; only the rightward flight looks at corners.
  if (VY > 0 && t.CyRow < ColOf(Y + Height) && t.CyRow + 1 < TGameContents::Rows && Solid(n, t.CyRow + 1))
    BreakSideways(t, n, t.CyRow + 1, n * Cell - Width);
  if (VY < 0 && t.CyRow > ColOf(Y) && t.CyRow > 0 && Solid(n, t.CyRow - 1))
    BreakSideways(t, n, t.CyRow - 1, n * Cell - Width);
}

void TBallSprite::MoveUpward(TTick& t) {
  if (Y + VY < Game.Image("brick").Height()) {
    HitSaveRow(t);
    return;
  }
  const int m = ColOf(Y + VY * t.Lag);
  if (ColOf(Y) == m) return;
  if (Solid(t.CxCol, m)) BreakVertically(t, t.CxCol, m, (m + 1) * Cell);
}

void TBallSprite::HitSaveRow(TTick& t) {
  // Only the ten slots over the well's columns hold bricks; past them the ball flies out.
  if (t.CxCol >= 0 && t.CxCol < static_cast<int>(Game.Saves.size())) {
    int32_t& slot = Game.Saves[static_cast<size_t>(t.CxCol)];
    if (slot != 0) {
      --slot;
      Y = Game.Image("brick").Height();
      t.BounceY = true;
      if (slot == 0) --Game.SaveCount;
    }
  }
  if (Y <= -Height) Dead();
}

void TBallSprite::MoveDownward(TTick& t) {
  if (Y + VY * t.Lag + Height > WellHeight()) {
    Y = WellHeight() - Height;
    t.BounceY = true;
    return;
  }
  const int m = ColOf(Y + VY * t.Lag + Height);
  if (m >= TGameContents::Rows || ColOf(Y + Height) == m) return;
  if (Solid(t.CxCol, m)) BreakVertically(t, t.CxCol, m, m * Cell - Height);
  if (VX > 0 && t.CxCol < ColOf(X + Width) && t.CxCol + 1 < TGameContents::Columns && Solid(t.CxCol + 1, m))
    BreakVertically(t, t.CxCol + 1, m, m * Cell - Height);
  if (VX < 0 && t.CxCol > ColOf(X) && t.CxCol > 0 && Solid(t.CxCol - 1, m))
    BreakVertically(t, t.CxCol - 1, m, m * Cell - Height);
}

void TBallSprite::DigOutBuried(const TTick& t) {
  // A block came to rest on the ball's centre.
  if (!Solid(t.CxCol, t.CyRow)) return;
  Game.Playfield->ShatterCell(t.CxCol, t.CyRow, ColOf(X), ColOf(Y));
  Game.PlaySound("dig");
}

void TBallSprite::BounceOffPiece(TTick& t) {
  const TBlockSprite* piece = Game.CurrentPiece;
  if (Game.GameState != TGameState::PieceInPlay || !piece || piece->Kind == BlockKind::Ghost) return;
  const int px = RoundEven(piece->X), py = RoundEven(piece->Y);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      if (piece->Shape[i][j] == 0) continue;
      const int left = px + Cell * i, right = left + Cell, top = py + Cell * j, bottom = top + Cell;
      if (bottom > 0 && top <= t.Cy && t.Cy <= bottom) {
        if (X < left && left <= X + Width) {
          t.BounceX = true;
          if (piece->State == PieceState::MovingLeft) VX += PieceKick;
          X = left - Width - PieceClearance;
        }
        if (X < right && right <= X + Width) {
          t.BounceX = true;
          if (piece->State == PieceState::MovingRight) VX -= PieceKick;
          X = piece->X + Cell * (i + 1) + PieceClearance;
        }
        if (left < X && X + Width <= right) {
          t.BounceY = false;
          Y += PushDepth;
          VY = std::fabs(VY) + piece->Speed;
          t.Pushed = true;
        }
      }
      if (left <= t.Cx && t.Cx <= right) {
        if (Y < top && top <= Y + Height) {
          t.BounceY = true;
          Y = top - Height - PieceClearance;
        }
        if (Y < bottom && bottom <= Y + Height) {
          t.BounceY = true;
          Y = piece->Y + Cell * (j + 1) + PieceClearance;
          VY -= piece->Speed;
        }
        if (top < Y && Y + Height <= bottom) {
          t.BounceY = false;
          Y += PushDepth;
          VY = std::fabs(VY) + piece->Speed;
          t.Pushed = true;
        }
      }
    }
}

void TBallSprite::LimitSpeed() {
  VX = Limited(VX, MaxSpeedX);
  VY = Limited(VY, MaxSpeedY);
}

void TBallSprite::Move(const TTick& t) {
  // A bounce takes the place of this tick's move on its axis.
  if (t.BounceX)
    VX = -VX;
  else
    X += VX * t.Lag;
  if (t.BounceY)
    VY = -VY;
  else
    Y += VY * t.Lag;
}

void TBallSprite::Feedback(const TTick& t) {
  if (!t.BounceX && !t.BounceY && !t.Pushed) return;
  if (!t.HitBlock) {
    Game.PlaySound("blockdownhit");
    return;
  }
  Game.PlaySound("dig");
  if (Game.BallBonusLimit > 0 && Game.Playfield->GetTotal() < Game.BallBonusLimit) {
    Game.AddBonus("ARKANOID bonus", ArkanoidValue);
    Game.BallBonusLimit = 0;
  }
  // One credit per tick however many blocks broke in it.
  Game.AddScore(HitPoints, ColOf(X), ColOf(Y), false);
}
