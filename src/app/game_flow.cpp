// New game, game over and abort: what starts and ends a game.
#include "app/game.h"
#include "effects/message_sprites.h"
#include "playfield/block_sprite.h"
#include "playfield/game_contents.h"
#include "platform/numbers.h"

// The division by 2.0 keeps the half pixel of an odd well width until RoundEven makes x an
// integer; the default well, 100 to 300, gives 200.
void TGame::BigMessage(const std::string& text) {
  const int x = RoundEven(WellRect.Left + (WellRect.Right - WellRect.Left) / 2.0);
  NewFadeMessage(DXSpriteEngine, text, 300, x, 240, 2, Image("textbig"));
}

void TGame::SmallMessage(const std::string& text, int lifetime) {
  NewFadeMessage(DXSpriteEngine, text, lifetime, WellCenterX(), 40, 2, Image("texton"));
}

void TGame::KillImageSprites() { DXSpriteEngine.KillImageSprites(); }

// Resets the last game's counters but leaves StateTimer, ChainLevel, BlastDelay, Underground,
// PieceExtent, Paused, Bonuses and PendingScores alone; TCarriedState holds these so that a
// recording can put them back.
void TGame::NewGame() {
  UncoloredPieces = -1;
  AnnounceStep = 0;
  if (!Backdrop.Empty()) Image("background").Draw(Backdrop, 0, 0, 0);
  GameBackdropBuilt = true;
  IdleBackdropBuilt = false;
  // The idle screen after this game is the one its own step shows, not the last one before it.
  IdlePage = TIdlePage::Plain;
  KillImageSprites();
  StartRequested = false;
  // Has to precede the reads of CurrentOptions below, which take the starting speed and the
  // prefill from this copy.
  CopyOptions(ConfiguredOptions, CurrentOptions, Random);
  GameConfiguredDifficulty = ConfiguredOptions.Difficulty;
  GameStartingSpeed = ConfiguredOptions.StartingSpeed;
  PieceQueue.clear();
  Saves.fill(0);
  BombRadius = 3;
  BallBonusLimit = 0;
  Score = 0;
  ShownScore = 0;
  TotalLines = 0;
  SpeedLines = 0;
  TopRow = 24;
  PeakRow = 24;
  ComboCount = 0;
  ColorProgress = 0;
  SaveCount = 0;
  ComboTimer = 0;
  SpeedLevel = CurrentOptions.StartingSpeed;
  ColorCleared.fill(0);
  LevelFactor = LevelFactorFor(SpeedLevel);
  if (Playfield) {
    if (CurrentOptions.PrefillPercent > 0)
      Playfield->Prefill(CurrentOptions.PrefillPercent);
    else
      Playfield->Clear();
  }
  BigMessage("GO");
  StartMusic();
  PlaySound("go");
  NextPiece();
}

namespace {
// Nulls each pointer as well as marking its sprite dead, so that later readers see no piece;
// nothing is deleted here.
void KillPieces(TGame& g) {
  if (g.PreviewPiece) {
    g.PreviewPiece->Dead();
    g.PreviewPiece = nullptr;
  }
  if (g.CurrentPiece) {
    g.CurrentPiece->Dead();
    g.CurrentPiece = nullptr;
  }
}
} // namespace

void TGame::EndGame() {
  if (Playfield) Playfield->MarkAll();
  ShownScore = Score;
  GameState = TGameState::GameOver;
  KillPieces(*this);
  BlastDelay = 250;
  StateTimer = 1000;
  int n = 0;
  for (int32_t& s : Saves)
    if (s != 0) {
      ++n;
      s = 0;
    }
  // n counts the slots in use, not what they hold: three nonzero slots give -1500, and none adds
  // no bonus.
  if (n > 0) AddBonus("Unused saves malus", -500 * n);
  BigMessage("GAME OVER");
  StopMusic();
  PlaySound("gameover");
}

void TGame::AbortGame() {
  if (GameState == TGameState::Idle) return;
  KillPieces(*this);
  if (Playfield) Playfield->MarkAll();
  // The marks and this delay are in place before ExplodeMarkedBlocks runs; EndGame marks the
  // blocks too but does not call it.
  BlastDelay = 30;
  StateTimer = 300;
  ExplodeMarkedBlocks();
  BigMessage("ABORTED");
  GameState = TGameState::Aborted;
  StopMusic();
}
