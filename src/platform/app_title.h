// The program's name as the window's caption and the boxes' title show it.
#pragma once

inline constexpr const char* AppTitle = "Glintfall";
