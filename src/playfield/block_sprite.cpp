// The falling piece: dealing, start position, the per-frame movement under the direction states, the
// collision and rotation rules, the lock delay, the landing and the drawing in the well and the preview.
#include "playfield/block_sprite.h"

#include <algorithm>
#include <cmath>

#include "app/game.h"
#include "platform/numbers.h"

namespace {

constexpr int Cell = TGameContents::CellSize;
constexpr int LastColumn = TGameContents::Columns - 1;
constexpr int LastRow = TGameContents::Rows - 1;
// In lag units: how long a held Up key waits before the next turn.
constexpr int RotateRepeat = 40;
// Pixels of sideways movement for one lag unit.
constexpr double SlidePerLag = 0.9;
constexpr double FastFallSpeed = 2.0;

// Rows from the top separated by '/', '#' a block.
constexpr TPieceMatrix Picture(const char* rows) {
  // The first index is the column and the second the row, as in the well's cells: "##/#." sets
  // m[0][0], m[1][0] and m[0][1].
  TPieceMatrix m{};
  int col = 0, row = 0;
  for (const char* p = rows; *p; ++p) {
    if (*p == '/') {
      ++row;
      col = 0;
      continue;
    }
    if (*p == '#') m[col][row] = 1;
    ++col;
  }
  return m;
}

} // namespace

// A shape's place here is its number, which also indexes KickTable and the ShapeWeights option and
// sets its colour in DealShape, so the order cannot change alone.
const std::array<TPieceMatrix, ShapeTotal + 1> ShapeTable = {
    TPieceMatrix{},       Picture("####"),     Picture("##./.##"),   Picture(".##/##."),     Picture(".#/##/.#"),
    Picture("##/##"),     Picture("###/#.."),  Picture("#../###"),   Picture("#"),           Picture("#/#"),
    Picture("#/#/#"),     Picture("##/#."),    Picture("####/#..."), Picture("##/#./##"),    Picture("###/#../#.."),
    Picture(".##/##./#.."), Picture(".#./###/.#."), Picture("##/##/#."), Picture("####/.##."), Picture(".#/#./.#"),
};

// Only the bar is kicked: it turns about its second cell, so upright it stands one column to the right.
const std::array<std::array<int32_t, 4>, ShapeTotal + 1> KickTable = {{{0, 0, 0, 0}, {1, -1, 1, -1}}};

void NormalizeMatrix(TPieceMatrix& m) {
  // The tests add the cells up instead of looking at them one by one, so they rely on no cell
  // being negative: a 1 and a -1 would pass for an empty line.
  auto rowEmpty = [&m] { return m[0][0] + m[1][0] + m[2][0] + m[3][0] == 0; };
  auto colEmpty = [&m] { return m[0][0] + m[0][1] + m[0][2] + m[0][3] == 0; };
  // Four shifts empty the matrix, so an empty one stops there instead of looping.
  for (int n = 0; n < 4 && rowEmpty(); ++n)
    for (auto& column : m) {
      // The empty row 0 goes round to the end of the column while the others move up by one.
      std::rotate(column.begin(), column.begin() + 1, column.end());
      column[3] = 0;
    }
  for (int n = 0; n < 4 && colEmpty(); ++n) {
    std::rotate(m.begin(), m.begin() + 1, m.end());
    m[3] = {0, 0, 0, 0};
  }
}

TPieceMatrix TurnedMatrix(const TPieceMatrix& m) {
  TPieceMatrix t{};
  // Column i, row k moves to column 3 - k, row i. The flat bar in row 0 lands in column 3, rows 0
  // to 3, and normalizing brings it back to column 0.
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 4; ++k) t[3 - k][i] = m[i][k];
  NormalizeMatrix(t);
  return t;
}

bool MatrixCollides(const TWellCells& cells, const TPieceMatrix& m, int c, int r) {
  // One sum covers the whole matrix, so cells can cancel out: a 3 and a -3 under two blocks of
  // value 1 add up to 0, which is no collision.
  int64_t sum = 0;
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 4; ++k) {
      const int32_t v = m[i][k];
      if (v == 0) continue;
      const int col = c + i, row = r + k;
      // This test has to come before the cell is read, since it keeps col and row inside the
      // array. Only rows above the top get past it, and those are skipped below.
      if (col < 0 || col > LastColumn || row > LastRow) return true;
      // A marked cell is negative and so weighs against the occupied ones.
      if (row >= 0) sum += static_cast<int64_t>(cells[col][row]) * v;
    }
  return sum > 0;
}

const char* BlockImageName(int32_t value) {
  static constexpr const char* Names[] = {"block0", "block1", "block2", "block3", "block4",
                                          "block5", "block6", "block7", "block0"};
  return value >= 0 && value <= 8 ? Names[value] : "block0";
}

TBlockSprite::TBlockSprite(TSpriteEngine& engine, TGame& game) : TImageSprite(engine), Game(game) {
  Width = 80;
  Height = 80;
}

// ---- dealing -----------------------------------------------------------------------------------------

TBlockSprite* TBlockSprite::CreatePiece(TSpriteEngine& engine, TGame& game, bool shapeColors) {
  TBlockSprite* p = engine.Add<TBlockSprite>(2, game);
  p->Deal(shapeColors);
  return p;
}

TBlockSprite* TBlockSprite::CreateKind(TSpriteEngine& engine, TGame& game, BlockKind kind, bool shapeColors) {
  // Numbers beyond the last kind also end in a random piece.
  if (kind == BlockKind::Normal || kind == BlockKind::Ghost || static_cast<uint8_t>(kind) > 8)
    return CreatePiece(engine, game, shapeColors);
  TBlockSprite* p = engine.Add<TBlockSprite>(2, game);
  p->FirstPass = true;
  p->DealRows = 0;
  p->DealLeft = 0;
  p->SetSpecialKind(kind);
  p->Normalize();
  p->Rotation = 0;
  p->PlaceAtStart();
  return p;
}

void TBlockSprite::Deal(bool shapeColors) {
  FirstPass = true;
  DealRows = 0;
  DealLeft = 0;
  const TGameOptions& o = Game.CurrentOptions;
  // The random number is drawn even when AdvancedBlocks is off, because that test stands second.
  // Swapping the two would shift the draws that follow.
  if (Game.Random.RandomReal() < o.SpecialBlockChance && o.AdvancedBlocks)
    DealSpecial();
  else
    DealShape(shapeColors);
  Normalize();
  Rotation = 0;
  PlaceAtStart();
}

void TBlockSprite::DealShape(bool shapeColors) {
  const TGameOptions& o = Game.CurrentOptions;
  Kind = BlockKind::Normal;
  const int count = std::clamp<int>(o.ShapeCount, 1, ShapeTotal);
  int total = 0;
  for (int i = 1; i <= count; ++i) total += o.ShapeWeights[i];
  const int c = 1 + Game.Random.RandomInt(total);
  // The last shape takes whatever the others leave.
  ShapeIndex = count;
  // Each shape owns a stretch of c as long as its weight. With weights 2, 3 and 5, shape 1 takes 1
  // to 2, shape 2 takes 3 to 5, and shape 3 keeps the rest.
  for (int i = 1, a = 1; i < count; a += o.ShapeWeights[i], ++i)
    if (a <= c && c < a + o.ShapeWeights[i]) ShapeIndex = i;
  MaxCol = 0;
  MaxRow = 0;
  Shape = {};
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 4; ++k) {
      if (ShapeTable[ShapeIndex][i][k] == 0) continue;
      // With shapeColors the whole piece has one colour, for example shape 7 gives 7 % 7 + 1 = 1.
      // Otherwise every block draws its own.
      Shape[i][k] = shapeColors ? ShapeIndex % 7 + 1 : 1 + Game.Random.RandomInt(o.ColorCount);
      MaxCol = std::max(MaxCol, i);
      MaxRow = std::max(MaxRow, k);
    }
  Extent = std::max(MaxCol, MaxRow) + 1;
  // A ghost is an ordinary piece in shape and colours; only its kind differs. The chance is drawn
  // last, and only when special blocks can occur at all.
  if (o.SpecialBlockChance > 0 && o.AdvancedBlocks && Game.Random.RandomReal() <= 0.05) Kind = BlockKind::Ghost;
}

void TBlockSprite::DealSpecial() {
  // The bounds are tested from the top down, so a kind's chance is the gap to the bound above it:
  // digger and pusher 0.15 each, the three viruses 0.1 each, bomb and surprise 0.2 each.
  const double v = Game.Random.RandomReal();
  BlockKind k = v > 0.85  ? BlockKind::Digger
                : v > 0.7 ? BlockKind::Pusher
                : v > 0.6 ? BlockKind::DropVirus
                : v > 0.5 ? BlockKind::GreyVirus
                : v > 0.4 ? BlockKind::DiscoVirus
                : v > 0.2 ? BlockKind::Bomb
                          : BlockKind::Surprise;
  // A stack this high leaves the drop virus too little room; a surprise comes instead.
  static constexpr int HighStack[] = {0, 12, 8, 4};
  // Rows count from the top, so a smaller TopRow is a higher stack: at difficulty 1 a TopRow of 11
  // already swaps the virus. The range test on d must precede the table lookup.
  const int d = Game.CurrentOptions.Difficulty;
  if (k == BlockKind::DropVirus && d >= 1 && d <= 3 && Game.TopRow < HighStack[d]) k = BlockKind::Surprise;
  SetSpecialKind(k);
}

void TBlockSprite::SetSpecialKind(BlockKind kind) {
  MaxCol = 0;
  MaxRow = 0;
  DigCount = 0;
  SurpriseOutcome = 0;
  Kind = kind;
  // The outcome is settled here, when the piece is made, and not when it lands.
  if (Kind == BlockKind::Surprise) SurpriseOutcome = DrawSurprise();
  // No shape number: Rotate then leaves the kick table alone and turns without an offset.
  ShapeIndex = -1;
  Shape = {};
  Shape[0][0] = TGameContents::Grey;
}

uint8_t TBlockSprite::DrawSurprise() {
  const double u = Game.Random.RandomReal();
  // The range 0 to 1 is cut into eleven equal slots, so u = 0.5 gives 5 (5/11 = 0.45, 6/11 =
  // 0.55). Starting at 10 covers a u that no slot catches.
  int k = 10;
  for (int i = 0; i <= 10; ++i)
    if (i / 11.0 <= u && u < (i + 1) / 11.0) {
      k = i;
      break;
    }
  // A well filled above its middle row never gets a new deal.
  if (k == 8 && Game.TopRow < 12) k = 1;
  return static_cast<uint8_t>(k);
}

void TBlockSprite::PlaceAtStart() {
  // Centred with whole-number division: the flat bar (MaxCol 3) starts at column 7 / 2 = 3, the
  // square (MaxCol 1) at 9 / 2 = 4.
  TargetX = ((10 - MaxCol) / 2) * Cell;
  // The lowest row of the piece lies just above row 0, so the piece enters from outside the well.
  TargetY = -(MaxRow + 1) * Cell;
  X = TargetX;
  Y = TargetY;
  Width = 80;
  Height = 80;
  // Fixed when the piece is dealt into the preview box, not when it enters the well.
  Speed = Game.SpeedLevel * 0.1 / 2 + 0.1;
  State = PieceState::Falling;
}

// TargetX and TargetY keep the start position from PlaceAtStart; EnterWell needs them to put the
// piece there.
void TBlockSprite::SetPreview(int x, int y) {
  State = PieceState::Preview;
  X = x;
  Y = y;
}

void TBlockSprite::EnterWell() {
  State = PieceState::Falling;
  X = TargetX;
  Y = TargetY;
}

// ---- collisions ----------------------------------------------------------------------------------------

bool TBlockSprite::Collides(int col, int row) const {
  // Without a playfield only the walls and the floor stop a piece.
  static const TWellCells Empty{};
  return MatrixCollides(Game.Playfield ? Game.Playfield->Cells : Empty, Shape, col, row);
}

bool TBlockSprite::CanSlideTo(int col) {
  // TargetY is the row the piece is falling into, so that row decides, not the one Y has reached.
  const int r = TargetY / Cell;
  if (Collides(col, r)) return false;
  // Still overlapping the row above its target row: only a piece nearly down may go, snapped down.
  if (r >= 1 && Collides(col, r - 1)) {
    if (TargetY - RoundEven(Y) > 8) return false;
    // Asking can move the piece: CanMoveLeft and CanMoveRight share this snap, so they are not
    // pure queries.
    Y = TargetY;
  }
  return true;
}

bool TBlockSprite::CanMoveRight() {
  if (State == PieceState::Effect) return false;
  return CanSlideTo(RoundEven(X) / Cell + 1);
}

bool TBlockSprite::CanMoveLeft() {
  if (State == PieceState::Effect) return false;
  return CanSlideTo(RoundEven(X) / Cell - 1);
}

bool TBlockSprite::CanFall() const {
  if (State == PieceState::Effect) return false;
  // TargetX gives the column the piece is heading for; X may still lie between two columns.
  const int c = RoundEven(TargetX) / Cell;
  const int r = TargetY / Cell + 1;
  // A sliding piece covers both its old and its new column.
  if (State == PieceState::MovingRight) return !Collides(c, r) && !Collides(c - 1, r);
  if (State == PieceState::MovingLeft) return !Collides(c, r) && !Collides(c + 1, r);
  return !Collides(c, r);
}

int TBlockSprite::DeepestRow() const {
  const int r0 = RoundEven(Y) / Cell;
  const int c = RoundEven(X) / Cell;
  // The search runs up from the floor and ignores what lies between, so the result may be a hole
  // under covered rows. That suits the ghost, but it is not where an ordinary piece would come to
  // rest.
  for (int k = LastRow; k > r0; --k)
    if (!Collides(c, k)) return k == 0 ? r0 : k;
  return r0;
}

void TBlockSprite::Rotate() {
  const TPieceMatrix kept = Shape;
  // The bar at column 3 stands up at column 4 (+1), and the next turn lays it down at column 3
  // again (-1).
  const int kick = ShapeIndex >= 1 && ShapeIndex <= ShapeTotal ? KickTable[ShapeIndex][Rotation & 3] : 0;
  const int c = RoundEven(X) / Cell + kick;
  const int r = TargetY / Cell;
  Shape = TurnedMatrix(Shape);
  if (Collides(c, r)) {
    if (Collides(c, r - 1)) {
      Shape = kept;
      return;
    }
    // The turned piece does not fit its target row but fits the row above, so it is lifted by one
    // row.
    TargetY = (r - 1) * Cell;
    Y = TargetY;
  } else if (State == PieceState::MovingRight && Collides(c + 1, r)) {
    // The column the slide is heading for has no room for the turned piece, so the turn is
    // dropped.
    Shape = kept;
    return;
  } else if (Collides(c, r - 1)) {
    // It fits the target row but not the row above, which it may still partly cover, so it drops
    // into place at once.
    Y = TargetY;
  }
  // The piece is set squarely on column c, which cuts short a slide under way. X / Cell rounds
  // down, so a piece moving right falls back to the column it was leaving.
  TargetX = c * Cell;
  X = TargetX;
  Rotation = (Rotation + 1) % 4;
}

// ---- one frame ---------------------------------------------------------------------------------------

void TBlockSprite::Advance(int lagCount) {
  // A piece in the preview box stands still and reads no keys.
  if (State == PieceState::Preview) return;
  if (State == PieceState::Sinking) {
    if (Kind == BlockKind::Ghost)
      SinkGhost(lagCount);
    else
      SinkDigger(lagCount);
    return;
  }
  if (State != PieceState::Effect) {
    ReadRotation(lagCount);
    SlideRight(lagCount);
    SlideLeft(lagCount);
    // Once pressed, the fast fall lasts for the rest of this piece's life.
    if (Game.InputStates.Down) Speed = FastFallSpeed;
  }
  // TargetY is a row already found free, so up to there Y moves without a collision test. The next
  // row is tested only once Y would pass it.
  const double y = Y + lagCount * Speed;
  if (y <= TargetY) {
    Y = y;
    return;
  }
  if (CanFall()) {
    // One row boundary per frame at most: Y may run ahead, but every row is tested in turn.
    Touched = false;
    Y = y;
    TargetY += Cell;
    if (Kind == BlockKind::DropVirus || Kind == BlockKind::GreyVirus || Kind == BlockKind::DiscoVirus)
      LeaveSmokeTrail();
    return;
  }
  TouchDown(lagCount);
}

// Releasing the key clears the timer, so a fresh press turns at once. Held down, with a lagCount
// of 2, the piece turns every 20 frames. A turn that Rotate refuses uses up the wait as well.
void TBlockSprite::ReadRotation(int lagCount) {
  if (Game.InputStates.Up) {
    if (RotateTimer == 0) {
      Rotate();
      RotateTimer = RotateRepeat;
    }
  } else {
    RotateTimer = 0;
  }
  RotateTimer = std::max(0, RotateTimer - lagCount);
}

void TBlockSprite::SlideRight(int lagCount) {
  const TInputStates& in = Game.InputStates;
  if (in.Right && !in.Left && CanMoveRight()) {
    State = PieceState::MovingRight;
    // The exact comparison works because a finished slide copies TargetX into X. During a slide
    // the two differ, and a held key does not push the target further.
    if (TargetX == X) TargetX += Cell;
  }
  if (State != PieceState::MovingRight) return;
  const double s = SlidePerLag * lagCount;
  if (TargetX >= X + s) {
    X += s;
  } else {
    X = TargetX;
    State = PieceState::Falling;
  }
}

void TBlockSprite::SlideLeft(int lagCount) {
  const TInputStates& in = Game.InputStates;
  if (in.Left && !in.Right && CanMoveLeft()) {
    State = PieceState::MovingLeft;
    if (TargetX == X) TargetX -= Cell;
  }
  if (State != PieceState::MovingLeft) return;
  const double s = SlidePerLag * lagCount;
  // Turning round in mid-slide also ends here: after a move right TargetX still lies to the right
  // of X, so the piece jumps there and the slide left starts from that column in a later frame.
  if (TargetX > X - s) {
    X = TargetX;
    State = PieceState::Falling;
  } else {
    X -= s;
  }
}

void TBlockSprite::TouchDown(int lagCount) {
  if (Kind == BlockKind::Ghost) {
    GhostTouchDown(lagCount);
    return;
  }
  // A special kind that does not take the frame over rests on the stack like an ordinary piece.
  if (IsSpecial() && SpecialTouchDown(lagCount)) return;
  RestOnStack(lagCount);
}

void TBlockSprite::RestOnStack(int lagCount) {
  Y = TargetY;
  // Touched limits the sound to the first frame of a contact; Advance clears it when the piece
  // falls on.
  if (!Touched) {
    Touched = true;
    Game.PlaySound("blockdownhit");
  }
  // Falling again off a ledge does not restart the delay: it goes on from where it stood.
  if (LockTimer == 0) {
    // The frame that starts the delay takes nothing off it. A delay of 40 with a lagCount of 2
    // then runs out after 20 more frames.
    LockTimer = StartDelay();
    return;
  }
  LockTimer -= lagCount;
  if (LockTimer > 0) return;
  LockTimer = 0;
  // Land takes the column from X, so a piece must not land between two columns.
  if (TargetX != X) {
    // A slide under way gets the time to finish, about one lag unit per pixel left.
    LockTimer = RoundEven(std::fabs(TargetX - X));
    return;
  }
  Land();
}

void TBlockSprite::GhostTouchDown(int lagCount) {
  const double kept = X;
  // DeepestRow reads the column from X, so X has to stand on the target column first.
  X = TargetX;
  const int d = DeepestRow();
  if (d * Cell - RoundEven(Y) < Cell) {
    // No hole a row or more below that fits: from now on an ordinary piece.
    X = kept;
    Kind = BlockKind::Normal;
    return;
  }
  // Set before CanFall, which now tests the target column alone and no longer the one being left.
  // The ghost may thus find room to go on falling.
  State = PieceState::Falling;
  if (CanFall()) {
    Touched = false;
    Y += lagCount * Speed;
    TargetY += Cell;
    return;
  }
  // The target may lie many rows down, below occupied cells. SinkGhost moves there without
  // collision tests, since DeepestRow has already found the place free.
  TargetY = DeepestRow() * Cell;
  Game.AddSave();
  Game.Underground = true;
  State = PieceState::Sinking;
  // This replaces the dealt speed, and a fast fall too.
  Speed = 1.0;
}

void TBlockSprite::SinkGhost(int lagCount) {
  const double y = Y + lagCount * Speed;
  if (y <= TargetY) {
    Y = y;
    return;
  }
  Y = TargetY;
  Land();
}

// ---- landing -----------------------------------------------------------------------------------------

void TBlockSprite::Land() {
  if (TargetY < 0) {
    // At rest with a block above the top row: the well is full.
    Game.EndGame();
    Dead();
    return;
  }
  Game.ChainLevel = 1;
  const int c = RoundEven(X) / Cell;
  const int r = RoundEven(Y) / Cell;
  if (IsSpecial()) {
    // A special piece that stays alive skips Finish, so the board is not checked here and the
    // sprite is not removed.
    if (LandSpecial(c, r)) return;
  } else {
    LandPlain(c, r);
    Game.PieceExtent = Extent;
    // A sunken ghost never went through RestOnStack, which plays this sound for the other pieces
    // on contact.
    if (Kind == BlockKind::Ghost) Game.PlaySound("blockdownhit");
  }
  Finish();
}

void TBlockSprite::LandPlain(int col, int row) {
  const bool colorRules = Game.CurrentOptions.ColorRules;
  int points = 0;
  // Under the colour rules a block counts its colour number, otherwise 4: four blocks of colour 3
  // bring 12 points or 16.
  for (const auto& column : Shape)
    for (int32_t v : column)
      if (v > 0) points += colorRules ? v : 4;
  if (Game.Playfield) Game.Playfield->Stamp(col, row, Shape);
  Game.AddScore(points, col, row, false);
}

void TBlockSprite::Finish() {
  // The piece's cells must already be in the well when the board is checked, so LandPlain or
  // LandSpecial runs first.
  Game.CheckBoard();
  Dead();
}

// ---- drawing -----------------------------------------------------------------------------------------

const char* TBlockSprite::KindImageName() const {
  switch (Kind) {
    case BlockKind::Digger: return "sp-digger";
    case BlockKind::DropVirus:
    case BlockKind::GreyVirus:
    case BlockKind::DiscoVirus: return "sp-virus";
    case BlockKind::Bomb: return "sp-bomb";
    case BlockKind::Surprise: return "sp-surprise";
    case BlockKind::Pusher: return "sp-pusher";
    // Normal and ghost pieces have no picture of their own; the drawing methods ask for one only
    // after IsSpecial.
    default: return "";
  }
}

void TBlockSprite::Render() {
  TSurface* surface = Engine.SurfacePtr();
  if (!surface || State == PieceState::Effect) return;
  if (State == PieceState::Preview)
    RenderPreview(*surface);
  else
    RenderInWell(*surface);
}

void TBlockSprite::RenderInWell(TSurface& surface) {
  // In the well X and Y count from its top-left corner, so the well's place on the surface is
  // added.
  const int x0 = RoundEven(X) + Game.WellRect.Left;
  const int y0 = RoundEven(Y) + Game.WellRect.Top;
  if (IsSpecial()) {
    Game.Image(KindImageName()).Draw(surface, x0, y0, 0);
    return;
  }
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 4; ++k) {
      const int32_t v = Shape[i][k];
      if (v <= 0) continue;
      const int x = x0 + Cell * i, y = y0 + Cell * k;
      const TPictureItem& img = Game.Image(BlockImageName(v));
      if (Kind == BlockKind::Ghost)
        img.DrawAlpha(surface, {x, y, x + Cell, y + Cell}, 0, 128);
      else
        img.Draw(surface, x, y, 0);
    }
}

void TBlockSprite::RenderPreview(TSurface& surface) {
  // In the preview X and Y are surface pixels as given to SetPreview, so no offset is added.
  const int x0 = RoundEven(X), y0 = RoundEven(Y);
  if (!IsSpecial()) {
    const bool colored = Game.CurrentOptions.NextPieceColored;
    for (int i = 0; i < 4; ++i)
      for (int k = 0; k < 4; ++k) {
        const int32_t v = Shape[i][k];
        if (v <= 0) continue;
        const TRect r{x0 + 10 * i, y0 + 10 * k, x0 + 10 * i + 10, y0 + 10 * k + 10};
        // Without colours a ghost looks like any other piece here, so the preview does not give it
        // away.
        if (!colored)
          Game.Image("block0").StretchDraw(surface, r, 0);
        else if (Kind == BlockKind::Ghost)
          Game.Image(BlockImageName(v)).DrawAlpha(surface, r, 0, 128);
        else
          Game.Image(BlockImageName(v)).StretchDraw(surface, r, 0);
      }
    return;
  }
  const TPictureItem& img = Game.Image(KindImageName());
  // The bomb's picture tells the size of its blast.
  if (Kind == BlockKind::Bomb && Game.BombRadius < 3) {
    img.StretchDraw(surface, {x0, y0, x0 + 10, y0 + 10}, 0);
  } else if (Kind == BlockKind::Bomb && Game.BombRadius > 3) {
    // The large picture is 40 pixels wide and starts 50 above and to the left: at X = 100 it
    // covers 50 to 90.
    const int bx = RoundEven(X - 50), by = RoundEven(Y - 50);
    img.StretchDraw(surface, {bx, by, bx + 40, by + 40}, 0);
  } else {
    img.Draw(surface, x0 - 10, y0 - 10, 0);
  }
}
