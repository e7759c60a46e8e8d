// The replay player: sets a game where a recorded one stood at its start and hands it the recorded events one by
// one; the boxes the game opens on the way are answered from the recording and never shown.
#pragma once
#include <string>

#include "app/game_port.h"
#include "replay/replay.h"

class TGame;
class TReplayPlayer;

// Answers every box from the recording, running the ticks that ran while it was open.
class TReplayDialogs : public IDialogs {
public:
  void ShowMessage(const std::string& text) override;
  bool Confirm(const std::string& text) override;
  std::string InputBox(const std::string& caption, const std::string& prompt, const std::string& def) override;
  bool EditOptions(TConfigDialogModel& form) override;
  TReplayPlayer* Player = nullptr;
};

class TReplayPlayer {
public:
  // The game must be built on dialogs (and keep them) that the player answers from.
  TReplayPlayer(TGame& game, const TReplay& replay, TReplayDialogs& dialogs);
  ~TReplayPlayer();
  TReplayPlayer(const TReplayPlayer&) = delete;
  TReplayPlayer& operator=(const TReplayPlayer&) = delete;

  // Puts the game where the recorded one stood before its start. With loadSkin the recorded skin's
  // pictures are loaded when the skin is there, the Default ones otherwise; the rectangles are always the
  // recorded ones.
  void Begin(bool loadSkin);
  // Delivers the next event (a tick, or a key and the boxes it opened); false when none is left.
  bool Step();
  // Step for a caller that runs a tick itself: tickLag gets its LagCount (-1 when the event delivered
  // was no tick) and held the states recorded with it.
  bool StepInputs(int& tickLag, TInputStates& held);
  bool Done() const { return Next >= Replay.Events.size(); }
  // The LagCount of the next event when it is a tick, else 0: what a watcher waits for.
  int NextLag() const;
  // Set when the game opened a box the recording does not have at that point, or the reverse.
  bool OutOfStep() const { return Diverged; }

private:
  friend class TReplayDialogs;
  // Runs the ticks recorded while a box was open, up to its result; null when the recording has none.
  const TReplayEvent* RunBox(TReplayEventKind kind);
  void RunTick(const TReplayEvent& e);
  void DeliverKey(const TReplayEvent& e);

  TGame& Game;
  const TReplay& Replay;
  TReplayDialogs& Dialogs;
  size_t Next = 0;
  bool Diverged = false;
  TSkinGeometry Geometry;
};
