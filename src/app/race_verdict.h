// Who won a race against the computer, in words, with both scores.
#pragma once
#include <cstdint>
#include <string>

// "You win, 5006 to 1481", "The computer wins, 5006 to 1481", "A draw at 900".
std::string RaceVerdict(int32_t mine, int32_t theirs);
