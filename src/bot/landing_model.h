// The computer player's own model of a landing: where a piece comes to rest, and the well once the
// colour groups, rows and chains it sets off have settled and the next piece has come. Kept fast and
// small; tests/bot/landing_model_test.cpp holds it to the game, landing by landing.
#pragma once
#include <array>
#include <cstdint>

#include "playfield/block_sprite.h"

class TGameView;

// The rule values a landing depends on, as a player reads them off the screen and the options.
struct TModelRules {
  bool ColorRules = true;
  int GroupSize = 6;
  int ColorCount = 3;
  int Difficulty = 2;
  int TargetShape = 0;
  double LevelFactor = 1.0;
  std::array<int32_t, 8> ColorCleared{};  // colours blasted in this round, entries 1..7
  int ColorProgress = 0;
  int BombRadius = 3;
};
TModelRules RulesOf(const TGameView& game);

// What a landing brought, summed over the passes of its chain.
struct TLandingResult {
  int Groups = 0;        // colour groups blasted
  int GroupCells = 0;
  int Rows = 0;
  int Passes = 0;        // passes that blasted something; 2 and more is a chain
  int Points = 0;        // score of the landing, the groups and the rows (no tally bonuses)
  int BonusPoints = 0;   // tally bonuses the model can see coming (target shape, pure hand)
  int NewColors = 0;     // colours blasted for the first time this round
  bool RoundDone = false;   // every colour in play blasted: a new colour (or a new difficulty) comes
  bool WellCleared = false; // a difficulty step emptied the well
  bool Topped = false;      // the piece rests above the well: the game is over
};

// The row where matrix m, let down in column col from row fromRow, comes to rest; fromRow - 1 when it
// cannot even stand at fromRow.
int LandingRow(const TWellCells& cells, const TPieceMatrix& m, int col, int fromRow);

// The kinds of piece the model tells apart. A special block is modelled only approximately.
enum class TModelKind : uint8_t { Plain, Ghost, Bomb, Digger, Surprise, Vanishing };
TModelKind ModelKindOf(BlockKind kind);

// Where a piece of the kind let down in column col from row fromRow finally rests: a ghost sinks on
// to the deepest place in its column that it fits, whatever lies between.
int RestingRow(const TWellCells& cells, const TPieceMatrix& m, int col, int fromRow, TModelKind kind);

// Lands m at (col, row) as a piece of the given kind, then settles the well as the game does until
// the next piece comes; rules follow the colour round along.
TLandingResult LandPiece(TWellCells& cells, const TPieceMatrix& m, int col, int row, TModelKind kind,
                         TModelRules& rules);

// The chain of passes after a landing (or a blast), then the colour round's step at the next piece.
TLandingResult SettleWell(TWellCells& cells, TModelRules& rules);

// The stack's top row cleared, as a spent save does; false when the well is empty.
bool ClearTopRow(TWellCells& cells);
