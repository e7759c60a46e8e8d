// The caterpillar bonus: the ring of grey bricks that StartChenille builds round it, its crawling,
// falling and curling up, the "QIX bonus" and "OOOO bonus", and its burst into balls.
#include "bonus/chenille.h"

#include <algorithm>
#include <string>

#include "app/game.h"
#include "bonus/balls.h"
#include "playfield/game_contents.h"
#include "platform/numbers.h"

namespace {

constexpr int Cell = TGameContents::CellSize;
constexpr int LastColumn = TGameContents::Columns - 1;
constexpr int BottomRow = TGameContents::Rows - 1;

// Pixels moved per crawling step, by the frame just reached: the body stretches with its head and
// closes up with its tail, so each direction moves on two frames out of four.
constexpr std::array<int, 5> LeftStep = {0, 2, 0, 0, 2};
constexpr std::array<int, 5> RightStep = {0, 0, 2, 2, 0};

int CellOf(double v) { return Div(RoundEven(v), Cell); }

} // namespace

const std::array<std::array<TSegmentOffset, 4>, 5> ChenilleSegments = {{
    {},
    {{{0, 0}, {5, 0}, {10, 0}, {15, 0}}},
    {{{0, 0}, {4, -1}, {9, -1}, {13, 0}}},
    {{{0, 0}, {3, -3}, {8, -3}, {11, 0}}},
    {{{0, 0}, {4, -1}, {9, -1}, {13, 0}}},
}};

const std::array<std::array<int, 6>, 4> ChenilleRing = {{
    {0, 1, 1, 1, 1, 0},
    {1, 0, 0, 0, 0, 1},
    {1, 0, 0, 0, 0, 1},
    {0, 1, 1, 1, 1, 0},
}};

void TGame::StartChenille(int col, int row) {
  if (!Playfield) return;
  // Kept far enough from the walls, the top and the floor for the whole ring to fit.
  const int a = std::clamp(col, 2, 6);
  const int b = std::clamp(row, 5, 21);
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 4; ++j) {
      const int c = a + i - 2, r = b + j - 2;
      if (ChenilleRing[static_cast<size_t>(j)][static_cast<size_t>(i)] == 1)
        Playfield->Cells[c][r] = TGameContents::Grey;
      else if (Playfield->Cells[c][r] != 0)
        Playfield->ShatterCell(c, r, a, b);
    }
  Playfield->Dirty = true;
  // The sum as of the last repaint: the well before the ring went in.
  BallBonusLimit = Playfield->GetTotal() / 4;
  // On the floor of the ring's lower inner row; the segments are 7 pixels tall.
  DXSpriteEngine.Add<TChenilleSprite>(TChenilleSprite::DrawOrder, *this, (a + 1) * Cell, b * Cell + 13);
}

TChenilleSprite::TChenilleSprite(TSpriteEngine& engine, TGame& game, int x, int y)
    : TImageSprite(engine), Game(game) {
  X = x;
  Y = y;
  BallWidth = Game.SystemImage("ball1").Width();
  Width = ChenilleSegments[1][3].Dx + BallWidth;
  Height = Game.SystemImage("ball1").Height();
}

bool TChenilleSprite::Occupied(int col, int row) const {
  if (!TGameContents::Inside(col, row)) return true;
  return Game.Playfield && Game.Playfield->Cells[col][row] != 0;
}

int TChenilleSprite::WellWidth() const { return Game.WellRect.Right - Game.WellRect.Left; }

void TChenilleSprite::Render() {
  TSurface* surface = Engine.SurfacePtr();
  if (!surface) return;
  for (int k = 1; k <= 4; ++k) {
    const TSegmentOffset& d = ChenilleSegments[static_cast<size_t>(Frame)][static_cast<size_t>(k - 1)];
    Game.SystemImage("ball" + std::to_string(k))
        .Draw(*surface, Game.WellRect.Left + RoundEven(X) + d.Dx, Game.WellRect.Top + RoundEven(Y) + d.Dy, 0);
  }
}

void TChenilleSprite::Advance(int lagCount) {
  if (!Game.Playfield) return;
  const int c = CellOf(X), r = CellOf(Y);
  Width = ChenilleSegments[static_cast<size_t>(Frame)][3].Dx + BallWidth;
  FallOrFinish(c, r);
  Crawl(lagCount, c, r);
  // Blocks have come to lie on both its cells.
  if (Occupied(c, r) && Occupied(c + 1, r)) Burst();
}

void TChenilleSprite::FallOrFinish(int col, int row) {
  if (row < BottomRow && Empty(col, row + 1) && Empty(col + 1, row + 1)) Y += Cell;
  if (row < BottomRow) return;
  if (row > BottomRow) Y = BottomRow * Cell;
  Game.AddBonus("OOOO bonus", OoooValue);
  Burst();
}

void TChenilleSprite::Crawl(int lagCount, int col, int row) {
  if (!CanCrawl()) {
    if (!QixGiven && (Empty(col, row) || Empty(col + 1, row))) {
      QixGiven = true;
      Game.AddBonus("QIX bonus", QixValue);
    }
    return;
  }
  if (StepTimer - lagCount > 0) {
    StepTimer -= lagCount;
    return;
  }
  StepTimer = StepDelay;
  Frame = Frame % 4 + 1;
  const bool moved = Direction == 1 ? StepLeft() : StepRight();
  if (!moved) Direction = -Direction;
}

bool TChenilleSprite::CanCrawl() {
  int c = CellOf(X);
  const int r = CellOf(Y);
  // Half inside a block (a piece came down on its tail): judge by the column of its other end.
  if (Occupied(c, r)) c = Div(RoundEven(X) + Width, Cell);
  // Next to a wall it is never trapped.
  const bool leftClosed = c > 0 && Closed(c - 1, r);
  const bool rightClosed = c < LastColumn && Closed(c + 1, r);
  if (!(leftClosed && rightClosed)) return true;
  X = c * Cell;
  Frame = 3;
  if (Empty(c, r + 1)) Y += Cell;
  return false;
}

bool TChenilleSprite::StepLeft() {
  const int c = CellOf(X), r = CellOf(Y);
  X -= LeftStep[static_cast<size_t>(Frame)];
  if (RoundEven(X) <= 0) {
    X = 0;
    return false;
  }
  if (RoundEven(X) - c * Cell > 0) return true;
  if (Closed(c - 1, r)) {
    X = c * Cell;
    return false;
  }
  return true;
}

bool TChenilleSprite::StepRight() {
  const int c = Div(RoundEven(X) + Width, Cell), r = CellOf(Y);
  X += RightStep[static_cast<size_t>(Frame)];
  if (RoundEven(X) + Width >= WellWidth()) {
    X = WellWidth() - Width;
    return false;
  }
  if (RoundEven(X) + Width - (c + 1) * Cell < 0) return true;
  if (Closed(c + 1, r)) {
    X = (c + 1) * Cell - Width;
    return false;
  }
  return true;
}

void TChenilleSprite::Burst() {
  // A caterpillar squashed in the bottom row would otherwise burst twice in one tick.
  if (IsDead()) return;
  for (int k = 1; k <= 4; ++k) {
    const TSegmentOffset& d = ChenilleSegments[static_cast<size_t>(Frame)][static_cast<size_t>(k - 1)];
    Engine.Add<TBallSprite>(TBallSprite::DrawOrder, Game, RoundEven(X) + d.Dx, RoundEven(Y) + d.Dy, k);
  }
  Dead();
}
