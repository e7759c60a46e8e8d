// The band that plays the music loops: pitched instruments and a drum kit, each rendering one mono
// note or hit at a given sample rate.
#pragma once
#include "sounds/synth.h"

enum class TInstrument {
  SquareLead,  // bright, slightly hollow; the sunny loop's tune
  FluteLead,   // breathy sine with vibrato; the night loop's tune
  SawLead,     // two detuned saws; the driving loop's tune
  Pad,         // slow, wide chords behind everything
  EPiano,      // electric piano (two-operator FM) for comping
  Pluck,       // short filtered saw for arpeggios
  Vibes,       // soft mallet for counter-lines
  SynthBass,   // round filtered square bass
  SoftBass,    // near-sine bass with a thumb attack
  DriveBass,   // growling saw bass for eighth-note drive
};

enum class TDrum { Kick, Snare, ClosedHat, OpenHat, Rim, Crash };

// A note of gate seconds at a MIDI pitch, velocity 0..1, including its release tail.
TSamples PlayNote(TInstrument instrument, double midi, double gate, double velocity, double sampleRate);
// One drum hit at full strength, to be scaled by the caller.
TSamples PlayDrum(TDrum drum, double sampleRate);
