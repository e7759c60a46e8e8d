// Where a recorded game meets the live one: the rectangles, the carried-over state and the figures, read
// from a game and set on one. The recorder and the player both go through here, so what one keeps the
// other restores.
#include "replay/replay.h"

#include "playfield/game_contents.h"

TSkinGeometry GeometryOf(const TGame& g) { return {g.WellRect, g.NextBlockBox, g.BlitzBonusBox, g.StatusBox}; }

void ApplyGeometry(TGame& g, const TSkinGeometry& geometry) {
  g.WellRect = geometry.Well;
  g.NextBlockBox = geometry.NextBlock;
  g.BlitzBonusBox = geometry.BlitzBonus;
  g.StatusBox = geometry.Status;
  if (g.Playfield) {
    g.Playfield->SetWell(g.WellRect);
    g.Playfield->Invalidate();
  }
  g.GameBackdropBuilt = false;
  g.IdleBackdropBuilt = false;
}

TCarriedState CarriedOf(const TGame& g) {
  return {g.StateTimer, g.ChainLevel, g.BlastDelay, g.Underground, g.PieceExtent, g.Paused, g.Bonuses,
          g.PendingScores};
}

void ApplyCarried(TGame& g, const TCarriedState& c) {
  g.StateTimer = c.StateTimer;
  g.ChainLevel = c.ChainLevel;
  g.BlastDelay = c.BlastDelay;
  g.Underground = c.Underground;
  g.PieceExtent = c.PieceExtent;
  g.Paused = c.Paused;
  g.Bonuses = c.Bonuses;
  g.PendingScores = c.PendingScores;
}

TReplayResult ResultOf(const TGame& g) { return {g.Score, g.TotalLines, g.ColorsPercent()}; }
