// The computer player: looks at what a person sees of a game (the well, the falling and the next
// piece, the options, the colour progress, the target shape, the saves) and answers, tick by tick,
// with what a person would hold and type: a driver of a session (session/driver.h).
#pragma once
#include <cstdint>
#include <vector>

#include "app/game_view.h"
#include "bot/landing_model.h"
#include "platform/interfaces.h"
#include "session/driver.h"

// A placement of the falling piece: quarter turns clockwise from where it stands, the column of its
// turned matrix, and whether a save is spent first.
struct TBotChoice {
  int Turns = 0;
  int Column = 0;
  bool SpendSave = false;
  double Value = 0;
};

class TBotPlayer : public IDriver {
public:
  // pace: ticks the player waits with nothing held after each steering step (a turn, a slide by a
  // column, the fast fall, the save key); 0 steers as fast as the rules allow.
  explicit TBotPlayer(int pace = 0) : Pace(pace) {}

  // Called once before every tick with the game as it stands; the answer belongs to that tick: the
  // states to hold during it, and a character to type first (the save key).
  TDriverAnswer Decide(const TGameView& game) override;

  // The placement for the falling piece (and the next one behind it) on the game as it stands.
  TBotChoice Choose(const TGameView& game);

  // The placement chosen for the piece in play, and the rotation it means for that piece.
  const TBotChoice& Chosen() const { return Target; }
  int ChosenRotation() const { return TargetRotation; }

  int Pace = 0;
  // Milliseconds spent choosing, one entry per piece.
  std::vector<double> ThinkMs;
  int Pieces = 0;

private:
  void Plan(const TGameView& game, const TPieceView& piece);
  TInputStates Steer(const TGameView& game, const TPieceView& piece);

  const void* Piece = nullptr;
  bool BetweenPieces = true;
  TBotChoice Target;
  int TargetRotation = 0;
  bool SaveTyped = false;
  bool UpHeld = false;
  bool Dropped = false;
  bool SlowedDown = false;
  int TurnsTried = 0;
  int RotationBefore = 0;
  int Wait = 0;
  double LastTop = 0;
  double FallPerTick = 0;  // as seen on the last piece, rows per tick
};

// What a well is worth to the player after a landing (higher is better), the landing's own gain apart.
double ValueOfWell(const TWellCells& cells, const TModelRules& rules);
