// Oscillators, filter, envelopes and buffer helpers of the sound generator.
#include "sounds/synth.h"

#include <algorithm>

// Produces and shapes sound one sample at a time, with the running state kept inside each
// generator or filter, while the buffer helpers work on whole vectors in place. Oscillators and
// filters must be called once per output sample and in order, since each call moves them on. All
// noise draws share one xorshift state, so an extra draw changes every later value; that state
// must never be zero, where it would stick, and the constructor sees to this.
uint32_t TNoise::Next() {
  State ^= State << 13;
  State ^= State >> 17;
  State ^= State << 5;
  return State;
}

double TNoise::Real() { return Next() / 4294967296.0; }
double TNoise::White() { return Real() * 2.0 - 1.0; }
// For n of 1 or less nothing is drawn, so the sequence does not advance and there is no division
// by zero.
int TNoise::Int(int n) { return n <= 1 ? 0 : static_cast<int>(Next() % static_cast<uint32_t>(n)); }

double TNoise::Brown() {
  // A slow leak keeps the walk centred instead of drifting into the rails.
  BrownLevel = BrownLevel * 0.998 + White() * 0.06;
  // The leak alone would allow levels up to 0.06 / 0.002 = 30, so the clamp is what holds the
  // range.
  BrownLevel = std::clamp(BrownLevel, -1.0, 1.0);
  return BrownLevel;
}

// Correction within one step dt of a jump at phase 0: it rises to 1 just before, restarts at -1
// and returns to 0. Subtracted from the saw, it makes both sides of the jump meet at 0.
double TOscillator::Blep(double t, double dt) const {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

double TOscillator::Next(double frequency) {
  // With dt at most 0.5, one subtraction is enough to wrap the phase.
  const double dt = std::min(frequency / Rate, 0.5);
  double out = 0;
  switch (Wave) {
  case TWave::Sine: out = std::sin(2.0 * Pi * Phase); break;
  case TWave::Triangle: out = 1.0 - 4.0 * std::fabs(Phase - 0.5); break;
  case TWave::Saw: out = 2.0 * Phase - 1.0 - Blep(Phase, dt); break;
  case TWave::Square:
  case TWave::Pulse25: {
    const double width = Wave == TWave::Square ? 0.5 : 0.25;
    out = Phase < width ? 1.0 : -1.0;
    out += Blep(Phase, dt);
    // Shifts the phase so that the falling edge at width lands on 0; its sign is opposite to that
    // of the rising edge.
    out -= Blep(std::fmod(Phase + 1.0 - width, 1.0), dt);
    if (Wave == TWave::Pulse25) out += 0.5;  // remove the DC of the uneven pulse
    break;
  }
  }
  Phase += dt;
  if (Phase >= 1.0) Phase -= 1.0;
  return out;
}

void TFilter::Tune(double cutoff, double q) {
  TunedCutoff = cutoff;
  TunedQ = q;
  // The upper clamp keeps tan away from its pole at half the sample rate.
  const double g = std::tan(Pi * std::clamp(cutoff, 10.0, Rate * 0.45) / Rate);
  K = 1.0 / q;
  A1 = 1.0 / (1.0 + g * (g + K));
  A2 = g * A1;
  A3 = g * A2;
}

double TFilter::Process(double x, double cutoff, double q) {
  // TunedQ starts at -1, so the first call with a real q computes the coefficients.
  if (q != TunedQ || std::fabs(cutoff - TunedCutoff) > TunedCutoff * 0.003) Tune(cutoff, q);
  const double v3 = x - Ic2;
  const double v1 = A1 * Ic1 + A2 * v3;
  const double v2 = Ic2 + A2 * Ic1 + A3 * v3;
  Ic1 = 2.0 * v1 - Ic1;
  Ic2 = 2.0 * v2 - Ic2;
  switch (Kind) {
  case TFilterKind::LowPass: return v2;
  case TFilterKind::BandPass: return v1;
  case TFilterKind::HighPass: return x - K * v1 - v2;
  }
  return v2;
}

double TAdsr::At(double t, double gate) const {
  auto held = [this](double u) {
    if (u < Attack) return u / Attack;
    u -= Attack;
    if (u < Decay) return 1.0 - (1.0 - Sustain) * (u / Decay);
    return Sustain;
  };
  if (t < 0) return 0;
  if (t < gate) return held(t);
  const double r = (t - gate) / Release;
  // Release starts from the level reached at the gate, so a note let go during its attack does not
  // jump. From 0.3, halfway through the release gives 0.3 * 0.25 = 0.075.
  return r >= 1.0 ? 0.0 : held(gate) * (1.0 - r) * (1.0 - r);
}

void Normalise(TSamples& samples, double peakDb) {
  double peak = 0;
  for (double s : samples) peak = std::max(peak, std::fabs(s));
  // A silent or empty buffer is left as it is, avoiding a division by zero.
  if (peak <= 0) return;
  const double gain = DbToGain(peakDb) / peak;
  for (double& s : samples) s *= gain;
}

void FadeEdges(TSamples& samples, double sampleRate, double inSeconds, double outSeconds) {
  // Fades are cut to the buffer length, so on very short sounds they overlap and multiply.
  const size_t in = std::min(samples.size(), static_cast<size_t>(inSeconds * sampleRate));
  const size_t out = std::min(samples.size(), static_cast<size_t>(outSeconds * sampleRate));
  for (size_t i = 0; i < in; ++i) samples[i] *= static_cast<double>(i) / in;
  for (size_t i = 0; i < out; ++i) samples[samples.size() - 1 - i] *= static_cast<double>(i) / out;
}

void MixInto(TSamples& target, const TSamples& source, size_t offset, double gain) {
  if (target.size() < offset + source.size()) target.resize(offset + source.size(), 0.0);
  for (size_t i = 0; i < source.size(); ++i) target[offset + i] += source[i] * gain;
}
