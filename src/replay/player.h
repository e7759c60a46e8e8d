// The player: sets a game where a recorded one stood at its start and hands it the recorded events one by
// one; the boxes the game opens on the way are answered from the recording and never shown.
#pragma once
#include <chrono>
#include <functional>
#include <string>

#include "replay/replay.h"

class TReplayPlayer;

// The input states of the tick under way, as recorded.
class TReplayInput : public IInput {
public:
  void Update(TInputStates& states) override { states = States; }
  TInputStates States;
};

// Answers every box from the recording, running the ticks that ran while it was open.
class TReplayDialogs : public IDialogs {
public:
  void ShowMessage(const std::string& text) override;
  bool Confirm(const std::string& text) override;
  std::string InputBox(const std::string& caption, const std::string& prompt, const std::string& def) override;
  bool EditOptions(TConfigForm& form) override;
  TReplayPlayer* Player = nullptr;
};

class TReplayPlayer {
public:
  // The game must be built on input and dialogs (and keep them) that the player feeds.
  TReplayPlayer(TGame& game, const TReplay& replay, TReplayInput& input, TReplayDialogs& dialogs);
  ~TReplayPlayer();
  TReplayPlayer(const TReplayPlayer&) = delete;
  TReplayPlayer& operator=(const TReplayPlayer&) = delete;

  // Puts the game where the recorded one stood before its start. With loadSkin the recorded skin's
  // pictures are loaded when the skin is there, the Default ones otherwise; the rectangles are always the
  // recorded ones.
  void Begin(bool loadSkin);
  // Delivers the next event (a tick, or a key and the boxes it opened); false when none is left.
  bool Step();
  // Step for a caller that runs a tick's parts itself: a tick only gets its input states, and tickLag its
  // LagCount (-1 when the event delivered was no tick).
  bool StepInputs(int& tickLag);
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
  TReplayInput& Input;
  TReplayDialogs& Dialogs;
  size_t Next = 0;
  bool Diverged = false;
  TSkinGeometry Geometry;
};

// Plays a replay headless, as fast as the machine allows, with the program's data in appFolder; result
// gets the figures it ended with. False, with error, when it could not be played to its end, or took
// longer than spare and the recorded game time together (then it is stopped there).
// onStep, when given, sees the game after every event delivered, with that event's LagCount when it was a
// tick (else 0): what a verifier charts the game's course from.
using TReplayStepHook = std::function<void(const TGame& game, int lag)>;
bool PlayReplayHeadless(const TReplay& replay, const std::string& appFolder, TReplayResult& result,
                        std::string& error, std::chrono::milliseconds spare = std::chrono::seconds(30),
                        const TReplayStepHook& onStep = {});

// --verify-replay: prints the figures; 0 when they equal the recorded ones, 1 when they differ, 2 when the
// file cannot be read (the message names it).
int VerifyReplayFile(const std::string& path, const std::string& appFolder);
