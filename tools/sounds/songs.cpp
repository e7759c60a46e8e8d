// The music loops: "sunny" (bright pop in C major), "night" (swung, jazzy A minor) and "drive"
// (four-on-the-floor E minor). Melodies and chords are written out; bass, comping, arpeggios and
// drums follow the chords by pattern.
#include "sounds/songs.h"

#include "sounds/loop_mix.h"
#include "sounds/score.h"

namespace {

// Writes each piece by creating a TLoopMix with its tempo, bar count and swing, then adding parts
// to it through the helpers below. The helpers turn bar numbers into absolute steps, sixteen to a
// bar, and the chord list holds one symbol per bar so that pads, arpeggios and bass agree on the
// harmony. Parts only add to the mix, so they may be laid down in any order, but Finish must come
// last because it runs the echo and reverb over everything placed so far and sets the peak.
constexpr int MusicRate = 22050;

void PlayMelody(TLoopMix& mix, TInstrument instrument, const std::string& score, int firstBar, double velocity,
                const TSend& send, int transpose = 0) {
  // Passing the first step to the parser makes the note steps absolute, so they go to the mix
  // without a further offset.
  for (const TScoreNote& n : ParseMelody(score, firstBar * 16)) {
    const double accent = n.Step % 4 == 0 ? 1.0 : 0.85;  // lean on the beats
    mix.Note(instrument, n.Pitch + transpose, n.Step, n.Length, velocity * accent, send);
  }
}

// A drum line, sixteen characters per bar: 'X' 1.0, 'x' 0.7, 'o' 0.45, '.' 0.25, '-' rest.
void PlayDrums(TLoopMix& mix, TDrum drum, int firstBar, int bars, const std::string& pattern, double gain,
               const TSend& send) {
  for (int bar = firstBar; bar < firstBar + bars; ++bar) {
    // The pattern starts again in each bar. Characters past the sixteenth are ignored, and a
    // shorter pattern leaves the rest of the bar silent.
    for (int s = 0; s < 16 && s < static_cast<int>(pattern.size()); ++s) {
      double v = 0;
      switch (pattern[s]) {
      case 'X': v = 1.0; break;
      case 'x': v = 0.7; break;
      case 'o': v = 0.45; break;
      case '.': v = 0.25; break;
      // This continues the loop over steps, not just the switch, so '-' and unknown characters
      // place no hit at all.
      default: continue;
      }
      mix.Drum(drum, bar * 16 + s, v * gain, send);
    }
  }
}

// Sustained chords, one per bar, each tone panned to its own place.
void PlayPad(TLoopMix& mix, const std::vector<std::string>& chords, int firstBar, int bars, int low,
             double velocity, double reverb) {
  for (int bar = firstBar; bar < firstBar + bars; ++bar) {
    // Chords are looked up by absolute bar, not counted from firstBar, so the list must reach up
    // to firstBar + bars.
    const std::vector<int> tones = Voicing(ParseChord(chords[bar]), low);
    for (size_t k = 0; k < tones.size(); ++k) {
      // Spreads the tones evenly from -0.6 to 0.6: three tones land at -0.6, 0, 0.6 and four at
      // -0.6, -0.2, 0.2, 0.6. It needs at least two tones or it divides by zero; ParseChord gives
      // three or four.
      const double pan = -0.6 + 1.2 * static_cast<double>(k) / static_cast<double>(tones.size() - 1);
      mix.Note(TInstrument::Pad, tones[k], bar * 16, 16, velocity, {pan, reverb, 0});
    }
  }
}

// Sixteenth-note arpeggio over each bar's chord, running up and down its tones.
void PlayArpeggio(TLoopMix& mix, const std::vector<std::string>& chords, int firstBar, int bars, int low,
                  double velocity, const TSend& send) {
  // Indices into the sorted tones, low to high. The highest is 4, so five tones must exist
  // whatever the chord.
  static const int shape[16] = {0, 1, 2, 3, 2, 1, 0, 1, 2, 3, 4, 3, 2, 1, 2, 3};
  for (int bar = firstBar; bar < firstBar + bars; ++bar) {
    std::vector<int> tones = Voicing(ParseChord(chords[bar]), low);
    const size_t base = tones.size();
    // Fills up to five with octave copies from the bottom. A C triad at 60, 64, 67 gains 72 and
    // 76, while a seventh chord gains only its lowest tone. base is taken beforehand because the
    // list grows inside the loop.
    for (size_t k = 0; tones.size() < 5; ++k) tones.push_back(tones[k % base] + 12);
    for (int s = 0; s < 16; ++s) {
      // Beats are strongest, the eighths between them softer and the remaining sixteenths softest,
      // which keeps a pulse in an even run.
      const double accent = s % 4 == 0 ? 1.0 : (s % 2 == 0 ? 0.8 : 0.65);
      mix.Note(TInstrument::Pluck, tones[shape[s]], bar * 16 + s, 1, velocity * accent, send);
    }
  }
}

// One note of a bass pattern that is repeated in every bar; Step counts from the start of the bar
// and Length is in sixteenths.
struct TBassStep {
  int Step, Length, Interval;  // Interval above the chord root, in semitones
};

void PlayBass(TLoopMix& mix, TInstrument instrument, const std::vector<std::string>& chords, int low,
              const std::vector<TBassStep>& pattern, double velocity) {
  for (int bar = 0; bar < static_cast<int>(chords.size()); ++bar) {
    // Only the root is folded into the octave from low; the interval is added afterwards, so an
    // octave jump of 12 really sounds above it.
    const int root = RootIn(ParseChord(chords[bar]), low);
    for (const TBassStep& b : pattern) {
      const double accent = b.Step % 4 == 0 ? 1.0 : 0.8;
      mix.Note(instrument, root + b.Interval, bar * 16 + b.Step, b.Length, velocity * accent, {0, 0.04, 0});
    }
  }
}

// Quarter-note walking bass: root, third, fifth, then a step leading into the next bar's root.
void PlayWalkingBass(TLoopMix& mix, const std::vector<std::string>& chords, int low, double velocity) {
  const int bars = static_cast<int>(chords.size());
  for (int bar = 0; bar < bars; ++bar) {
    const TChord chord = ParseChord(chords[bar]);
    const int root = RootIn(chord, low);
    // The modulo lets the last bar lead into the chord of the first, so the line also connects
    // across the loop point.
    const int next = RootIn(ParseChord(chords[(bar + 1) % bars]), low);
    // The fourth beat is a semitone from the next root, below it when the line rises and above it
    // when it falls or stays. With low 40, Am7 to Dm7 has roots 45 and 50 and walks 45, 48, 52,
    // 49; E7 to E7 ends on 41. Intervals 1 and 2 rely on the order in which ParseChord lists them.
    const int walk[4] = {root, root + chord.Intervals[1], root + chord.Intervals[2], next + (next > root ? -1 : 1)};
    for (int beat = 0; beat < 4; ++beat) {
      mix.Note(TInstrument::SoftBass, walk[beat], bar * 16 + beat * 4, 4, velocity * (beat == 0 ? 1.0 : 0.85),
               {0, 0.05, 0});
    }
  }
}

// Writes a progression out in full, since the players need one symbol for every bar: eight chords
// taken twice fill sixteen bars.
std::vector<std::string> Repeat(const std::string& chords, int times) {
  std::vector<std::string> all;
  for (int i = 0; i < times; ++i)
    for (const std::string& c : SplitWords(chords)) all.push_back(c);
  return all;
}

TPcmSound Sunny() {
  TLoopMix mix(MusicRate, 120, 16);
  const std::vector<std::string> chords = SplitWords("C G Am F C G F G  F G Em Am F G C G");
  // The adjacent literals join into one string without a separator. Each ends in a bar line, which
  // ParseMelody spaces out, so no two tokens run together at a line break.
  PlayMelody(mix, TInstrument::SquareLead,
             "E5:4 G5:2 E5:2 D5:2 C5:2 D5:4 | B4:4 D5:2 G5:6 -:4 | C5:2 E5:2 A5:4 G5:2 E5:2 C5:4 |"
             "A4:4 C5:2 F5:6 E5:2 D5:2 | E5:4 G5:2 C6:6 B5:2 A5:2 | G5:4 D5:2 B4:6 -:4 |"
             "A4:2 C5:2 F5:4 E5:2 D5:2 C5:4 | D5:6 B4:2 G4:4 -:4 |"
             "A5:4 G5:2 F5:2 E5:2 F5:2 A5:4 | G5:4 D5:2 B4:2 D5:4 G5:4 | E5:2 G5:2 B5:4 A5:2 G5:2 E5:4 |"
             "C5:4 E5:2 A5:6 -:4 | F5:2 A5:2 C6:4 A5:2 F5:2 A5:4 | B5:4 G5:2 D5:2 B4:4 D5:4 |"
             "C5:2 E5:2 G5:4 E5:2 G5:2 C6:4 | B5:6 A5:2 G5:4 D5:4 |",
             0, 0.62, {0.0, 0.22, 0.2});
  PlayPad(mix, chords, 0, 16, 55, 0.2, 0.4);
  // The arpeggio enters at bar 8, the second half of the loop.
  PlayArpeggio(mix, chords, 8, 8, 60, 0.22, {0.45, 0.15, 0.3});
  // The 3+3+2 lengths, played twice, fill all sixteen steps. The offsets are only root, fifth and
  // octave, so one pattern suits both the major and the minor chords here.
  PlayBass(mix, TInstrument::SynthBass, chords, 36,
           {{0, 3, 0}, {3, 3, 0}, {6, 2, 12}, {8, 3, 0}, {11, 3, 0}, {14, 2, 7}}, 0.6);

  const TSend dry{0, 0.08, 0}, room{0, 0.2, 0};
  PlayDrums(mix, TDrum::Kick, 0, 16, "X-------X-x-----", 0.9, dry);
  // Bars 7 and 15 are left out here and given their own fills below. Hits add up, so overlapping
  // ranges would double the snare.
  PlayDrums(mix, TDrum::Snare, 0, 7, "----X-------X---", 0.6, room);
  PlayDrums(mix, TDrum::Snare, 7, 1, "----X-------XoxX", 0.6, room);
  PlayDrums(mix, TDrum::Snare, 8, 7, "----X-------X---", 0.6, room);
  PlayDrums(mix, TDrum::Snare, 15, 1, "----X-----o-XxXX", 0.6, room);
  // Step 14 is left empty for the open hat on the next line.
  PlayDrums(mix, TDrum::ClosedHat, 0, 8, "x-o-x-o-x-o-x---", 0.35, {0.3, 0.05, 0});
  PlayDrums(mix, TDrum::OpenHat, 0, 8, "--------------o-", 0.35, {0.3, 0.1, 0});
  PlayDrums(mix, TDrum::ClosedHat, 8, 8, "x.o.x.o.x.o.x.o.", 0.35, {0.3, 0.05, 0});
  PlayDrums(mix, TDrum::Crash, 0, 1, "o---------------", 0.4, {-0.3, 0.2, 0});
  PlayDrums(mix, TDrum::Crash, 8, 1, "o---------------", 0.4, {-0.3, 0.2, 0});
  return mix.Finish(-3.0);
}

TPcmSound Night() {
  // A swing of 0.45 delays every step that falls halfway through a beat. At 92 bpm a step is 3595
  // frames, so those notes come about 1618 frames, or 73 ms, late; steps on the beat stay put.
  TLoopMix mix(MusicRate, 92, 16, 0.45);
  const std::vector<std::string> chords = Repeat("Am7 Dm7 G7 Cmaj7 Fmaj7 Bm7b5 E7 E7", 2);
  PlayMelody(mix, TInstrument::FluteLead,
             "-:2 E5:2 A5:2 C6:2 B5:4 A5:4 | F5:6 E5:2 D5:2 C5:2 A4:4 | B4:2 D5:2 F5:2 A5:2 G5:8 |"
             "E5:8 -:4 G5:2 E5:2 | A5:6 G5:2 F5:2 E5:2 C5:4 | D5:4 F5:4 A5:4 G5:2 F5:2 |"
             "G#5:6 B5:2 D6:4 B5:4 | C6:4 B5:4 G#5:8 |"
             "A5:4 C6:2 E6:6 D6:2 C6:2 | D6:4 C6:2 A5:6 F5:4 | G5:2 A5:2 B5:2 D6:2 F6:4 D6:4 |"
             "E6:10 D6:2 C6:2 B5:2 | C6:6 A5:2 F5:4 A5:4 | B5:4 A5:2 F5:2 D5:8 |"
             "E5:2 G#5:2 B5:2 E6:2 D6:4 B5:4 | G#5:8 -:4 B4:2 D5:2 |",
             0, 0.5, {0.1, 0.4, 0.22});
  for (int bar = 0; bar < 16; ++bar) {
    const std::vector<int> tones = Voicing(ParseChord(chords[bar]), 53);
    const bool hold = bar % 8 == 7;  // the turnaround bar rings out
    // Each row is a start step and a length. The later hits at 6 and 10 fall on swung eighths, and
    // the last one rings to the bar line.
    const int hits[3][2] = {{0, hold ? 12 : 5}, {6, 3}, {10, 6}};
    // A held bar plays only the first row, whose length was stretched to 12 for it.
    for (int h = 0; h < (hold ? 1 : 3); ++h)
      for (int tone : tones)
        mix.Note(TInstrument::EPiano, tone, bar * 16 + hits[h][0], hits[h][1], h == 0 ? 0.3 : 0.22, {-0.25, 0.3, 0});
  }
  for (int bar = 8; bar < 16; ++bar) {  // a quiet mallet answer in the second half
    const std::vector<int> tones = Voicing(ParseChord(chords[bar]), 69);
    // Voicing sorts its tones, so this answers with the highest and then the second lowest: over
    // Am7 from 69 that is 79, then 72.
    mix.Note(TInstrument::Vibes, tones.back(), bar * 16 + 12, 2, 0.22, {0.5, 0.4, 0.2});
    mix.Note(TInstrument::Vibes, tones[1], bar * 16 + 14, 2, 0.18, {0.5, 0.4, 0.2});
  }
  PlayWalkingBass(mix, chords, 40, 0.75);

  const TSend dry{0, 0.1, 0};
  PlayDrums(mix, TDrum::Kick, 0, 16, "X-----x---x-----", 0.75, dry);
  PlayDrums(mix, TDrum::Rim, 0, 15, "----x-------x---", 0.5, {0.15, 0.25, 0});
  PlayDrums(mix, TDrum::Rim, 15, 1, "----x-------x-o.", 0.5, {0.15, 0.25, 0});
  PlayDrums(mix, TDrum::ClosedHat, 0, 16, "x-o-x-o-x-o-x-o-", 0.3, {0.35, 0.1, 0});
  PlayDrums(mix, TDrum::OpenHat, 3, 1, "--------------o-", 0.3, {0.35, 0.15, 0});
  PlayDrums(mix, TDrum::OpenHat, 11, 1, "--------------o-", 0.3, {0.35, 0.15, 0});
  return mix.Finish(-3.5);
}

TPcmSound Drive() {
  TLoopMix mix(MusicRate, 140, 24);
  // Three sections of eight bars; the 8 and 16 used as bar numbers below are where the second and
  // third begin.
  const std::vector<std::string> chords =
      SplitWords("Em C G D Em C G D  Em C G D Em C G D  C D Bm Em C D B7 B7");
  // The four-bar theme opens the first two sections. As a std::string it can be joined to literals
  // with +, and its final bar line keeps the tokens apart.
  const std::string theme =
      "E5:3 G5:3 B5:2 A5:2 G5:2 F#5:2 G5:2 | E5:3 G5:3 C6:2 B5:4 G5:4 | D5:3 G5:3 B5:2 A5:2 G5:2 D5:4 |"
      "F#5:3 A5:3 D6:2 C6:2 B5:2 A5:4 |";
  PlayMelody(mix, TInstrument::SawLead,
             theme +
                 "E5:3 G5:3 B5:2 E6:4 D6:2 B5:2 | C6:3 B5:3 G5:2 E5:4 G5:4 | B5:3 A5:3 G5:2 D5:4 G5:4 |"
                 "F#5:6 A5:2 D5:4 F#5:4 |" +
                 theme +
                 "G5:3 B5:3 E6:2 D6:2 B5:2 G5:4 | E6:3 D6:3 C6:2 G5:4 E5:4 | D6:3 B5:3 G5:2 B5:2 D6:2 G6:4 |"
                 "F#6:8 E6:2 D6:2 A5:4 |"
                 "G5:8 E5:4 G5:4 | A5:8 F#5:4 A5:4 | B5:8 D6:4 B5:4 | G5:12 -:4 |"
                 "E6:8 D6:4 C6:4 | D6:8 C6:4 A5:4 | B5:4 A5:2 G5:2 F#5:4 D#5:4 | F#5:8 -:4 B4:2 D#5:2 |",
             0, 0.5, {0.0, 0.18, 0.25});
  // The pad is split by section so that it can swell, from 0.13 to 0.18 to 0.26, as the loop
  // builds.
  PlayPad(mix, chords, 0, 8, 52, 0.13, 0.35);
  PlayPad(mix, chords, 8, 8, 52, 0.18, 0.35);
  PlayPad(mix, chords, 16, 8, 52, 0.26, 0.45);
  PlayArpeggio(mix, chords, 8, 16, 64, 0.2, {-0.45, 0.15, 0.3});
  // Steady eighths with an octave jump on steps 6 and 14. Notes on the beat get the full 0.7 and
  // the others 0.56.
  PlayBass(mix, TInstrument::DriveBass, chords, 33,
           {{0, 2, 0}, {2, 2, 0}, {4, 2, 0}, {6, 2, 12}, {8, 2, 0}, {10, 2, 0}, {12, 2, 0}, {14, 2, 12}}, 0.7);

  const TSend dry{0, 0.06, 0}, room{0, 0.18, 0}, hats{0.3, 0.05, 0};
  PlayDrums(mix, TDrum::Kick, 0, 24, "X---X---X---X---", 0.9, dry);
  PlayDrums(mix, TDrum::Snare, 0, 7, "----X-------X---", 0.6, room);
  PlayDrums(mix, TDrum::Snare, 7, 1, "----X-------XoxX", 0.6, room);
  PlayDrums(mix, TDrum::Snare, 8, 7, "----X-------X---", 0.6, room);
  PlayDrums(mix, TDrum::Snare, 15, 1, "----X-----o-XxXX", 0.6, room);
  PlayDrums(mix, TDrum::Snare, 16, 7, "----X-------X---", 0.6, room);
  PlayDrums(mix, TDrum::Snare, 23, 1, "----X---o-o-xxXX", 0.6, room);
  PlayDrums(mix, TDrum::ClosedHat, 0, 8, "x.x.x.x.x.x.x.x.", 0.3, hats);
  // From bar 8 the closed hat rests on steps 2, 6, 10 and 14, exactly where the open hat plays.
  PlayDrums(mix, TDrum::ClosedHat, 8, 16, "x.-.x.-.x.-.x.-.", 0.3, hats);
  PlayDrums(mix, TDrum::OpenHat, 8, 16, "--o---o---o---o-", 0.3, hats);
  for (int bar : {0, 8, 16}) PlayDrums(mix, TDrum::Crash, bar, 1, "o---------------", 0.4, {-0.3, 0.2, 0});
  return mix.Finish(-3.0);
}

}  // namespace

std::vector<TPcmSound> MakeMusicLoops() { return {Sunny(), Night(), Drive()}; }
