// Reading the written-out parts of the music loops: melodies as "E5:4 G5:2 -:2 | ..." (pitch or "-"
// for a rest, then a length in sixteenth notes; "|" marks a bar line and is checked) and chord
// symbols such as "Am7" or "Fmaj7".
#pragma once
#include <string>
#include <vector>

struct TScoreNote {
  int Step;    // start, in sixteenths from the beginning of the loop
  int Length;  // in sixteenths
  int Pitch;   // MIDI number
};

// Exits the program with a message when a token is malformed or a bar does not hold 16 sixteenths.
std::vector<TScoreNote> ParseMelody(const std::string& text, int firstStep = 0);
// One chord symbol per bar, separated by spaces.
std::vector<std::string> SplitWords(const std::string& text);

struct TChord {
  int Root;                     // pitch class, 0 = C
  std::vector<int> Intervals;   // semitones above the root, the root (0) first
};
TChord ParseChord(const std::string& symbol);
// The chord's tones as MIDI notes, each folded into [low, low + 12): close voicings that move little
// from one chord to the next.
std::vector<int> Voicing(const TChord& chord, int low);
// The root as a MIDI note in [low, low + 12).
int RootIn(const TChord& chord, int low);
