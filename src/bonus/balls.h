// TBallSprite: one of the four balls a caterpillar bursts into; it bounces round the well, breaks the
// blocks it meets, wears down the save bricks and is batted about by the falling piece.
#pragma once
#include <cstdint>

#include "platform/sprite_engine.h"

class TGame;

class TBallSprite : public TImageSprite {
public:
  // No draw order of its own: drawn under the grid, which leaves its empty cells transparent.
  static constexpr int DrawOrder = 0;
  static constexpr double MinStartSpeed = 0.15;
  static constexpr double MaxStartSpeed = 0.75;
  static constexpr double MaxSpeedX = 1.1;
  static constexpr double MaxSpeedY = 2.2;
  // Added to VX by a piece sliding into the ball from the side.
  static constexpr double PieceKick = 0.9;
  // Room left between the ball and a piece it bounced off, and how far a piece pushes it down.
  static constexpr int PieceClearance = 2;
  static constexpr int PushDepth = 20;
  static constexpr int HitPoints = 15;
  static constexpr int ArkanoidValue = 10000;

  // (x, y) is the top-left corner in well pixels; number 1..4 picks the image "ball1".."ball4".
  TBallSprite(TSpriteEngine& engine, TGame& game, int x, int y, int number);

  void Advance(int lagCount) override;
  void Render() override;

  double VX = 0, VY = 0;  // pixels per lag unit, y downwards
  int32_t Number = 1;

private:
  // What one tick found; the centre's cell is taken once, before anything moves.
  struct TTick {
    int Lag = 1;
    int Cx = 0, Cy = 0, CxCol = 0, CyRow = 0;
    bool BounceX = false, BounceY = false, HitBlock = false, Pushed = false;
  };

  TGame& Game;

  // The ball treats everything outside the grid as open space: it may be pushed past a wall or the
  // floor for a tick, and leaves through the top.
  bool Solid(int col, int row) const;
  int WellWidth() const;
  int WellHeight() const;

  void MoveLeftward(TTick& t);
  void MoveRightward(TTick& t);
  void MoveUpward(TTick& t);
  void MoveDownward(TTick& t);
  void HitSaveRow(TTick& t);
  // Breaks the block the ball ran into sideways / vertically, standing the ball against its edge.
  void BreakSideways(TTick& t, int col, int row, double newX);
  void BreakVertically(TTick& t, int col, int row, double newY);
  void DigOutBuried(const TTick& t);
  void BounceOffPiece(TTick& t);
  void LimitSpeed();
  void Move(const TTick& t);
  void Feedback(const TTick& t);
};
