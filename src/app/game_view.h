// TGameView: what a driver or an onlooker may know of a game, read-only and in the game's terms (cells,
// rows, points), never the form's fields. The computer player, the race, the host and the replay code
// read a game through it and nothing else.
#pragma once
#include <array>
#include <cstdint>
#include <optional>

#include "app/game_start.h"
#include "config/game_options.h"
#include "controls/command_table.h"
#include "playfield/block_sprite.h"

class TGame;

enum class TGameState : uint8_t { Idle = 0, PieceInPlay = 1, Resolving = 2, GameOver = 3, Aborted = 4, Tally = 5 };

// The falling piece or the next one, in cells.
struct TPieceView {
  TPieceMatrix Shape{};
  int ShapeIndex = -1;   // 1..ShapeTotal for the shapes, else none
  int Rotation = 0;      // quarter turns taken since it was dealt
  BlockKind Kind = BlockKind::Normal;
  PieceState State = PieceState::Falling;
  // The cell its matrix is bound for: the column of a slide under way, the row it stands in.
  int Column = 0;
  int Row = 0;
  bool Sliding = false;  // still on its way to Column
  double Top = 0;        // how far it has fallen, in rows, the part of a row included
  double FallSpeed = 0;  // cells per lag unit
  bool InWell = false;   // falling in the well, not shown in the next box or as an effect
  bool Gone = false;     // landed or removed, not yet replaced
  // The same value for as long as it is the same piece.
  const void* Identity = nullptr;
};

class TGameView {
public:
  // Implicit: wherever a game is at hand, a view of it is.
  TGameView(const TGame& game) : G(game) {}  // NOLINT(google-explicit-constructor)

  TGameState State() const;
  bool Paused() const;
  // The game asked to close the program (Escape at the idle screen, the window closed).
  bool WantsClose() const;
  int32_t Score() const;
  int32_t ShownScore() const;
  // The link of the chain reaction under way (0 between chains).
  int32_t ChainLevel() const;
  int32_t Rows() const;
  // Colour progress: the colours of this round done, the steps of difficulty passed.
  int32_t ColorProgress() const;
  const std::array<int32_t, 8>& ColorsCleared() const;
  // The progress a finished game is ranked with, in percent.
  int32_t ColorsPercent() const;
  double LevelFactor() const;
  int BombRadius() const;
  int32_t Saves() const;
  // The well's cells (column, then row); null before a well exists.
  const TWellCells* Well() const;
  std::optional<TPieceView> Falling() const;
  std::optional<TPieceView> Next() const;
  // The options that rule the game under way, and the configured ones the next game starts from.
  const TGameOptions& Options() const;
  const TGameOptions& ConfiguredOptions() const;
  int TargetShape() const { return Options().TargetShape; }
  // The skin's rectangles the rules read.
  TSkinGeometry Rectangles() const;
  // The player's keys and buttons for the commands.
  const TCommandTable& Commands() const;

private:
  const TGame& G;
};
