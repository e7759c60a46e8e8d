// The mixing desk of a music loop: places notes by step, wraps their tails round the loop point and
// runs the room over the result.
#include "sounds/loop_mix.h"

#include <algorithm>
#include <cmath>

#include "sounds/room.h"

TLoopMix::TLoopMix(int sampleRate, double bpm, int bars, double swing)
    : Rate(sampleRate), Bars(bars), Swing(swing) {
  // A whole number of frames per sixteenth keeps every bar, and so the loop, exactly the same length.
  FramesPerStep = static_cast<size_t>(std::lround(Rate * 60.0 / bpm / 4.0));
  const size_t frames = FramesPerStep * static_cast<size_t>(Steps());
  Left.assign(frames, 0.0);
  Right.assign(frames, 0.0);
  ReverbBus.assign(frames, 0.0);
  EchoBus.assign(frames, 0.0);
}

size_t TLoopMix::FrameOf(double step) const {
  const double whole = std::floor(step);
  const int inBeat = static_cast<int>(whole) % 4;
  const double late = inBeat == 2 ? Swing : 0.0;
  const double frame = (step + late) * static_cast<double>(FramesPerStep);
  const double loop = static_cast<double>(Frames());
  return static_cast<size_t>(std::fmod(std::fmod(std::lround(frame), loop) + loop, loop));
}

void TLoopMix::AddAt(TSamples& bus, const TSamples& sound, size_t start, double gain) {
  // Two straight runs instead of a modulo per sample; a sound longer than the loop wraps again.
  size_t at = start % bus.size();
  for (size_t i = 0; i < sound.size();) {
    const size_t run = std::min(sound.size() - i, bus.size() - at);
    for (size_t k = 0; k < run; ++k) bus[at + k] += sound[i + k] * gain;
    i += run;
    at = 0;
  }
}

void TLoopMix::Add(const TSamples& sound, double step, double gain, const TSend& send) {
  const size_t start = FrameOf(step);
  // Equal-power panning.
  const double angle = (std::clamp(send.Pan, -1.0, 1.0) + 1.0) * Pi / 4.0;
  AddAt(Left, sound, start, gain * std::cos(angle) * std::sqrt(2.0));
  AddAt(Right, sound, start, gain * std::sin(angle) * std::sqrt(2.0));
  if (send.Reverb > 0) AddAt(ReverbBus, sound, start, gain * send.Reverb);
  if (send.Echo > 0) AddAt(EchoBus, sound, start, gain * send.Echo);
}

void TLoopMix::Note(TInstrument instrument, int pitch, double step, double lengthSteps, double velocity,
                    const TSend& send) {
  // Notes are released a little before the next one so lines stay articulate.
  const double gate = std::max(0.03, lengthSteps * StepSeconds() - 0.03);
  Add(PlayNote(instrument, pitch, gate, velocity, Rate), step, 1.0, send);
}

void TLoopMix::Drum(TDrum drum, double step, double velocity, const TSend& send) {
  TSamples& hit = DrumCache[static_cast<int>(drum)];
  if (hit.empty()) hit = PlayDrum(drum, Rate);
  Add(hit, step, velocity, send);
}

TPcmSound TLoopMix::Finish(double peakDb) {
  TSamples echoL(Frames(), 0.0), echoR(Frames(), 0.0);
  LoopEcho(EchoBus, FramesPerStep * 3, Rate, 0.38, echoL, echoR);
  for (size_t i = 0; i < Frames(); ++i) {
    Left[i] += echoL[i] * 0.6;
    Right[i] += echoR[i] * 0.6;
    ReverbBus[i] += (echoL[i] + echoR[i]) * 0.15;
  }
  LoopReverb(ReverbBus, Rate, 0.78, 0.45, Left, Right);
  LoopDcBlock(Left);
  LoopDcBlock(Right);

  TPcmSound sound;
  sound.SampleRate = static_cast<int>(Rate);
  sound.Channels = 2;
  sound.Samples.resize(Frames() * 2);
  for (size_t i = 0; i < Frames(); ++i) {
    sound.Samples[2 * i] = Left[i];
    sound.Samples[2 * i + 1] = Right[i];
  }
  Normalise(sound.Samples, peakDb);
  return sound;
}
