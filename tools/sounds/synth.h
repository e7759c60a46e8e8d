// Building blocks of the sound generator: pitches, noise, band-limited oscillators, a state-variable
// filter and envelopes. Everything works on doubles in -1..1 and is deterministic.
#pragma once
#include <cmath>
#include <cstdint>
#include <vector>

constexpr double Pi = 3.14159265358979323846;

using TSamples = std::vector<double>;

// Equal temperament, MIDI numbering: 69 is A4 = 440 Hz.
inline double NoteFrequency(double midiNote) { return 440.0 * std::pow(2.0, (midiNote - 69.0) / 12.0); }
inline double DbToGain(double db) { return std::pow(10.0, db / 20.0); }

// A small xorshift generator: the same noise on every machine and every run.
class TNoise {
public:
  explicit TNoise(uint32_t seed) : State(seed ? seed : 0x9e3779b9u) {}
  double White();            // -1 .. 1
  double Real();             // 0 .. 1
  int Int(int n);            // 0 .. n-1
  double Brown();            // integrated white noise, kept within -1 .. 1

private:
  uint32_t Next();
  uint32_t State;
  double BrownLevel = 0;
};

enum class TWave { Sine, Triangle, Saw, Square, Pulse25 };

// One oscillator; the saw and pulse shapes are smoothed at their jumps (PolyBLEP) so high notes do
// not fold back into harsh aliases at 22 kHz.
class TOscillator {
public:
  TOscillator(TWave wave, double sampleRate, double startPhase = 0) : Wave(wave), Rate(sampleRate), Phase(startPhase) {}
  double Next(double frequency);

private:
  double Blep(double t, double dt) const;
  TWave Wave;
  double Rate;
  double Phase;
};

enum class TFilterKind { LowPass, BandPass, HighPass };

// Trapezoidal state-variable filter: stays stable while its cutoff sweeps every sample. The
// coefficients are recomputed only when the cutoff has moved by more than a fraction of a percent.
class TFilter {
public:
  TFilter(TFilterKind kind, double sampleRate) : Kind(kind), Rate(sampleRate) {}
  double Process(double x, double cutoff, double q = 0.707);

private:
  void Tune(double cutoff, double q);
  TFilterKind Kind;
  double Rate;
  double Ic1 = 0, Ic2 = 0;
  double TunedCutoff = -1, TunedQ = -1;
  double K = 0, A1 = 0, A2 = 0, A3 = 0;
};

// Attack, decay to a sustain level, hold while the gate is open, then release; times in seconds.
struct TAdsr {
  double Attack = 0.005, Decay = 0.1, Sustain = 0.7, Release = 0.1;
  double At(double t, double gate) const;
  double Length(double gate) const { return gate + Release; }
};

// exp(-t / tau), the shape of anything struck.
inline double Decay(double t, double tau) { return t < 0 ? 0 : std::exp(-t / tau); }

// Scales a buffer so its largest magnitude sits at peakDb below full scale.
void Normalise(TSamples& samples, double peakDb);
// Linear fades over the first and last few milliseconds, so a sound never starts or ends on a step.
void FadeEdges(TSamples& samples, double sampleRate, double inSeconds, double outSeconds);
// Adds source into target starting at index offset, growing target when needed.
void MixInto(TSamples& target, const TSamples& source, size_t offset, double gain = 1.0);
