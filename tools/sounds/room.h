// The room the music loops are played in: a stereo reverb and a ping-pong echo, run round a loop
// (the input is treated as repeating forever) so their tails carry over the loop point.
#pragma once
#include "sounds/synth.h"

// Freeverb-style reverb of a mono send into left and right, added to the outputs.
void LoopReverb(const TSamples& send, double sampleRate, double roomSize, double damping, TSamples& left,
                TSamples& right);
// Echo of a mono send bouncing between left and right every delayFrames, each repeat at feedback times
// the previous one and a little darker; added to the outputs.
void LoopEcho(const TSamples& send, size_t delayFrames, double sampleRate, double feedback, TSamples& left,
              TSamples& right);
// Removes the DC offset of one channel of a loop with a gentle high-pass.
void LoopDcBlock(TSamples& channel);
