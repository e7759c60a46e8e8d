// The race's verdict: the winner's score first.
#include "app/race_verdict.h"

std::string RaceVerdict(int32_t mine, int32_t theirs) {
  const std::string m = std::to_string(mine), t = std::to_string(theirs);
  if (mine > theirs) return "You win, " + m + " to " + t;
  if (mine < theirs) return "The computer wins, " + t + " to " + m;
  return "A draw at " + m;
}
