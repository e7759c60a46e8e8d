// The headless check of a recorded game: played on stand-ins that draw nowhere, play nothing and answer
// every box from the recording, through the same session the program steps its games with
// (session/headless_check.cpp).
#pragma once
#include <chrono>
#include <functional>
#include <string>

#include "replay/replay.h"

class TGameView;

// How long a check of replay may take: the spare time, and the smaller of the game's own time and the
// work of its events (a few microseconds each, 20 allowed).
std::chrono::milliseconds CheckTimeLimit(const TReplay& replay, std::chrono::milliseconds spare);

// Plays a replay headless, as fast as the machine allows, with the program's data in appFolder; result
// gets the figures it ended with. False, with error, when it could not be played to its end, or took
// longer than CheckTimeLimit (then it is stopped there).
// onStep, when given, sees the game after every event delivered, with that event's LagCount when it was a
// tick (else 0): what a verifier charts the game's course from.
using TReplayStepHook = std::function<void(const TGameView& game, int lag)>;
bool PlayReplayHeadless(const TReplay& replay, const std::string& appFolder, TReplayResult& result,
                        std::string& error, std::chrono::milliseconds spare = std::chrono::seconds(30),
                        const TReplayStepHook& onStep = {});

// --verify-replay: prints the figures; 0 when they equal the recorded ones, 1 when they differ, 2 when the
// file cannot be read (the message names it).
int VerifyReplayFile(const std::string& path, const std::string& appFolder);
