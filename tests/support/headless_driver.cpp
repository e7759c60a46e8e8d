// The headless player: a placement heuristic on a copy of the well, steering through the four direction
// states, a watchdog, and a game that plays the recorded games back.
#include "support/headless_driver.h"

#include <algorithm>
#include <cmath>

#include "bonus/balls.h"
#include "bonus/chenille.h"
#include "platform/numbers.h"

namespace {

// Plays the game without a person at the keys. Step makes one tick: it plans a placement when a
// new piece appears, steers toward it, then hands keys, clock time and direction states to the
// game through the recorder. PlayGame starts a game with F2 and repeats Step and Observe until the
// game is idle again or stalls, while the recorder's callback collects the replays in Games. The
// planner works on copies of the well, so its trials leave the game untouched. TReplayGame goes
// the other way and feeds recorded inputs to a game of its own.
constexpr int Columns = TGameContents::Columns;
constexpr int Rows = TGameContents::Rows;
constexpr uint16_t KeyF2 = 113;
// Lies far below anything EvaluateCells can reach, so such placements sort last yet stay in the
// list.
constexpr double ToppedOut = -1e9;

bool Filled(int32_t v) { return v != 0; }

// Drops full rows as the rules would, so the heuristic values what stays.
int RemoveFullRows(TWellCells& cells) {
  int removed = 0;
  // After a removal r stays put, because the row above has just dropped into it. With the two
  // bottom rows full, both are removed at the same r.
  for (int r = Rows - 1; r >= 0;) {
    bool full = true;
    for (int c = 0; c < Columns && full; ++c) full = Filled(cells[c][r]);
    if (!full) {
      --r;
      continue;
    }
    for (int c = 0; c < Columns; ++c) {
      for (int k = r; k > 0; --k) cells[c][k] = cells[c][k - 1];
      // Emptying the top row also ends the loop: a full row 0 would otherwise be found full for
      // ever.
      cells[c][0] = 0;
    }
    ++removed;
  }
  return removed;
}

// Stamps m at (c, r); false when a block stays above the well.
bool StampCopy(TWellCells& cells, const TPieceMatrix& m, int c, int r) {
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 4; ++k) {
      if (m[i][k] == 0) continue;
      // Earlier blocks may already be stamped by now, so after false the copy is not fit to be
      // evaluated.
      if (r + k < 0) return false;
      cells[c + i][r + k] = m[i][k];
    }
  return true;
}

} // namespace

// Higher is better, and an empty well scores 0. One block on the floor of a middle column has
// height 1 and two steps beside it: -0.51 - 0.36 = -0.87. Against a wall there is one step, giving
// -0.69. Negative cells count as filled but form no colour pairs.
double EvaluateCells(const TWellCells& cells) {
  int heights[Columns] = {};
  int holes = 0, pairs = 0;
  for (int c = 0; c < Columns; ++c) {
    bool roof = false;
    for (int r = 0; r < Rows; ++r) {
      const int32_t v = cells[c][r];
      if (Filled(v)) {
        if (!roof) heights[c] = Rows - r;
        roof = true;
        // Same colours side by side grow groups that blast.
        if (v > 0 && c + 1 < Columns && cells[c + 1][r] == v) ++pairs;
        // Looking only right and down counts each pair once.
        if (v > 0 && r + 1 < Rows && cells[c][r + 1] == v) ++pairs;
      } else if (roof) {
        ++holes;
      }
    }
  }
  int total = 0, bump = 0;
  for (int c = 0; c < Columns; ++c) {
    total += heights[c];
    if (c > 0) bump += std::abs(heights[c] - heights[c - 1]);
  }
  return -0.51 * total - 0.36 * holes - 0.18 * bump + 0.05 * pairs;
}

// Tries each turn and column with a straight drop from fromRow. Rotation in the result counts
// turns from m as given, not the piece's own rotation. The list is empty when nothing fits at
// fromRow.
std::vector<TPlacement> RankPlacements(const TWellCells& cells, const TPieceMatrix& m, int fromRow) {
  std::vector<TPlacement> out;
  TPieceMatrix turned = m;
  // Columns start at -3 because the left columns of a 4 x 4 matrix can be empty.
  for (int rot = 0; rot < 4; ++rot, turned = TurnedMatrix(turned))
    for (int col = -3; col < Columns; ++col) {
      if (MatrixCollides(cells, turned, col, fromRow)) continue;
      int r = fromRow;
      while (!MatrixCollides(cells, turned, col, r + 1)) ++r;
      TWellCells copy = cells;
      double value = ToppedOut;
      if (StampCopy(copy, turned, col, r)) {
        const int lines = RemoveFullRows(copy);
        value = EvaluateCells(copy) + 0.76 * lines;
      }
      out.push_back({rot, col, value});
    }
  // Stable, so among equal values the one with fewer turns, then the one further left, comes
  // first.
  std::stable_sort(out.begin(), out.end(), [](const TPlacement& a, const TPlacement& b) { return a.Value > b.Value; });
  return out;
}

THeadlessDriver::THeadlessDriver(TTestGame& game, const TDriverSettings& settings)
    : T(game), Settings(settings), Random(settings.Seed) {
  game.Display.KeepLastFrame = false;
  game.Game->ComposeFrames = settings.ComposeFrames;
  // The callback holds this, so the driver must outlive any game the recorder may still end. The
  // fixed date keeps the clock's date out of the replays.
  game.Recorder.OnGameEnd = [this](TReplay& r) {
    r.Date = "2000-01-01 00:00:00";
    Games.push_back(r);
  };
}

// Sets Target for the piece from where it is now. With keepRotation only unturned placements
// remain, so Steer asks for no further turns.
void THeadlessDriver::Plan(TBlockSprite& piece, bool keepRotation) {
  static const TWellCells Empty{};
  const TWellCells& cells = T.Game->Playfield ? T.Game->Playfield->Cells : Empty;
  TPieceMatrix m = piece.Shape;
  std::vector<TPlacement> ranked = RankPlacements(cells, m, piece.TargetY / TGameContents::CellSize);
  if (keepRotation)
    std::erase_if(ranked, [](const TPlacement& p) { return p.Rotation != 0; });
  FailedTurns = 0;
  TurnPressed = false;
  if (ranked.empty()) {
    // Nothing fits, so the target is the piece's own place and Steer simply drops it.
    Target = {piece.Rotation, RoundEven(piece.TargetX) / TGameContents::CellSize, 0};
    return;
  }
  size_t pick = 0;
  // A draw below Skill takes the best placement; otherwise a second draw picks from the whole
  // list, the best included.
  if (Random.RandomReal() >= Settings.Skill) pick = static_cast<size_t>(Random.RandomInt(static_cast<int>(ranked.size())));
  Target = ranked[pick];
  // From relative turns to the piece's own rotation: at 3 with two turns to go, (3 + 2) % 4 = 1.
  Target.Rotation = (piece.Rotation + Target.Rotation) % 4;
}

TInputStates THeadlessDriver::Steer(TBlockSprite& piece) {
  TInputStates in;
  if (piece.State != PieceState::Falling && piece.State != PieceState::MovingRight &&
      piece.State != PieceState::MovingLeft)
    return in;
  // A press is judged on the next call, once a tick has had the chance to turn the piece. Failures
  // add up over the whole plan, and the third makes Steer plan again without turning.
  if (TurnPressed) {
    if (piece.Rotation == LastRotation) ++FailedTurns;
    TurnPressed = false;
  }
  if (piece.Rotation != Target.Rotation) {
    if (FailedTurns < 3) {
      // Press only when the repeat timer is clear, so every press turns at once.
      if (piece.RotateTimer == 0) {
        in.Up = true;
        TurnPressed = true;
        LastRotation = piece.Rotation;
      }
      return in;
    }
    Plan(piece, true);
  }
  // The piece's own CanMoveRight may snap it down; the driver only looks, it never changes the game.
  static const TWellCells Empty{};
  const TWellCells& cells = T.Game->Playfield ? T.Game->Playfield->Cells : Empty;
  const int row = piece.TargetY / TGameContents::CellSize;
  const int col = RoundEven(piece.TargetX) / TGameContents::CellSize;
  if (col < Target.Column && !MatrixCollides(cells, piece.Shape, col + 1, row))
    in.Right = true;
  else if (col > Target.Column && !MatrixCollides(cells, piece.Shape, col - 1, row))
    in.Left = true;
  else if (piece.X == piece.TargetX)
    in.Down = true;  // aligned, or blocked on the way: drop it here
  return in;
}

int THeadlessDriver::Step() {
  // Both ends are included: 3 and 8 give 3 + RandomInt(6), so 3 to 8.
  const int lag = Settings.MinLag + Random.RandomInt(Settings.MaxLag - Settings.MinLag + 1);
  std::vector<TKeyEvent> keys;
  keys.swap(Pending);
  TInputStates states;
  TGame& g = *T.Game;
  TBlockSprite* p = g.CurrentPiece;
  if (g.GameState == TGameState::PieceInPlay && p && !p->IsDead() && !g.Paused) {
    if (p != Planned) {
      Planned = p;
      ++PiecesSeen;
      if (p->IsSpecial()) ++SpecialSeen;
      Plan(*p, false);
    }
    states = Steer(*p);
    // A player spends a save when the stack grows tall, not the moment one is earned.
    if (Settings.SaveAtHeight > 0 && g.SaveCount > 0 && Rows - g.TopRow >= Settings.SaveAtHeight &&
        Random.RandomInt(8) == 0)
      keys.push_back({true, ' '});
  }
  LastTypedSpace = std::any_of(keys.begin(), keys.end(), [](const TKeyEvent& k) { return k.Typed && k.Code == ' '; });
  // The way the program's loop hands them over: through the recorder.
  for (const TKeyEvent& k : keys) {
    if (k.Typed)
      T.Recorder.KeyTyped(static_cast<char>(k.Code));
    else
      T.Recorder.KeyReleased(k.Code);
  }
  T.Input.States = states;
  // One lag unit is 5 ms, so the clock and the tick advance by the same time.
  T.Clock.Now += static_cast<uint64_t>(lag) * 5;
  T.Recorder.Tick(lag, T.Input.States);
  return lag;
}

TGameResult THeadlessDriver::PlayGame() {
  TGameResult result;
  TGame& g = *T.Game;
  // Forgets the last game's piece, so a new one at the same address is still planned and counted.
  Planned = nullptr;
  const int firstPiece = PiecesSeen;
  const int firstSpecial = SpecialSeen;
  QueueKeyUp(KeyF2);
  bool started = false;
  int64_t lag = 0, lastProgress = 0;
  TGameState lastState = g.GameState;
  int lastPieces = PiecesSeen;
  LastSaveCount = g.SaveCount;
  SpritesAdded = 0;  // the first look takes in every sprite there is
  for (;;) {
    lag += Step();
    Observe(result);
    ++result.Ticks;
    // The form is idle until F2 takes effect, so idle means finished only after another state was
    // seen.
    if (g.GameState != TGameState::Idle) started = true;
    if (g.GameState != lastState || PiecesSeen != lastPieces) {
      lastState = g.GameState;
      lastPieces = PiecesSeen;
      lastProgress = lag;
    }
    if (started && g.GameState == TGameState::Idle) {
      result.Finished = true;
      break;
    }
    // Progress is a new piece or a change of state; without either for StallLag units the game is
    // given up midway.
    if (lag - lastProgress > Settings.StallLag || lag > Settings.MaxGameLag) {
      result.Stalled = true;
      break;
    }
  }
  result.Score = g.Score;
  result.Lines = g.TotalLines;
  result.Pieces = PiecesSeen - firstPiece;
  result.SpecialPieces = SpecialSeen - firstSpecial;
  result.LagUnits = lag;
  // The idle tick that follows asks for the name of a new high score.
  if (result.Finished) Step();
  return result;
}

void ConfigureStyle(TGame& g, const TPlayStyle& style) {
  TGameOptions& o = g.ConfiguredOptions;
  // Comes first, so the settings below hold whatever the difficulty sets.
  if (style.Difficulty > 0) ApplyDifficulty(style.Difficulty, o, g.Random);
  o.PrefillPercent = style.Prefill;
  o.StartingSpeed = style.Speed;
  o.MusicOn = false;
  if (style.Vantor) {
    ApplyClassicStyle(o);
  } else {
    o.SpecialBlockChance = style.Special ? SpecialBlockChanceOn : SpecialBlockChanceOff;
  }
}

void THeadlessDriver::Observe(TGameResult& result) {
  const TGame& g = *T.Game;
  const bool pressed = LastTypedSpace;
  if (g.SaveCount > LastSaveCount) {
    result.SavesEarned += g.SaveCount - LastSaveCount;
    if (g.GameState == TGameState::GameOver || g.GameState == TGameState::Tally)
      result.SavesAfterGameOver += g.SaveCount - LastSaveCount;
  }
  // The space bar tells a spent save from a row emptied by the game itself.
  if (pressed && g.SaveCount < LastSaveCount) ++result.SavesSpent;
  LastSaveCount = g.SaveCount;
  // Only the sprites added since the last look: telling types apart is most of a tick's cost otherwise.
  const TSpriteEngine& engine = g.DXSpriteEngine;
  // Sprites can be added and gone again before this look, hence the cap at Count. With 3 added and
  // 10 present, indices 7 to 9 are examined.
  const uint64_t fresh = std::min<uint64_t>(engine.Added() - SpritesAdded, static_cast<uint64_t>(engine.Count()));
  SpritesAdded = engine.Added();
  for (int i = engine.Count() - static_cast<int>(fresh); i < engine.Count(); ++i) {
    const TSprite* s = engine[i];
    if (dynamic_cast<const TBallSprite*>(s)) result.Balls = true;
    if (dynamic_cast<const TChenilleSprite*>(s)) result.Caterpillar = true;
  }
}

TReplayGame::TReplayGame() : Folder(MakeSkinnedFolder()) {
  Game = std::make_unique<TGame>(TPlatform{Display, Dialogs, Sound, Input, Clock, Folder});
  Game->FormCreate();
  Game->ShowForm();
}

TReplayGame::~TReplayGame() {
  // The game goes before the folder it was given.
  Game.reset();
  RemoveTree(Folder);
}

void TReplayGame::Play(const std::vector<TReplay>& games) {
  for (const TReplay& replay : games) {
    TReplayPlayer player(*Game, replay, Dialogs);
    player.Begin(false);
    TInputStates held;
    // The lag of -1 only gets the first inputs from the player; no tick runs until it gives a lag
    // of 0 or more.
    for (int lag = -1; player.StepInputs(lag, held);) {
      if (lag < 0) continue;
      Clock.Now += static_cast<uint64_t>(lag) * 5;
      Game->DXTimerTimer(lag, held);
    }
    // Matches the extra Step at the end of PlayGame.
    if (Game->GameState == TGameState::Idle) Game->DXTimerTimer(1);
  }
}
