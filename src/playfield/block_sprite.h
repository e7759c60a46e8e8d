// TBlockSprite: the falling piece (ordinary shapes, the ghost and the single special blocks), with the
// shape and kick tables and the matrix helpers that the piece and the headless driver share.
#pragma once
#include <array>
#include <cstdint>

#include "config/game_options.h"
#include "playfield/game_contents.h"
#include "platform/sprite_engine.h"

class TGame;

enum class BlockKind : uint8_t {
  Normal = 0,
  Digger = 1,
  DropVirus = 2,
  GreyVirus = 3,
  DiscoVirus = 4,
  Bomb = 5,
  Ghost = 6,
  Surprise = 7,
  Pusher = 8
};

enum class PieceState : uint8_t { Preview = 0, Effect = 1, Falling = 2, Sinking = 3, MovingRight = 4, MovingLeft = 5 };

// The 19 shapes, indexed by shape number (entry 0 is empty); each holds 1 in its block cells, packed
// into the top-left corner of the matrix.
extern const std::array<TPieceMatrix, ShapeTotal + 1> ShapeTable;
// Column offset added when a piece of a shape rotates from the given rotation step.
extern const std::array<std::array<int32_t, 4>, ShapeTotal + 1> KickTable;

// Shifts the matrix up and left until row 0 and column 0 each hold a block (needs at least one block).
void NormalizeMatrix(TPieceMatrix& m);
// A quarter turn clockwise as seen on screen, then normalized.
TPieceMatrix TurnedMatrix(const TPieceMatrix& m);
// The matrix at column c, row r: outside the side walls or below the floor, or over cells whose
// products with the matrix sum above 0. Rows above the well are free.
bool MatrixCollides(const TWellCells& cells, const TPieceMatrix& m, int c, int r);
// Block image name of a cell value: "block1".."block7", grey is "block0".
const char* BlockImageName(int32_t value);

class TBlockSprite : public TImageSprite {
public:
  TBlockSprite(TSpriteEngine& engine, TGame& game);

  // A new random piece: a special block, a ghost or a normal piece (added to the engine with Z 2).
  static TBlockSprite* CreatePiece(TSpriteEngine& engine, TGame& game, bool shapeColors);
  // A piece of a forced kind; kinds Normal and Ghost give a random piece instead.
  static TBlockSprite* CreateKind(TSpriteEngine& engine, TGame& game, BlockKind kind, bool shapeColors);

  void SetPreview(int x, int y);
  void EnterWell();
  void Advance(int lagCount) override;
  void Render() override;
  void Land();
  bool Collides(int col, int row) const;
  bool CanMoveRight();
  bool CanMoveLeft();
  bool CanFall() const;
  void Rotate();
  int DeepestRow() const;
  void Normalize() { NormalizeMatrix(Shape); }
  uint8_t DrawSurprise();

  TPieceMatrix Shape{};
  double TargetX = 0;
  int32_t TargetY = 0;
  int32_t Rotation = 0;
  int32_t ShapeIndex = -1;
  PieceState State = PieceState::Falling;
  int32_t RotateTimer = 0;
  int32_t LockTimer = 0;
  bool Touched = false;
  bool FirstPass = true;
  int32_t DealRows = 0, DealLeft = 0;
  BlockKind Kind = BlockKind::Normal;
  uint8_t SurpriseOutcome = 0;
  int32_t Extent = 0;
  int32_t DigCount = 0;
  double Speed = 0;
  int32_t MaxCol = 0, MaxRow = 0;

  bool IsSpecial() const { return Kind != BlockKind::Normal && Kind != BlockKind::Ghost; }
  bool InWell() const { return State != PieceState::Preview && State != PieceState::Effect; }

  // ---- the special kinds' own behaviour (playfield/special_blocks.cpp) ----
  // Touch-down of a special kind when the piece meets the stack (every frame of the contact). True when
  // the kind takes the frame over (the digger starts sinking); false goes on with the rest, the snap,
  // the sound and the lock delay, as for any piece.
  bool SpecialTouchDown(int lagCount);
  // One frame of a sinking digger.
  void SinkDigger(int lagCount);
  // The puff a virus leaves each time it falls past a row boundary.
  void LeaveSmokeTrail();
  // Landing of a special kind at cell (col, row); true keeps the piece alive (pusher, new deal).
  bool LandSpecial(int col, int row);
  // Stamps the matrix into the well at (col, row) and credits its points, as every ordinary piece lands.
  void LandPlain(int col, int row);

protected:
  TGame& Game;

private:
  void Deal(bool shapeColors);
  void DealShape(bool shapeColors);
  void DealSpecial();
  void SetSpecialKind(BlockKind kind);
  void PlaceAtStart();
  void ReadRotation(int lagCount);
  void SlideRight(int lagCount);
  void SlideLeft(int lagCount);
  bool CanSlideTo(int col);
  void TouchDown(int lagCount);
  void RestOnStack(int lagCount);
  void GhostTouchDown(int lagCount);
  void SinkGhost(int lagCount);
  void Finish();
  void RenderInWell(TSurface& surface);
  void RenderPreview(TSurface& surface);
  const char* KindImageName() const;
  int StartDelay() const { return Kind == BlockKind::Surprise ? 8 : 40; }
};
