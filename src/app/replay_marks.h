// The marks of a replay being watched: "REPLAY" at all times, "PAUSED" while the viewer holds it and
// "x4" while it runs fast, beside the well where the skin leaves room, so that a watched game is never
// taken for one being played and the falling piece is never covered.
#pragma once
#include <vector>

#include "platform/surface.h"

struct TWatchState {
  bool Paused = false;
  int Speed = 1;
  bool operator==(const TWatchState&) const = default;
};

// The first place for a block of width x height, scanning columns from the left and each column from
// the top (from margin on), that keeps margin pixels clear of every taken box and stays on the surface;
// an empty rectangle when there is none.
TRect FreePlace(const std::vector<TRect>& taken, int width, int height, int surfaceWidth, int surfaceHeight,
                int margin);

class TGame;
// The lines of the marks for a state, top to bottom.
std::vector<const char*> ReplayMarkLines(const TWatchState& state);
// Where the marks go in the game's skin (in its big font, or its small one when the big does not fit
// anywhere), clear of the well with the stack markers at its side and of the next-piece, bonus and
// status boxes; set big to the font chosen.
TRect ReplayMarksPlace(TGame& game, bool& big);
void DrawReplayMarks(TGame& game, TSurface& surface, const TWatchState& state);
