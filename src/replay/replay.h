// A recorded game: where it started from (generator, options, skin geometry, what the previous game left
// behind), everything that reached the game from F2 to its end, and the figures it ended with; and the
// text format it is kept in.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/game_start.h"
#include "config/game_options.h"
#include "platform/interfaces.h"

class TGameView;

// The choices of a configuration dialog closed with OK.
struct TDialogChoices {
  bool Colors = true;
  bool SpecialBlocks = false;
  int32_t PrefillPosition = 0;
  int32_t StartSpeedPosition = 0;
  std::string DifficultyText;
  std::string SkinText;
  bool operator==(const TDialogChoices&) const = default;
};

// One thing that reached the game, in the order it came.
enum class TReplayEventKind : uint8_t {
  Tick,        // a frame tick: Value is its LagCount, States the directions held during it
  KeyUp,       // FormKeyUp(Value)
  KeyPress,    // FormKeyPress(Value)
  Confirm,     // a question box closed: Value 1 for OK
  Options,     // the configuration dialog closed: Value 1 for OK, then Choices
  Message,     // an error box closed
  Geometry,    // the skin's rectangles changed (a configuration dialog loaded another skin)
  Deactivate,  // the window lost the focus, which pauses the game
};

struct TReplayEvent {
  TReplayEventKind Kind = TReplayEventKind::Tick;
  int32_t Value = 0;
  TInputStates States;
  TDialogChoices Choices;
  TSkinGeometry Geometry;
};

// The events of a game, four bytes each: a long game is millions of ticks, and a replay from anyone may
// hold twenty million. A tick or key is packed whole; a dialog's choices, a new geometry (rare: a person
// closed a box) and anything that does not fit are kept apart in full. An event read back lives in a
// small ring of decoded copies and stays valid for the next RecentEvents - 1 look-ups.
class TReplayEvents {
public:
  static constexpr size_t RecentEvents = 64;

  size_t size() const { return Codes.size(); }
  bool empty() const { return Codes.empty(); }
  void clear();
  void reserve(size_t n) { Codes.reserve(n); }
  void push_back(const TReplayEvent& e);
  void assign(size_t n, const TReplayEvent& e);
  // Replaces the event at i.
  void set(size_t i, const TReplayEvent& e);
  const TReplayEvent& operator[](size_t i) const;
  const TReplayEvent& front() const { return (*this)[0]; }
  const TReplayEvent& back() const { return (*this)[Codes.size() - 1]; }
  // Events kept apart in full (dialogs and geometries, mostly).
  size_t WholeCount() const { return Whole.size(); }

  class const_iterator {
  public:
    using value_type = TReplayEvent;
    using difference_type = std::ptrdiff_t;
    const_iterator() = default;
    const_iterator(const TReplayEvents* owner, size_t at) : Owner(owner), At(at) {}
    const TReplayEvent& operator*() const { return (*Owner)[At]; }
    const_iterator& operator++() {
      ++At;
      return *this;
    }
    bool operator==(const const_iterator& o) const { return At == o.At; }

  private:
    const TReplayEvents* Owner = nullptr;
    size_t At = 0;
  };
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, Codes.size()}; }

private:
  uint32_t Encode(const TReplayEvent& e);

  std::vector<uint32_t> Codes;
  std::vector<TReplayEvent> Whole;
  mutable std::array<TReplayEvent, RecentEvents> Recent{};
  mutable std::array<size_t, RecentEvents> RecentAt = Unfilled();
  static std::array<size_t, RecentEvents> Unfilled();
};

// The figures a game ended with.
struct TReplayResult {
  int32_t Score = 0;
  int32_t Rows = 0;
  int32_t Colors = 0;  // colour progress in percent
  bool operator==(const TReplayResult&) const = default;
};
TReplayResult ResultOf(const TGameView& game);

struct TReplay {
  std::string Date;        // "2026-12-15 18:30:05", local time of the game's end
  int32_t Difficulty = 0;  // as configured when the game started; 0 is the classic style
  TReplayResult Result;
  TGameOptions Options;    // the configured options at F2
  TSkinGeometry Geometry;
  TCarriedState Carried;
  std::string RandomState;
  // The file's format version: 1 drew through libstdc++'s distributions, 2 on through the program's own.
  int Version = 2;
  // The first event started the game: F2 (a KeyUp) or a tick of the idle screen with a start pending.
  TReplayEvents Events;
};

// The version files are written in; version 1 files are still read where the build can draw as they did.
inline constexpr int ReplayFormatVersion = 2;
inline constexpr int OldestReplayFormatVersion = 1;
// How the generator draws in a game of the given format version.
inline TDrawRule DrawRuleOf(int version) { return version == 1 ? TDrawRule::Library1 : TDrawRule::Exact; }
// Files larger than this are refused before they are read.
inline constexpr size_t MaxReplayBytes = 64u << 20;

std::string FormatReplay(const TReplay& replay);
// False with error saying what and on which line when text is not a replay this program can play.
bool ParseReplay(std::string_view text, TReplay& replay, std::string& error);
// Reads the file at path and parses it; error says what is wrong (it does not repeat the path).
bool ReadReplay(const std::string& path, TReplay& replay, std::string& error);

// "easy", "medium", "hard", or "classic" for the classic style.
std::string DifficultyWord(int32_t difficulty);
