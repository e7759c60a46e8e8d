// The mixing desk of a music loop: a stereo track of an exact whole number of bars onto which notes
// and hits are placed by sixteenth step. Whatever rings past the loop end (note tails, echoes,
// reverb) wraps round onto the start, so the loop repeats seamlessly.
#pragma once
#include "sounds/instruments.h"
#include "sounds/wave_file.h"

struct TSend {
  double Pan = 0;     // -1 left .. 1 right
  double Reverb = 0;  // share sent to the reverb
  double Echo = 0;    // share sent to the dotted-eighth echo
};

class TLoopMix {
public:
  // swing: how far (in sixteenths) each off-beat eighth is played late.
  TLoopMix(int sampleRate, double bpm, int bars, double swing = 0.0);

  int Steps() const { return Bars * 16; }
  double StepSeconds() const { return static_cast<double>(FramesPerStep) / Rate; }
  size_t Frames() const { return Left.size(); }

  // Places a mono sound at a step (fractions allowed), wrapping round the loop end.
  void Add(const TSamples& sound, double step, double gain, const TSend& send);
  void Note(TInstrument instrument, int pitch, double step, double lengthSteps, double velocity, const TSend& send);
  void Drum(TDrum drum, double step, double velocity, const TSend& send);

  // Runs the echo and reverb round the loop, removes DC and scales the peak to peakDb.
  TPcmSound Finish(double peakDb);

private:
  size_t FrameOf(double step) const;
  void AddAt(TSamples& bus, const TSamples& sound, size_t start, double gain);

  double Rate;
  int Bars;
  double Swing;
  size_t FramesPerStep;
  TSamples Left, Right, ReverbBus, EchoBus;
  TSamples DrumCache[6];
};
