// The band that plays the music loops: subtractive patches, an FM electric piano, mallets, a flute
// and a synthesised drum kit.
#include "sounds/instruments.h"

#include <algorithm>
#include <cmath>

namespace {

// Two oscillators (the second detuned), an optional sine an octave down, a lowpass whose cutoff
// opens at the attack, and an envelope: most of the band is one of these.
struct TPatch {
  // PatchOf fills these fields by position, so a new field belongs at the end, or each patch there
  // has to be adjusted.
  TWave Wave = TWave::Saw;
  double DetuneCents = 0;   // 0: a single oscillator
  double SubLevel = 0;      // sine one octave below
  double Cutoff = 2000;     // resting lowpass cutoff
  double CutoffKick = 0;    // extra cutoff at the attack, dying with CutoffTau
  double CutoffTau = 0.1;
  double Q = 0.8;
  double Vibrato = 0;       // semitones, fading in after the attack
  // Divided by Cutoff when used, so Cutoff must not be 0.
  double Wobble = 0;        // slow cutoff movement in Hz, for pads
  TAdsr Envelope;
};

TSamples Subtractive(const TPatch& p, double midi, double gate, double velocity, double rate) {
  TOscillator a(p.Wave, rate), b(p.Wave, rate, 0.37), sub(TWave::Sine, rate);
  TFilter filter(TFilterKind::LowPass, rate);
  TSamples out(static_cast<size_t>(p.Envelope.Length(gate) * rate), 0.0);
  // There are 1200 cents to the octave, so a detune of 7 makes the second oscillator run about
  // 1.004 times as fast.
  const double spread = std::pow(2.0, p.DetuneCents / 1200.0);
  const double steady = NoteFrequency(midi);
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = i / rate;
    double f = steady;
    // Vibrato waits 0.15 s and then takes 0.3 s to reach full depth, so short notes stay steady.
    // Until then the frequency worked out before the loop is used.
    if (p.Vibrato > 0 && t > 0.15) f = NoteFrequency(midi + p.Vibrato * std::min((t - 0.15) / 0.3, 1.0) * std::sin(2.0 * Pi * 5.3 * t));
    double raw = a.Next(f);
    // The factor 0.6 keeps the pair from being twice as loud as a single oscillator.
    if (p.DetuneCents != 0) raw = 0.6 * (raw + b.Next(f * spread));
    if (p.SubLevel > 0) raw += p.SubLevel * sub.Next(f * 0.5);
    // Velocity scales the kick as well as the final level, so harder notes are brighter, not just
    // louder. The wobble is a share of the cutoff: for the pad, 300 on 1100 swings the resting
    // cutoff between 800 and 1400 Hz once every four seconds.
    const double cutoff = (p.Cutoff + p.CutoffKick * velocity * Decay(t, p.CutoffTau)) *
                          (1.0 + (p.Wobble / p.Cutoff) * std::sin(2.0 * Pi * 0.25 * t));
    out[i] = filter.Process(raw, cutoff, p.Q) * p.Envelope.At(t, gate) * velocity;
  }
  return out;
}

// The patches are built once and shared by reference. An instrument without a case of its own gets
// the square lead's patch.
const TPatch& PatchOf(TInstrument instrument) {
  static const TPatch square{TWave::Pulse25, 5, 0, 2600, 1800, 0.08, 0.9, 0.12, 0, {0.006, 0.12, 0.65, 0.09}};
  static const TPatch saw{TWave::Saw, 7, 0.25, 3000, 2600, 0.1, 1.0, 0.1, 0, {0.005, 0.1, 0.7, 0.08}};
  static const TPatch pad{TWave::Saw, 9, 0.3, 1100, 300, 0.6, 0.7, 0, 300, {0.15, 0.6, 0.8, 0.5}};
  // A low resting cutoff with a large, brief kick gives the plucked attack, and a sustain of 0
  // lets the note die even while its gate is still open.
  static const TPatch pluck{TWave::Saw, 4, 0, 350, 3600, 0.06, 0.9, 0, 0, {0.002, 0.25, 0.0, 0.06}};
  static const TPatch synthBass{TWave::Square, 0, 0.6, 420, 1000, 0.05, 1.1, 0, 0, {0.004, 0.1, 0.75, 0.05}};
  static const TPatch driveBass{TWave::Saw, 6, 0.5, 330, 1800, 0.04, 1.3, 0, 0, {0.003, 0.08, 0.6, 0.04}};
  switch (instrument) {
  case TInstrument::SquareLead: return square;
  case TInstrument::SawLead: return saw;
  case TInstrument::Pad: return pad;
  case TInstrument::Pluck: return pluck;
  case TInstrument::SynthBass: return synthBass;
  case TInstrument::DriveBass: return driveBass;
  default: return square;
  }
}

TSamples Flute(double midi, double gate, double velocity, double rate) {
  const TAdsr env{0.045, 0.2, 0.8, 0.16};
  // The seed comes from the pitch, so a repeated note has the same breath noise and different
  // notes have different noise: 60 gives 58620.
  TNoise noise(static_cast<uint32_t>(midi * 977));
  TFilter breath(TFilterKind::BandPass, rate);
  TSamples out(static_cast<size_t>(env.Length(gate) * rate), 0.0);
  double phase = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = i / rate;
    // Zero for the first 0.2 s, then growing to its full 0.14 semitones at 0.6 s.
    const double vib = 0.14 * std::clamp((t - 0.2) / 0.4, 0.0, 1.0) * std::sin(2.0 * Pi * 5.0 * t);
    const double f = NoteFrequency(midi + vib);
    phase += f / rate;
    const double w = 2.0 * Pi * phase;
    const double tone = std::sin(w) + 0.22 * std::sin(2.0 * w) + 0.06 * std::sin(3.0 * w);
    // Noise centred an octave above the note: strongest at the attack, about 0.30, and settling to
    // 0.05.
    const double air = breath.Process(noise.White(), f * 2.0, 2.0) * (0.05 + 0.25 * Decay(t, 0.04));
    out[i] = (tone + air) * env.At(t, gate) * velocity;
  }
  return out;
}

TSamples EPiano(double midi, double gate, double velocity, double rate) {
  const double f = NoteFrequency(midi);
  const double release = 0.18;
  TSamples out(static_cast<size_t>((gate + release) * rate), 0.0);
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = i / rate;
    // The modulation depth sets the brightness. At velocity 1 it starts at about 2.2 and at 0.5 at
    // about 1.4; both sink towards 0.2, so the tone mellows as it rings.
    const double index = (0.4 + 1.6 * velocity) * Decay(t, 0.35) + 0.2;
    const double modulator = std::sin(2.0 * Pi * f * t) * index;
    const double tine = std::sin(2.0 * Pi * f * 7.0 * t) * 0.07 * Decay(t, 0.025);
    double amp = std::min(t / 0.002, 1.0) * Decay(t, 1.3);
    // A straight ramp from the gate's end down to zero at the end of the buffer, which is exactly
    // one release longer than the gate.
    if (t > gate) amp *= std::max(0.0, 1.0 - (t - gate) / release);
    out[i] = (std::sin(2.0 * Pi * f * t + modulator) + tine) * amp * velocity;
  }
  return out;
}

TSamples Vibes(double midi, double gate, double velocity, double rate) {
  const double f = NoteFrequency(midi);
  const double length = gate + 0.6;
  TSamples out(static_cast<size_t>(length * rate), 0.0);
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = i / rate;
    // Swings the level between 0.82 and 1, 5.5 times a second.
    const double tremolo = 1.0 - 0.18 * (0.5 + 0.5 * std::sin(2.0 * Pi * 5.5 * t));
    const double bar = std::sin(2.0 * Pi * f * t) + 0.2 * std::sin(2.0 * Pi * f * 4.0 * t) * Decay(t, 0.15);
    double amp = std::min(t / 0.002, 1.0) * Decay(t, 0.9) * tremolo;
    // The bar rings on for 0.3 s after the gate and fades over the last 0.3 s, so the buffer ends
    // in silence.
    amp *= std::clamp((length - t) / 0.3, 0.0, 1.0);
    out[i] = bar * amp * velocity;
  }
  return out;
}

TSamples SoftBass(double midi, double gate, double velocity, double rate) {
  const double f = NoteFrequency(midi);
  const double release = 0.08;
  TSamples out(static_cast<size_t>((gate + release) * rate), 0.0);
  double phase = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = i / rate;
    phase += f / rate;
    const double w = 2.0 * Pi * phase;
    const double body = std::sin(w) + 0.25 * std::sin(2.0 * w) * Decay(t, 0.3);
    const double thumb = 0.3 * std::sin(3.0 * w) * Decay(t, 0.03);
    // Falls from full level towards 0.55 and stays there, so a long note keeps sounding until its
    // gate ends.
    double amp = std::min(t / 0.008, 1.0) * (0.55 + 0.45 * Decay(t, 0.5));
    if (t > gate) amp *= std::max(0.0, 1.0 - (t - gate) / release);
    out[i] = (body + thumb) * amp * velocity;
  }
  return out;
}

// The inharmonic square cluster of an analogue hi-hat, under the noise.
double Metal(double t) {
  static const double freqs[] = {205.3, 304.4, 369.6, 522.7, 540.0, 800.0};
  double s = 0;
  // Each frequency adds a square wave of plus or minus 1, so dividing the sum by six keeps the
  // result between -1 and 1. It depends on t alone and is the same in every cymbal.
  for (double f : freqs) s += std::fmod(t * f * 1.6, 1.0) < 0.5 ? 1.0 : -1.0;
  return s / 6.0;
}

TSamples Cymbal(double rate, double tau, double cutoff, uint32_t seed) {
  TNoise noise(seed);
  TFilter high(TFilterKind::HighPass, rate), soften(TFilterKind::LowPass, rate);
  // Five time constants long, so tau sets the length as well as the decay: 0.14 s for the closed
  // hat, 1 s for the open one and 4 s for the crash.
  TSamples out(static_cast<size_t>(tau * 5.0 * rate), 0.0);
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = i / rate;
    const double raw = noise.White() * 0.7 + Metal(t) * 0.5;
    out[i] = soften.Process(high.Process(raw, cutoff, 0.9), rate * 0.42) * Decay(t, tau);
  }
  FadeEdges(out, rate, 0.0005, 0.01);
  return out;
}

TSamples Kick(double rate) {
  TNoise noise(5);
  TFilter click(TFilterKind::LowPass, rate);
  TSamples out(static_cast<size_t>(0.4 * rate), 0.0);
  double phase = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = i / rate;
    // Drops quickly from about 163 Hz towards 48; the phase is summed because the pitch moves.
    phase += (48.0 + 115.0 * Decay(t, 0.03)) / rate;
    const double body = std::sin(2.0 * Pi * phase) * Decay(t, 0.2);
    // tanh thickens the body and keeps the samples within -1 and 1 however body and click add up.
    out[i] = std::tanh(1.6 * (body + click.Process(noise.White(), 3500) * Decay(t, 0.003) * 0.4));
  }
  FadeEdges(out, rate, 0.0, 0.03);
  return out;
}

TSamples Snare(double rate) {
  TNoise noise(7);
  TFilter snap(TFilterKind::HighPass, rate), top(TFilterKind::LowPass, rate);
  TSamples out(static_cast<size_t>(0.35 * rate), 0.0);
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = i / rate;
    const double shell = 0.5 * std::sin(2.0 * Pi * 190.0 * t) * Decay(t, 0.05) +
                         0.25 * std::sin(2.0 * Pi * 330.0 * t) * Decay(t, 0.035);
    // Noise kept roughly between 1600 and 9000 Hz. It decays more slowly than the shell tones and
    // so forms the tail.
    const double wires = top.Process(snap.Process(noise.White(), 1600), 9000) * Decay(t, 0.12);
    out[i] = shell + wires * 0.75;
  }
  FadeEdges(out, rate, 0.0003, 0.03);
  return out;
}

TSamples Rim(double rate) {
  TNoise noise(13);
  TFilter band(TFilterKind::BandPass, rate);
  TSamples out(static_cast<size_t>(0.1 * rate), 0.0);
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = i / rate;
    out[i] = 0.6 * std::sin(2.0 * Pi * 1650.0 * t) * Decay(t, 0.01) +
             0.4 * std::sin(2.0 * Pi * 420.0 * t) * Decay(t, 0.02) +
             0.5 * band.Process(noise.White(), 3200, 1.5) * Decay(t, 0.006);
  }
  FadeEdges(out, rate, 0.0003, 0.02);
  return out;
}

}  // namespace

// Gate is in seconds and the result runs past it by the instrument's release or ring, so the
// caller has to let successive notes overlap.
TSamples PlayNote(TInstrument instrument, double midi, double gate, double velocity, double sampleRate) {
  switch (instrument) {
  case TInstrument::FluteLead: return Flute(midi, gate, velocity, sampleRate);
  case TInstrument::EPiano: return EPiano(midi, gate, velocity, sampleRate);
  case TInstrument::Vibes: return Vibes(midi, gate, velocity, sampleRate);
  case TInstrument::SoftBass: return SoftBass(midi, gate, velocity, sampleRate);
  // The remaining instruments differ only in their patch and share one synthesis path.
  default: return Subtractive(PatchOf(instrument), midi, gate, velocity, sampleRate);
  }
}

// A hit has a fixed length and level and, with its fixed seed, is identical each time, so loudness
// is left to the caller.
TSamples PlayDrum(TDrum drum, double sampleRate) {
  switch (drum) {
  case TDrum::Kick: return Kick(sampleRate);
  case TDrum::Snare: return Snare(sampleRate);
  case TDrum::ClosedHat: return Cymbal(sampleRate, 0.028, 6500, 17);
  case TDrum::OpenHat: return Cymbal(sampleRate, 0.2, 6000, 19);
  case TDrum::Rim: return Rim(sampleRate);
  case TDrum::Crash: return Cymbal(sampleRate, 0.8, 3500, 29);
  }
  // Reached only for a value outside the cases above; the result is an empty buffer.
  return {};
}
