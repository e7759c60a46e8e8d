// The twelve sound effects of the game, synthesised. Each is short, starts at once (the game plays it
// at the moment of the event) and fades to silence, so overlapping copies never click.
#include "sounds/effects.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace {

// Turns an effect name into a finished mono recording. MakeEffect looks the name up in Recipes,
// runs the function stored there and scales the result to that recipe's peak. The percussive
// effects compute their samples in one loop, while the melodic ones layer Bell and Note buffers
// with MixInto at offsets counted in frames. Noise generators, filters and phases are local to a
// call and the seeds are fixed, so an effect comes out the same each time. A new effect needs an
// entry in both Recipes and EffectNames.
constexpr double Rate = 44100.0;

// Rounds down: 0.055 s is 2425.5 frames and gives 2425. The result serves both as a buffer length
// and as a start offset.
size_t Frames(double seconds) { return static_cast<size_t>(seconds * Rate); }
double TimeOf(size_t i) { return static_cast<double>(i) / Rate; }

// A struck chime: sine partials in bell ratios, the higher ones dying sooner.
TSamples Bell(double frequency, double seconds, double brightness) {
  static const double ratios[] = {1.0, 2.0, 3.0, 4.16, 5.43, 6.79};
  static const double levels[] = {1.0, 0.55, 0.3, 0.22, 0.12, 0.08};
  TSamples out(Frames(seconds), 0.0);
  for (int p = 0; p < 6; ++p) {
    const double f = frequency * ratios[p];
    // The ratios rise, so once one partial is too high the rest are too. The limit, 19845 Hz,
    // stays under half the sample rate, above which partials would fold back as false tones. Note
    // 108 (4186 Hz) keeps four partials, since 5.43 times it is about 22730 Hz.
    if (f > Rate * 0.45) break;
    // The fundamental has p = 0 and keeps its level whatever the brightness; a brightness below 1
    // dims each higher partial further.
    const double level = levels[p] * std::pow(brightness, p);
    const double tau = seconds * 0.3 / (1.0 + p * 0.9);
    for (size_t i = 0; i < out.size(); ++i) {
      const double t = TimeOf(i);
      out[i] += level * Decay(t, tau) * std::sin(2.0 * Pi * f * t);
    }
  }
  FadeEdges(out, Rate, 0.001, 0.01);
  return out;
}

// The voices below are filled by position, so the order of the fields matters: {Saw, 5000, 700, 0,
// 0, ...} is a cutoff gliding from 5000 to 700 Hz with no pitch glide or vibrato.
struct TVoice {
  TWave Wave = TWave::Square;
  double Cutoff = 4000;         // lowpass cutoff at the start of the note
  double CutoffEnd = 0;         // when set, the cutoff glides to this value over the note
  double Glide = 0;             // semitones of pitch change over the gate
  double Vibrato = 0;           // semitones of vibrato depth, fading in
  TAdsr Envelope;
};

// One synthesised note of gate seconds (plus its release).
TSamples Note(const TVoice& voice, double midi, double gate) {
  TOscillator osc(voice.Wave, Rate);
  // Runs at the same frequency as the main oscillator, so it strengthens the fundamental and adds
  // no lower octave.
  TOscillator sub(TWave::Sine, Rate);
  TFilter filter(TFilterKind::LowPass, Rate);
  const double length = voice.Envelope.Length(gate);
  TSamples out(Frames(length), 0.0);
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = TimeOf(i);
    // The pitch glide is complete when the gate ends and holds through the release. The lower
    // bound keeps a zero gate from dividing by zero.
    const double along = std::min(t / std::max(gate, 1e-3), 1.0);
    const double vib = voice.Vibrato * std::min(t / 0.25, 1.0) * std::sin(2.0 * Pi * 5.5 * t);
    // Glide and vibrato are added in semitones before the conversion to Hz, so they sound equally
    // wide on low and high notes.
    const double f = NoteFrequency(midi + voice.Glide * along + vib);
    // Moves by equal ratios, over the whole note including its release: from 5000 to 700 Hz the
    // halfway value is about 1871, not 2850.
    const double cutoff = voice.CutoffEnd > 0 ? voice.Cutoff * std::pow(voice.CutoffEnd / voice.Cutoff, t / length)
                                              : voice.Cutoff;
    const double raw = osc.Next(f) * 0.8 + sub.Next(f) * 0.35;
    out[i] = filter.Process(raw, cutoff) * voice.Envelope.At(t, gate);
  }
  return out;
}

// Soft saturation: rounds off the peaks of the bangs so they sound full rather than thin.
void Saturate(TSamples& s, double drive) {
  // Dividing by tanh(drive) maps an input of 1 back to 1 while quieter samples are lifted: with
  // drive 2, 0.5 becomes about 0.79. A drive of 0 would divide by zero.
  for (double& v : s) v = std::tanh(v * drive) / std::tanh(drive);
}

TSamples Newcolor() {
  TSamples out;
  const int notes[] = {84, 88, 91, 96};  // C6 E6 G6 C7
  // Each bell starts 55 ms after the one before and is 0.1 s shorter, so the early notes ring on
  // under the later ones. The buffer starts empty and relies on MixInto to make room.
  for (int n = 0; n < 4; ++n) MixInto(out, Bell(NoteFrequency(notes[n]), 1.1 - n * 0.1, 0.6), Frames(0.055 * n), 0.6);
  // A soft high shimmer sustains the last step of the chime.
  TVoice air{TWave::Triangle, 6000, 0, 0, 0.15, {0.04, 0.2, 0.5, 0.4}};
  MixInto(out, Note(air, 96, 0.25), Frames(0.165), 0.25);
  return out;
}

TSamples Blockdownhit() {
  TNoise noise(11);
  TFilter click(TFilterKind::LowPass, Rate);
  TSamples out(Frames(0.11), 0.0);
  double phase = 0, tokPhase = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = TimeOf(i);
    // The pitch changes from sample to sample, so the phase is summed up in cycles; computing it
    // as frequency times t would bend the pitch wrongly. It falls from about 180 Hz towards 70.
    phase += (70.0 + 110.0 * Decay(t, 0.012)) / Rate;
    tokPhase += 440.0 / Rate;
    const double thump = std::sin(2.0 * Pi * phase) * Decay(t, 0.032);
    const double tok = std::sin(2.0 * Pi * tokPhase) * Decay(t, 0.012) * 0.18;
    const double tick = click.Process(noise.White(), 2500) * Decay(t, 0.003) * 0.5;
    out[i] = thump + tok + tick;
  }
  FadeEdges(out, Rate, 0.0005, 0.02);
  return out;
}

TSamples Markline() {
  TNoise noise(23);
  TOscillator a(TWave::Saw, Rate), b(TWave::Saw, Rate, 0.33), c(TWave::Triangle, Rate);
  TFilter tone(TFilterKind::LowPass, Rate), hiss(TFilterKind::HighPass, Rate);
  const double length = 0.42;
  TSamples out(Frames(length), 0.0);
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = TimeOf(i);
    // Rises from 520 to 2080 Hz in 0.32 s and holds there for the last tenth of a second.
    const double f = 520.0 * std::pow(2.0, 2.0 * std::min(t / 0.32, 1.0));  // two octaves up
    const double shimmer = 1.0 - 0.4 * (0.5 + 0.5 * std::sin(2.0 * Pi * 26.0 * t));
    // t stays below length inside the loop, so pow never gets a negative base. The curve runs down
    // to zero at the end, which is why no FadeEdges follows.
    const double env = std::min(t / 0.02, 1.0) * std::pow(1.0 - t / length, 1.5);
    // The two saws lie 0.4 percent below and above the pitch and beat against each other, about
    // four times a second at 520 Hz.
    const double body = a.Next(f * 0.996) + b.Next(f * 1.004) + c.Next(f * 2.0) * 0.6;
    const double air = hiss.Process(noise.White(), f * 4.0) * 0.07;
    // The filter cutoffs follow the pitch, so the tone keeps its colour as the sweep rises.
    out[i] = (tone.Process(body, f * 3.0) * 0.5 + air) * shimmer * env;
  }
  return out;
}

TSamples Blast() {
  TNoise noise(37);
  TFilter body(TFilterKind::LowPass, Rate), grit(TFilterKind::BandPass, Rate);
  TSamples out(Frames(0.7), 0.0);
  // Debris: short crackling grains scattered over the first third of a second, thinning out.
  TSamples debris(out.size(), 0.0);
  for (int g = 0; g < 14; ++g) {
    // The power crowds the grains towards the start: a draw of 0.25 lands at about 0.06 s, where
    // an even spread would give 0.10.
    const double at = 0.02 + 0.33 * std::pow(noise.Real(), 1.5);
    const double level = (0.5 + 0.5 * noise.Real()) * Decay(at, 0.15);
    // Grains may overlap and add up. They share the noise generator with the burst below, so
    // changing their number or length also changes the burst's noise.
    for (size_t i = Frames(at); i < std::min(out.size(), Frames(at + 0.012)); ++i)
      debris[i] += noise.White() * level * Decay(TimeOf(i) - at, 0.0025);
  }
  double phase = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = TimeOf(i);
    const double burst = body.Process(noise.White(), 250.0 + 9000.0 * Decay(t, 0.05)) * Decay(t, 0.16);
    phase += (45.0 + 80.0 * Decay(t, 0.04)) / Rate;
    const double thump = std::sin(2.0 * Pi * phase) * Decay(t, 0.11);
    const double crackle = grit.Process(debris[i], 2800, 1.2);
    out[i] = (burst * 1.3 + thump * 0.9 + crackle * 0.9) * std::min(t / 0.002, 1.0);
  }
  // Saturating lifts quiet samples, so it comes before the fade; the other way round it would
  // flatten the fade-out.
  Saturate(out, 2.0);
  FadeEdges(out, Rate, 0.0, 0.05);
  return out;
}

TSamples Go() {
  TVoice lead{TWave::Pulse25, 3800, 0, 0, 0, {0.004, 0.08, 0.6, 0.06}};
  TSamples out;
  const int run[] = {72, 76, 79};  // C5 E5 G5, then the C6 chord
  for (int n = 0; n < 3; ++n) MixInto(out, Note(lead, run[n], 0.075), Frames(0.09 * n), 0.5);
  TVoice held = lead;
  held.Vibrato = 0.2;
  held.Envelope = {0.005, 0.15, 0.55, 0.25};
  // The top note, the chord under it and the bell all start at 0.29 s and must be moved together.
  MixInto(out, Note(held, 84, 0.42), Frames(0.29), 0.5);
  TVoice under{TWave::Saw, 2200, 900, 0, 0, {0.01, 0.2, 0.4, 0.25}};
  for (int n : {64, 67, 72}) MixInto(out, Note(under, n, 0.42), Frames(0.29), 0.18);
  MixInto(out, Bell(NoteFrequency(96), 0.6, 0.4), Frames(0.29), 0.2);
  return out;
}

TSamples Gameover() {
  TVoice horn{TWave::Square, 1700, 0, 0, 0.1, {0.02, 0.1, 0.75, 0.08}};
  TSamples out;
  const int steps[] = {67, 65, 63};  // G4 F4 Eb4, falling onto C minor
  for (int n = 0; n < 3; ++n) MixInto(out, Note(horn, steps[n], 0.26), Frames(0.3 * n), 0.45);
  TVoice last{TWave::Saw, 1500, 500, -0.4, 0.25, {0.03, 0.3, 0.65, 0.6}};
  // Note 60 is louder because it carries the falling tune on to its last step; the others only
  // fill in the chord.
  for (int n : {48, 55, 60, 63}) MixInto(out, Note(last, n, 1.0), Frames(0.9), n == 60 ? 0.42 : 0.25);
  FadeEdges(out, Rate, 0.0, 0.05);
  return out;
}

TSamples Speedup() {
  TVoice pluck{TWave::Saw, 5000, 700, 0, 0, {0.003, 0.06, 0.35, 0.1}};
  TSamples out;
  const int run[] = {72, 76, 79, 84, 88, 91};
  // Notes start every 45 ms but last longer than that, so they overlap, and each is a little
  // louder, from 0.4 up to 0.6.
  for (int n = 0; n < 6; ++n) MixInto(out, Note(pluck, run[n], 0.06), Frames(0.045 * n), 0.4 + 0.04 * n);
  return out;
}

TSamples Speeddown() {
  TSamples out(Frames(0.16), 0.0);
  double phase = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = TimeOf(i);
    // The slide is linear in semitones, seven of them in 0.1 s, and then the pitch stays put.
    phase += NoteFrequency(81.0 - 7.0 * std::min(t / 0.1, 1.0)) / Rate;  // A5 down to D5
    const double tone = std::sin(2.0 * Pi * phase) + 0.2 * std::sin(4.0 * Pi * phase);
    out[i] = tone * std::min(t / 0.003, 1.0) * Decay(t, 0.045);
  }
  FadeEdges(out, Rate, 0.0, 0.02);
  return out;
}

TSamples Dig() {
  TNoise noise(53);
  TSamples out(Frames(0.22), 0.0);
  const double starts[] = {0.0, 0.045, 0.1};
  const double centres[] = {1700, 900, 1300};
  for (int g = 0; g < 3; ++g) {
    // A new filter for each stroke, so no ringing carries over from the previous one.
    TFilter band(TFilterKind::BandPass, Rate);
    double grit = 0;
    for (size_t i = Frames(starts[g]); i < out.size(); ++i) {
      const double t = TimeOf(i) - starts[g];
      // The count runs on the whole buffer's frames, not the stroke's. The second stroke begins at
      // frame 1984 and stays silent until 2002, the next multiple of 22.
      if (i % 22 == 0) grit = 0.3 + 0.7 * noise.Real();  // gravel: the level jumps every half millisecond
      out[i] += band.Process(noise.White(), centres[g], 1.4) * grit * Decay(t, 0.02) * (g == 0 ? 1.2 : 0.9);
    }
  }
  double phase = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = TimeOf(i);
    phase += (80.0 + 90.0 * Decay(t, 0.02)) / Rate;
    out[i] += std::sin(2.0 * Pi * phase) * Decay(t, 0.03) * 0.5;
  }
  Saturate(out, 2.5);
  FadeEdges(out, Rate, 0.0005, 0.03);
  return out;
}

TSamples Bomb() {
  TNoise noise(71);
  TFilter rumble(TFilterKind::LowPass, Rate), crack(TFilterKind::HighPass, Rate);
  TSamples out(Frames(1.6), 0.0);
  double phase = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = TimeOf(i);
    // Sinks from about 85 Hz towards 30, more slowly than in Blast, which makes the bang heavier.
    phase += (30.0 + 55.0 * Decay(t, 0.15)) / Rate;
    const double boom = std::sin(2.0 * Pi * phase) * Decay(t, 0.45);
    const double roar = rumble.Process(noise.White(), 80.0 + 1400.0 * Decay(t, 0.12), 0.9) * Decay(t, 0.5);
    const double snap = crack.Process(noise.White(), 1500) * Decay(t, 0.012);
    out[i] = (boom + roar * 2.2 + snap * 0.8) * std::min(t / 0.003, 1.0);
  }
  Saturate(out, 2.2);
  FadeEdges(out, Rate, 0.0, 0.25);
  return out;
}

TSamples Surprise() {
  TNoise noise(89);
  TSamples out(Frames(0.15), 0.0);
  double phase = 0;
  for (size_t i = 0; i < out.size(); ++i) {  // a quick "boing" upward
    const double t = TimeOf(i);
    // The pitch triples over the 0.15 s, from 380 to 1140 Hz, with a 3 percent wobble 30 times a
    // second.
    phase += (380.0 * std::pow(3.0, t / 0.15) * (1.0 + 0.03 * std::sin(2.0 * Pi * 30.0 * t))) / Rate;
    out[i] = std::sin(2.0 * Pi * phase) * std::min(t / 0.005, 1.0) * (1.0 - t / 0.15) * 0.6;
  }
  const int sparkle[] = {96, 98, 100, 103, 105, 108};  // C major pentatonic, two octaves up
  for (int n = 0; n < 9; ++n) {
    // The bells are 60 ms apart plus up to 20 ms of jitter, so they sound scattered but keep their
    // order.
    const double at = 0.08 + 0.06 * n + 0.02 * noise.Real();
    // The argument of Int has to match the number of notes in sparkle.
    MixInto(out, Bell(NoteFrequency(sparkle[noise.Int(6)]), 0.3, 0.3), Frames(at), 0.35 - 0.02 * n);
  }
  return out;
}

TSamples Addsave() {
  TVoice coin{TWave::Square, 5200, 0, 0, 0, {0.002, 0.05, 0.7, 0.03}};
  TSamples out;
  MixInto(out, Note(coin, 83, 0.07), 0, 0.4);  // B5 then E6: the classic pickup interval
  // With a sustain of 0 the note dies away during its decay, which ends before the 0.38 s gate
  // does.
  TVoice ring{TWave::Square, 5200, 1500, 0, 0, {0.002, 0.35, 0.0, 0.05}};
  MixInto(out, Note(ring, 88, 0.38), Frames(0.07), 0.4);
  MixInto(out, Bell(NoteFrequency(100), 0.45, 0.3), Frames(0.07), 0.15);
  return out;
}

struct TRecipe {
  std::function<TSamples()> Make;
  // In decibels: the 6 dB between blockdownhit at -7 and blast at -1 halve the peak amplitude.
  double PeakDb;  // the very frequent ones sit lower
};

const std::map<std::string, TRecipe>& Recipes() {
  static const std::map<std::string, TRecipe> recipes = {
      {"newcolor", {Newcolor, -1.5}},   {"blockdownhit", {Blockdownhit, -7}}, {"markline", {Markline, -3}},
      {"blast", {Blast, -1}},           {"go", {Go, -1.5}},                   {"gameover", {Gameover, -1.5}},
      {"speedup", {Speedup, -2}},       {"speeddown", {Speeddown, -5}},       {"dig", {Dig, -3}},
      {"bomb", {Bomb, -1}},             {"surprise", {Surprise, -2}},         {"addsave", {Addsave, -2}},
  };
  return recipes;
}

}  // namespace

// The map in Recipes sorts its keys alphabetically, so the order is kept here; each name must
// match a key there.
const std::vector<std::string>& EffectNames() {
  static const std::vector<std::string> names = {"newcolor", "blockdownhit", "markline", "blast",
                                                 "go",       "gameover",     "speedup",  "speeddown",
                                                 "dig",      "bomb",         "surprise", "addsave"};
  return names;
}

TPcmSound MakeEffect(const std::string& name) {
  TPcmSound sound;
  sound.SampleRate = static_cast<int>(Rate);
  sound.Channels = 1;
  const auto found = Recipes().find(name);
  // An unknown name returns with the rate and channel count set and no samples, before Normalise
  // is reached.
  if (found == Recipes().end()) return sound;
  // Synthesised afresh on each call; nothing is cached.
  sound.Samples = found->second.Make();
  Normalise(sound.Samples, found->second.PeakDb);
  return sound;
}
