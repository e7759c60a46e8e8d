// TModalHost: what a modal box's nested loop asks of the message loop that runs the game.
#pragma once

class TModalHost {
public:
  virtual ~TModalHost() = default;
  // One pass of a box's loop: waits for events and hands them to the box, runs the frame tick when the
  // frame timer is due (the game presents its frame with the box over it), and otherwise, while the
  // timer is stopped, presents the last frame with the box again.
  virtual void ModalStep() = 0;
  // The window was closed or the program was told to end: open boxes give their default answer.
  virtual bool QuitRequested() const = 0;

  // While set, ModalStep runs no frame tick, due or not: a box opened by a tick that must not run again
  // inside it.
  bool HoldTicks = false;
};
