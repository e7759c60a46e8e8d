// The frame tick: the score roll, the combo timer, the work of each game state, the sprites' move
// pass, and the composed frame; plus the announcements, the tally and the high-score name entry.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "app/game.h"
#include "effects/bitmap_text.h"
#include "effects/message_sprites.h"
#include "platform/numbers.h"
#include "rules/target_shape.h"
#include "scores/score_table.h"

int TGame::WellCenterX() const { return WellRect.Left + (WellRect.Right - WellRect.Left) / 2; }

void TGame::DXTimerTimer(int lagCount, const TInputStates& held) {
  if (!Platform.Display.CanDraw()) return;
  if (!AdvanceTick(lagCount, held)) return;
  FinishFrame();
}

void TGame::FinishFrame() {
  if (!ComposeFrames) {
    // The sprite pass of DrawFrame without its pictures; the backdrop and the HUD change nothing else.
    if (!Paused) DXSpriteEngine.Settle();
    return;
  }
  DrawFrame();
  if (ShowFps)
    DrawText(Platform.Display.Surface(), WellRect.Left, WellRect.Top, Image("texton"),
             "FPS: " + IntToStr(DXTimer.FrameRate()));
  Platform.Display.Flip();
}

bool TGame::AdvanceTick(int lagCount, const TInputStates& held) {
  ShownScore = static_cast<int32_t>(std::min<int64_t>(Score, int64_t{ShownScore} + int64_t{3} * lagCount));
  if (ComboTimer > 0) {
    ComboTimer -= lagCount;
    if (ComboTimer <= 0) {
      ComboTimer = 0;
      ComboCount = 0;
    }
  }
  switch (GameState) {
    case TGameState::Idle: TickIdle(lagCount); break;
    case TGameState::PieceInPlay: TickPieceInPlay(lagCount); break;
    case TGameState::Resolving: TickResolving(lagCount); break;
    case TGameState::GameOver: TickGameOver(lagCount); break;
    case TGameState::Aborted: TickAborted(lagCount); break;
    case TGameState::Tally: TickTally(lagCount); break;
  }
  if (WantClose || !Platform.Display.CanDraw()) return false;
  if (!Paused) {
    InputStates = held;
    DXSpriteEngine.Dead();
    DXSpriteEngine.Move(lagCount);
  }
  return true;
}

void TGame::DXTimerDeactivate() {
  Pause();
  // The last frame is best effort: the display may already be gone.
  try {
    if (ComposeFrames && Platform.Display.CanDraw()) {
      DrawFrame();
      Platform.Display.Flip();
    }
  } catch (...) {
  }
}

int TGame::NameCells() { return ScoreTableNameChars(SurfaceWidth, Image("texton")); }

void TGame::AskPendingName() {
  SetTimerEnabled(false);
  const std::string caption =
      "HIGH SCORE : rank " + IntToStr(PendingRank + 1) + " with " + IntToStr(ShownScore);
  const std::string answer = Platform.Dialogs.InputBox(caption, "Please enter your name :", "");
  if (PendingRank >= 0 && PendingRank < static_cast<int>(HighScores.size()))
    HighScores[static_cast<size_t>(PendingRank)].Name = CleanName(answer);
  PendingRank = -1;
  // On disk at once: a crash or a power cut later in the session must not take the name with it.
  SaveHighScores();
  ShowHighScores();
  SetTimerEnabled(true);
}

void TGame::TickIdle(int lagCount) {
  if (PendingRank >= 0 && PendingRank < 28 && PendingRank < static_cast<int>(HighScores.size()) &&
      !IsLastScoreRow(HighScores, PendingRank))
    AskPendingName();
  if (StartRequested) {
    NewGame();
    return;
  }
  AttractTimer -= lagCount;
  // The menu stays until the player leaves it; the key help and the table take turns only without it.
  if (AttractTimer > 0 || Menu.Shown()) return;
  AttractTimer = 1200;
  if (Paused) return;
  if (Random.RandomReal() > 0.5)
    ShowHighScores();
  else
    ShowHelp();
}

void TGame::TickPieceInPlay(int lagCount) {
  if (AnnounceStep < 0) return;
  StateTimer -= lagCount;
  if (StateTimer > 0) return;
  StateTimer = 300;
  const int d = CurrentOptions.Difficulty;
  const bool known = d >= 1 && d <= 3;
  switch (AnnounceStep) {
    case 1:
      SmallMessage(known ? std::string("Difficulty : ") + (d == 1 ? "Easy" : d == 2 ? "Medium" : "Hard") : "", 900);
      break;
    case 2:
      SmallMessage(known ? "Color groups : " + IntToStr(4 + 2 * d) + " blocks" : "", 900);
      break;
    case 3: {
      TMessageSprite* m = NewFadeMessage(DXSpriteEngine, "Target shape :", 900, WellCenterX(), 40, AlignCenter,
                                         Image("texton"));
      const int y = RoundEven(m->Y) + m->Height + 10;
      NewTargetShapeSprite(*this, WellCenterX(), y, CurrentOptions.Difficulty, CurrentOptions.TargetShape, 900);
      AnnounceStep = -2;
      break;
    }
    default: break;
  }
  ++AnnounceStep;
}

void TGame::TickResolving(int lagCount) {
  if (BlastDelay > 0) {
    BlastDelay -= lagCount;
    if (BlastDelay <= 0) {
      BlastDelay = 0;
      if (ExplodeMarkedBlocks() > 0) {
        CheckBoard();
      } else {
        // The marked cells vanished meanwhile (a ball or the caterpillar took them): without this the
        // chain would stay open and no next piece would ever come.
        ChainLevel = 0;
      }
    }
  }
  if (StateTimer > 0 && BlastDelay == 0 && ChainLevel == 0) {
    StateTimer -= lagCount;
    if (StateTimer <= 0) {
      StateTimer = 0;
      NextPiece();
    }
  }
}

void TGame::TickGameOver(int lagCount) {
  BlastDelay -= lagCount;
  if (BlastDelay < 0) {
    BlastDelay = 0;
    ExplodeMarkedBlocks();
  }
  StateTimer -= lagCount;
  if (StateTimer < 0) {
    StateTimer = 350;
    BuildIdleBackdrop();
    GameState = TGameState::Tally;
  }
}

void TGame::TickAborted(int lagCount) {
  StateTimer -= lagCount;
  if (StateTimer >= 0) return;
  Bonuses.clear();
  if (StartRequested) {
    NewGame();
  } else {
    GameState = TGameState::Idle;
    ShowHighScores();
  }
}

void TGame::PayNextBonus() {
  const TBonus b = Bonuses.front();
  // The tally scales by the difficulty the game was configured with when it started.
  const double m = (GameConfiguredDifficulty - 1) * 0.5 + 1;
  const std::string text =
      IntToStr(b.Count) + " x " + b.Name + " : " + IntToStr(RoundEven(b.Value * m)) + " points";
  NewFadeMessage(DXSpriteEngine, text, 350, SurfaceWidth / 2, SurfaceHeight / 2 + CharHeight(Image("texton")),
                 AlignCenter, Image("texton"));
  // In a wider type and held to the score's range: a bonus counted very often must not wrap the score.
  const double paid = static_cast<double>(ShownScore) + std::nearbyint(b.Value * m * b.Count);
  ShownScore = static_cast<int32_t>(std::clamp(paid, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
  Score = ShownScore;
  Bonuses.erase(Bonuses.begin());
  PlaySound("speeddown");
}

int32_t TGame::ColorsPercent() const {
  return RoundEven(ColorProgress * 100.0 / 25) + (CurrentOptions.Difficulty - GameConfiguredDifficulty) * 100;
}

void TGame::RecordGame() {
  TScore s;
  s.Points = ShownScore;
  s.Difficulty = GameConfiguredDifficulty;
  s.Lines = TotalLines;
  s.ColorsPercent = ColorsPercent();
  const int rank = InsertScore(HighScores, s);
  PendingRank = rank;
  HighlightRank = rank;
  StateTimer = 350;
  GameState = TGameState::Idle;
  ShowHighScores();
}

void TGame::TickTally(int lagCount) {
  StateTimer -= lagCount;
  if (StateTimer > 0) return;
  StateTimer = 350;
  if (!Bonuses.empty())
    PayNextBonus();
  else
    RecordGame();
}
