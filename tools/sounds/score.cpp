// Reading the written-out parts of the music loops: melodies and chord symbols.
#include "sounds/score.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {

// Turns compact text into notes with absolute steps, and into chords held as a root pitch class
// plus intervals. Voicing and RootIn then place those chords at real MIDI pitches above a chosen
// low note. Malformed text ends the program with exit code 1 through Fail, so callers receive no
// error value to test.
[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "gen_sounds: bad score: %s\n", what.c_str());
  std::exit(1);
}

// Only capitals A to G are accepted; -1 marks everything else and must be tested before use.
int PitchClass(char letter) {
  switch (letter) {
  case 'C': return 0;
  case 'D': return 2;
  case 'E': return 4;
  case 'F': return 5;
  case 'G': return 7;
  case 'A': return 9;
  case 'B': return 11;
  }
  return -1;
}

// "C#5", "Bb4", "E2" -> MIDI number (C4 = 60).
int ParsePitch(const std::string& name) {
  if (name.size() < 2 || PitchClass(name[0]) < 0) Fail("pitch " + name);
  int pc = PitchClass(name[0]);
  size_t i = 1;
  // Accidentals add up and are not wrapped, so the octave stays right: Cb4 gives -1 and ends as
  // 59, just below C4.
  for (; i < name.size() && (name[i] == '#' || name[i] == 'b'); ++i) pc += name[i] == '#' ? 1 : -1;
  // This also guards std::stoi, which throws when it finds no digits.
  if (i >= name.size() || name.find_first_not_of("0123456789", i) != std::string::npos) Fail("pitch " + name);
  return (std::stoi(name.substr(i)) + 1) * 12 + pc;
}

// The remainder of a negative number is negative in C++, so -1 needs the second step to become 11.
int Mod12(int v) { return ((v % 12) + 12) % 12; }

}  // namespace

std::vector<std::string> SplitWords(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

std::vector<TScoreNote> ParseMelody(const std::string& text, int firstStep) {
  std::vector<TScoreNote> notes;
  int step = firstStep;
  std::string spaced;  // bar lines need no spaces round them
  for (char c : text) spaced += c == '|' ? std::string(" | ") : std::string(1, c);
  for (const std::string& token : SplitWords(spaced)) {
    if (token == "|") {
      if ((step - firstStep) % 16 != 0) Fail("bar ends at sixteenth " + std::to_string(step - firstStep));
      continue;
    }
    const size_t colon = token.find(':');
    if (colon == std::string::npos) Fail("token " + token);
    // atoi yields 0 for text that is not a number, which the next test rejects.
    const int length = std::atoi(token.c_str() + colon + 1);
    if (length <= 0) Fail("length in " + token);
    const std::string pitch = token.substr(0, colon);
    // A rest adds no note but still moves step on: "-:2 E5:2" from step 0 gives one note at step
    // 2, length 2, pitch 76.
    if (pitch != "-") notes.push_back({step, length, ParsePitch(pitch)});
    step += length;
  }
  // The closing bar line is optional, so the end needs its own check.
  if ((step - firstStep) % 16 != 0) Fail("melody ends inside a bar");
  return notes;
}

TChord ParseChord(const std::string& symbol) {
  if (symbol.empty() || PitchClass(symbol[0]) < 0) Fail("chord " + symbol);
  TChord chord{PitchClass(symbol[0]), {}};
  size_t i = 1;
  // At most one accidental belongs to the root, and it wraps: Cb becomes 11. The b in "Bm7b5" is
  // left to the quality.
  if (i < symbol.size() && (symbol[i] == '#' || symbol[i] == 'b')) chord.Root = Mod12(chord.Root + (symbol[i++] == '#' ? 1 : -1));
  const std::string quality = symbol.substr(i);
  if (quality.empty()) chord.Intervals = {0, 4, 7};
  else if (quality == "m") chord.Intervals = {0, 3, 7};
  else if (quality == "7") chord.Intervals = {0, 4, 7, 10};
  else if (quality == "maj7") chord.Intervals = {0, 4, 7, 11};
  else if (quality == "m7") chord.Intervals = {0, 3, 7, 10};
  else if (quality == "m7b5") chord.Intervals = {0, 3, 6, 10};
  else if (quality == "sus4") chord.Intervals = {0, 5, 7};
  else Fail("chord quality " + symbol);
  return chord;
}

// For G above 36, 7 - 36 = -29 folds to 7, giving 43.
int RootIn(const TChord& chord, int low) { return low + Mod12(chord.Root - low); }

std::vector<int> Voicing(const TChord& chord, int low) {
  std::vector<int> notes;
  // Am7 above 53 folds to 57, 60, 64, 55 and sorts to 55, 57, 60, 64, so an index into the result
  // no longer tells which chord tone it is.
  for (int interval : chord.Intervals) notes.push_back(low + Mod12(chord.Root + interval - low));
  std::sort(notes.begin(), notes.end());
  return notes;
}
