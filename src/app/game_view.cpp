// The view reads the form; nothing else outside the form's own files does.
#include "app/game_view.h"

#include "app/game.h"
#include "platform/numbers.h"

namespace {

// Copies the piece's values at the moment of the call, so a driver has to ask again to see it
// move; a null piece, as after KillPieces, gives an empty optional.
std::optional<TPieceView> ViewOf(const TBlockSprite* p) {
  if (!p) return std::nullopt;
  constexpr int Cell = TGameContents::CellSize;
  TPieceView v;
  v.Shape = p->Shape;
  v.ShapeIndex = p->ShapeIndex;
  v.Rotation = p->Rotation;
  v.Kind = p->Kind;
  v.State = p->State;
  // The target, not X, decides the column: halfway through a slide from column 3 to column 4 this
  // already says 4, while Sliding is true.
  v.Column = RoundEven(p->TargetX) / Cell;
  v.Row = p->TargetY / Cell;
  // An exact comparison: the slide counts as over only once X equals TargetX.
  v.Sliding = p->X != p->TargetX;
  v.Top = p->Y / Cell;
  v.FallSpeed = p->Speed / Cell;
  v.InWell = p->InWell();
  v.Gone = p->IsDead();
  v.Identity = p;
  return v;
}

}  // namespace

TGameState TGameView::State() const { return G.GameState; }
bool TGameView::Paused() const { return G.Paused; }
bool TGameView::WantsClose() const { return G.WantClose; }
int32_t TGameView::Score() const { return G.Score; }
int32_t TGameView::ChainLevel() const { return G.ChainLevel; }
int32_t TGameView::ShownScore() const { return G.ShownScore; }
int32_t TGameView::Rows() const { return G.TotalLines; }
int32_t TGameView::ColorProgress() const { return G.ColorProgress; }
const std::array<int32_t, 8>& TGameView::ColorsCleared() const { return G.ColorCleared; }
int32_t TGameView::ColorsPercent() const { return G.ColorsPercent(); }
double TGameView::LevelFactor() const { return G.LevelFactor; }
int TGameView::BombRadius() const { return G.BombRadius; }
int32_t TGameView::Saves() const { return G.SaveCount; }
// Points into the live playfield rather than at a copy: the cells change with the game, and the
// pointer is good only while the playfield lives.
const TWellCells* TGameView::Well() const { return G.Playfield ? &G.Playfield->Cells : nullptr; }
std::optional<TPieceView> TGameView::Falling() const { return ViewOf(G.CurrentPiece); }
std::optional<TPieceView> TGameView::Next() const { return ViewOf(G.PreviewPiece); }
// NewGame copies the configured options into these, so a change made in the dialog during a game
// shows in ConfiguredOptions first.
const TGameOptions& TGameView::Options() const { return G.CurrentOptions; }
const TGameOptions& TGameView::ConfiguredOptions() const { return G.ConfiguredOptions; }
TSkinGeometry TGameView::Rectangles() const { return G.Geometry(); }
const TCommandTable& TGameView::Commands() const { return G.Commands; }
