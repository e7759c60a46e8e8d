// Where a recorded game starts: the rectangles, what the previous game left behind and the generator,
// read from the form and set on it; and the window given back after another game borrowed it.
#include "app/game.h"
#include "playfield/game_contents.h"

TSkinGeometry TGame::Geometry() const { return {WellRect, NextBlockBox, BlitzBonusBox, StatusBox}; }

void TGame::SetGeometry(const TSkinGeometry& geometry) {
  WellRect = geometry.Well;
  NextBlockBox = geometry.NextBlock;
  BlitzBonusBox = geometry.BlitzBonus;
  StatusBox = geometry.Status;
  if (Playfield) {
    Playfield->SetWell(WellRect);
    Playfield->Invalidate();
  }
  GameBackdropBuilt = false;
  IdleBackdropBuilt = false;
}

TCarriedState TGame::Carried() const {
  return {StateTimer, ChainLevel, BlastDelay, Underground, PieceExtent, Paused, Bonuses, PendingScores};
}

void TGame::SetRecordedStart(const TGameStart& start) {
  KeepUserFiles = true;
  ConfiguredOptions = start.Options;
  SetGeometry(start.Geometry);
  // The recording's reader checked the state; one it did not keep leaves the generator as it is.
  Random.SetState(start.RandomState);
  // The reader refused a recording whose draws this build cannot make; should one come anyway, the game
  // draws the build's own way rather than not at all.
  if (!Random.SetRule(start.Draws)) Random.SetRule(TDrawRule::Exact);
  const TCarriedState& c = start.Carried;
  StateTimer = c.StateTimer;
  ChainLevel = c.ChainLevel;
  BlastDelay = c.BlastDelay;
  Underground = c.Underground;
  PieceExtent = c.PieceExtent;
  Paused = c.Paused;
  Bonuses = c.Bonuses;
  PendingScores = c.PendingScores;
  GameState = TGameState::Idle;
  PendingRank = -1;
  StartRequested = start.StartPending;
}

void TGame::TakeBackDisplay() {
  IdleBackdropBuilt = false;
  GameBackdropBuilt = false;
  Platform.Display.SetCaption(Paused ? std::string(AppTitle) + " [Pause]" : AppTitle);
  // Restarting the timer drops the time the window was away.
  if (DXTimer.Enabled()) {
    SetTimerEnabled(false);
    SetTimerEnabled(true);
  }
}
