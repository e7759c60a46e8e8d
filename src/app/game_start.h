// What a game starts from besides its rules: the skin's rectangles, what the previous game left behind
// and the generator. A recording keeps these and hands them back through the form, which alone sets
// its fields.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "config/game_options.h"
#include "platform/surface.h"

// A named bonus earned during a game, paid out by the tally.
struct TBonus {
  std::string Name;
  int32_t Value = 0;
  int32_t Count = 0;
};

// Points waiting for the next explosion to pop up at their cell.
struct TScorePop {
  int32_t Col = 0;
  int32_t Row = 0;
  int32_t Points = 0;
};

// The rectangles a skin brings that the rules read.
struct TSkinGeometry {
  TRect Well{100, 0, 300, 480};
  TRect NextBlock{10, 0, 90, 80};
  TRect BlitzBonus{10, 90, 90, 150};
  TRect Status{100, 490, 300, 598};
  bool operator==(const TSkinGeometry&) const = default;
};

// What the previous game or the idle screen leave that a new game does not reset.
struct TCarriedState {
  int32_t StateTimer = 0;
  int32_t ChainLevel = 0;
  int32_t BlastDelay = 0;
  bool Underground = false;
  int32_t PieceExtent = 0;
  bool Paused = false;
  std::vector<TBonus> Bonuses;
  std::vector<TScorePop> PendingScores;
};

// Where a recorded game stood at the idle screen before it began.
struct TGameStart {
  TGameOptions Options;
  TSkinGeometry Geometry;
  TCarriedState Carried;
  std::string RandomState;  // checked when the recording was read
  // The game was asked for by F2 during the previous one and begins with the first tick.
  bool StartPending = false;
  // How the generator draws in this game (the recording's format version says).
  TDrawRule Draws = TDrawRule::Exact;
};

// A race against the computer as the player's game shows it.
struct TRaceStatus {
  int32_t RivalScore = 0;
  std::string Verdict;  // who won, once the player's game is over
};
