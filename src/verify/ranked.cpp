/*
 * Turns a board's name into a fixed set of rule options and checks a recorded game against them.
 * BoardOptions serves both as the source of a board's options and as the yardstick: RankedProblems
 * builds them again from the same seed and compares them with the ones the replay holds. The only
 * state kept between calls is the constant list of names, so a verdict depends on the replay,
 * board and seed alone.
 */
#include "verify/ranked.h"

#include <algorithm>

#include "platform/frame_timer.h"
#include "platform/random.h"

namespace {

// A board's name has to stand both here and in RankedBoards: IsRankedBoard searches that list,
// BoardOptions this table.
struct TBoardPreset {
  const char* Name;
  bool Colors;
  const char* DifficultyText;
};

// The dialog's presets: Normal (colours, special blocks, the difficulty chosen, no prefill, speed 0) and
// Vantor A (no colours, no special blocks, no prefill, speed 0).
constexpr TBoardPreset Presets[] = {
    {"easy", true, "Easy"}, {"medium", true, "Medium"}, {"hard", true, "Hard"},
    {"classic", false, "Medium"}, {"daily", true, "Medium"},
};

// Everything that changes how the game plays; the skin, sounds and display choices do not.
bool SameRules(const TGameOptions& a, const TGameOptions& b) {
  return a.ColorRules == b.ColorRules && a.ShapeColors == b.ShapeColors && a.AdvancedBlocks == b.AdvancedBlocks &&
         a.PrefillPercent == b.PrefillPercent && a.ShapeCount == b.ShapeCount && a.TargetShape == b.TargetShape &&
         a.ColorCount == b.ColorCount && a.StartingSpeed == b.StartingSpeed && a.Difficulty == b.Difficulty &&
         a.GroupSize == b.GroupSize && a.SpecialBlockChance == b.SpecialBlockChance && a.MaxSaves == b.MaxSaves &&
         a.NextPieceColored == b.NextPieceColored && a.ShapeWeights == b.ShapeWeights;
}

bool NothingCarried(const TCarriedState& c) {
  return c.StateTimer == 0 && c.ChainLevel == 0 && c.BlastDelay == 0 && !c.Underground && c.PieceExtent == 0 &&
         !c.Paused && c.Bonuses.empty() && c.PendingScores.empty();
}

} // namespace

const std::vector<std::string>& RankedBoards() {
  static const std::vector<std::string> boards = {"easy", "medium", "hard", "classic", "daily"};
  return boards;
}

bool IsRankedBoard(const std::string& board) {
  const auto& b = RankedBoards();
  return std::find(b.begin(), b.end(), board) != b.end();
}

// options is written only on success, so an unknown board leaves the caller's values as they were.
bool BoardOptions(const std::string& board, uint32_t seed, TGameOptions& options) {
  for (const TBoardPreset& p : Presets) {
    if (board != p.Name) continue;
    TGameOptions o;
    TConfigChoices choices;
    choices.Colors = p.Colors;
    choices.SpecialBlocks = p.Colors;
    choices.DifficultyText = p.DifficultyText;
    choices.SkinText = o.Skin;
    // A generator local to the call: the target shape depends on the seed alone, and no other
    // generator is advanced.
    TRandom draws(seed);
    std::string error;
    StoreOptions(o, choices, "", draws, error);
    // SameRules does not compare the music setting, so a replay recorded with music on still
    // matches its board.
    o.MusicOn = false;
    options = o;
    return true;
  }
  return false;
}

std::string BoardOfDifficulty(int32_t difficulty) { return DifficultyWord(difficulty); }

std::vector<std::string> RankedProblems(const TReplay& replay, const std::string& board, uint32_t seed,
                                        bool checkSeed) {
  std::vector<std::string> problems;
  if (checkSeed) {
    if (replay.RandomState != TRandom(seed).State())
      problems.push_back("the game's random generator did not start from its ticket's seed");
    TGameOptions expected;
    if (!BoardOptions(board, seed, expected))
      problems.push_back("\"" + board + "\" is not a board");
    else if (!SameRules(replay.Options, expected))
      problems.push_back("the game's rule options are not the " + board + " board's");
  }
  if (!NothingCarried(replay.Carried)) problems.push_back("the game carries over state from an earlier game");
  for (const TReplayEvent& e : replay.Events)
    if ((e.Kind == TReplayEventKind::Options && e.Value == 1) || e.Kind == TReplayEventKind::Geometry) {
      // One such event is enough; the break keeps the sentence from being repeated for each
      // further one.
      problems.push_back("the options were changed during the game");
      break;
    }
  return problems;
}

int64_t ReplayGameMs(const TReplay& replay) {
  // Lag units are added up in 64 bits and converted to milliseconds once, at the end.
  int64_t units = 0;
  for (const TReplayEvent& e : replay.Events)
    if (e.Kind == TReplayEventKind::Tick) units += e.Value;
  return units * TFrameTimer::LagUnitMs;
}
