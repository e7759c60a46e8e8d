// The twelve sound effects of the game, synthesised: one mono 44.1 kHz recording per effect name.
#pragma once
#include <string>
#include <vector>

#include "sounds/wave_file.h"

// In the order of the game's wave list.
const std::vector<std::string>& EffectNames();
// The recording of one effect; names outside EffectNames() yield an empty sound.
TPcmSound MakeEffect(const std::string& name);
