// The next piece and the long-term progression: the preview becomes current, a new preview is dealt,
// colours join the game as groups of every colour blast, and the difficulty steps up after the seventh.
#include "app/game.h"
#include "effects/bitmap_text.h"
#include "effects/message_sprites.h"
#include "playfield/block_sprite.h"
#include "playfield/game_contents.h"
#include "platform/numbers.h"

namespace {

constexpr int MaxColors = 7;
// ColorProgress of a full round: 3 + 4 + 5 + 6 + 7 colours blasted.
constexpr int FullProgress = 25;

// Rule messages near the top of the well, centred on the well's exact middle.
void RuleMessage(TGame& g, const std::string& text) {
  const int x = RoundEven(g.WellRect.Left + (g.WellRect.Right - g.WellRect.Left) / 2.0);
  NewFadeMessage(g.DXSpriteEngine, text, 300, x, 40, AlignCenter, g.Image("texton"));
}

void StepMessage(TGame& g, const std::string& text) {
  NewFadeMessage(g.DXSpriteEngine, text, 300, g.WellCenterX(), 240, AlignCenter, g.Image("textbig"));
}

} // namespace

void TGame::NextPiece() {
  if (UncoloredPieces > 0) {
    --UncoloredPieces;
    CurrentOptions.NextPieceColored = false;
  } else if (UncoloredPieces == 0) {
    UncoloredPieces = -1;
    CurrentOptions.NextPieceColored = true;
    RuleMessage(*this, "NEXT BLOCK RECOLORED");
  }
  // A piece already marked dead (killed with every other sprite) cannot come into play.
  if (!PreviewPiece || PreviewPiece->IsDead())
    PreviewPiece = TBlockSprite::CreatePiece(DXSpriteEngine, *this, CurrentOptions.ShapeColors);
  CurrentPiece = PreviewPiece;
  CurrentPiece->EnterWell();
  if (!PieceQueue.empty()) {
    const auto kind = static_cast<BlockKind>(PieceQueue.front());
    PieceQueue.erase(PieceQueue.begin());
    PreviewPiece = TBlockSprite::CreateKind(DXSpriteEngine, *this, kind, CurrentOptions.ShapeColors);
  } else {
    PreviewPiece = TBlockSprite::CreatePiece(DXSpriteEngine, *this, CurrentOptions.ShapeColors);
  }
  PreviewPiece->SetPreview(NextBlockBox.Right - (PreviewPiece->MaxCol + 2) * 10,
                           NextBlockBox.Bottom - (PreviewPiece->MaxRow + 2) * 10);
  GameState = TGameState::PieceInPlay;
  ChainLevel = 0;
  Underground = false;

  // Progression moves only here, when the board has settled: exactly as many colours blasted as are
  // in play (a count above it never qualifies again).
  int marked = 0;
  for (int c = 1; c <= MaxColors; ++c)
    if (ColorCleared[c] > 0) ++marked;
  if (marked != CurrentOptions.ColorCount) return;
  if (ColorProgress < FullProgress)
    NewColor();
  else
    DifficultyStep();
}

void TGame::NewColor() {
  if (CurrentOptions.ColorCount < MaxColors) {
    ChangeMusic();
    ++CurrentOptions.ColorCount;
    RuleMessage(*this, "NEW COLOR");
    PlaySound("newcolor");
    ColorCleared.fill(0);
  }
  AddSave();
}

void TGame::DifficultyStep() {
  if (CurrentOptions.Difficulty == 3) {
    StepMessage(*this, "INCREDIBLE !!!");
    AddBonus("msg_incredible", 500000);
  } else {
    StepMessage(*this, "HARDER");
  }
  ApplyDifficulty(std::min(CurrentOptions.Difficulty + 1, 3), CurrentOptions, Random);
  AnnounceStep = 0;
  ColorCleared.fill(0);
  ColorProgress = 0;
  if (Playfield) Playfield->MarkAll();
  BlastDelay = 30;
  ExplodeMarkedBlocks();
}

void TGame::MarkColorCleared(int color) {
  if (color < 1 || color > MaxColors || ColorCleared[color] != 0) return;
  ++ColorProgress;
  ColorCleared[color] = color;
}
