// The music loops: three pieces of different moods, written out as scores and played by the band.
#pragma once
#include <vector>

#include "sounds/wave_file.h"

// Stereo 22.05 kHz recordings, each a whole number of bars and over 30 seconds long, that repeat
// without a seam.
std::vector<TPcmSound> MakeMusicLoops();
