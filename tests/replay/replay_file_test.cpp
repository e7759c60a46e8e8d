// The replay file: what a recorded game writes reads back the same, and damaged or foreign files are
// refused with a message saying where, never half-read.
#include <gtest/gtest.h>

#include <malloc.h>

#include "platform/frame_timer.h"
#include "replay/replay.h"
#include "support/headless_driver.h"

#if defined(__SANITIZE_ADDRESS__)
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

// One real game, recorded by the program's recorder through the headless driver.
const TReplay& RecordedGame() {
  static const TReplay replay = [] {
    TTestGame t("", 777);
    t.Start();
    ConfigureStyle(*t.Game, {false, true, 2, 20, 1});
    TDriverSettings settings;
    settings.Seed = 3;
    settings.Skill = 0.7;
    settings.SaveAtHeight = 12;
    settings.ComposeFrames = false;
    THeadlessDriver driver(t, settings);
    const TGameResult result = driver.PlayGame();
    EXPECT_TRUE(result.Finished);
    EXPECT_EQ(driver.Games.size(), 1u);
    return driver.Games.empty() ? TReplay() : driver.Games.front();
  }();
  return replay;
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// The whole line that starts with prefix, replaced.
std::string ReplaceLine(std::string text, const std::string& prefix, const std::string& line) {
  const size_t at = text.find("\n" + prefix);
  EXPECT_NE(at, std::string::npos) << prefix;
  if (at == std::string::npos) return text;
  const size_t end = text.find('\n', at + 1);
  return text.replace(at + 1, end - at - 1, line);
}

TEST(ReplayFile, WrittenReplayReadsBackUnchanged) {
  const TReplay& r = RecordedGame();
  ASSERT_GT(r.Events.size(), 100u);
  const std::string text = FormatReplay(r);
  TReplay back;
  std::string error;
  ASSERT_TRUE(ParseReplay(text, back, error)) << error;
  EXPECT_EQ(back.Result, r.Result);
  EXPECT_EQ(back.Options, r.Options);
  EXPECT_EQ(back.Geometry, r.Geometry);
  EXPECT_EQ(back.RandomState, r.RandomState);
  EXPECT_EQ(back.Events.size(), r.Events.size());
  EXPECT_EQ(FormatReplay(back), text);
  // The header is for people: it opens with the format and says what the game was.
  EXPECT_EQ(text.rfind("glintfall-replay 2\n", 0), 0u);
  EXPECT_EQ(back.Version, 2);
  EXPECT_NE(text.find("\nscore " + std::to_string(r.Result.Score) + "\n"), std::string::npos);
  EXPECT_NE(text.find("\ndifficulty medium\n"), std::string::npos);
}

TEST(ReplayFile, EveryEventKindAndOddTextsSurviveTheRoundTrip) {
  TReplay r = RecordedGame();
  r.Options.Skin = "My Skin 100%";
  r.Options.SoundSet = "";
  r.Carried.Bonuses = {{"QIX bonus", 3500, 2}};
  r.Carried.PendingScores = {{9, 23, 75}};
  TReplayEvent e;
  e.Kind = TReplayEventKind::Options;
  e.Value = 1;
  e.Choices = {false, true, 8, 10, "hard", "High Contrast"};
  r.Events.push_back(e);
  e = {};
  e.Kind = TReplayEventKind::Geometry;
  e.Geometry.Well = {-5, 8, 195, 488};
  r.Events.push_back(e);
  for (TReplayEventKind k : {TReplayEventKind::Confirm, TReplayEventKind::Message, TReplayEventKind::Deactivate}) {
    e = {};
    e.Kind = k;
    e.Value = k == TReplayEventKind::Confirm;
    r.Events.push_back(e);
  }
  e = {};
  e.Value = 7;
  e.States = {true, false, true, true};
  r.Events.push_back(e);
  TReplay back;
  std::string error;
  ASSERT_TRUE(ParseReplay(FormatReplay(r), back, error)) << error;
  EXPECT_EQ(back.Options.Skin, "My Skin 100%");
  EXPECT_EQ(back.Options.SoundSet, "");
  ASSERT_EQ(back.Carried.Bonuses.size(), 1u);
  EXPECT_EQ(back.Carried.Bonuses[0].Name, "QIX bonus");
  EXPECT_EQ(back.Carried.Bonuses[0].Count, 2);
  ASSERT_EQ(back.Carried.PendingScores.size(), 1u);
  EXPECT_EQ(back.Carried.PendingScores[0].Row, 23);
  const size_t n = back.Events.size();
  ASSERT_EQ(n, r.Events.size());
  EXPECT_EQ(back.Events[n - 6].Choices, r.Events[n - 6].Choices);
  EXPECT_EQ(back.Events[n - 5].Geometry, r.Events[n - 5].Geometry);
  EXPECT_EQ(back.Events[n - 4].Value, 1);
  EXPECT_EQ(back.Events[n - 2].Kind, TReplayEventKind::Deactivate);
  const TInputStates& s = back.Events[n - 1].States;
  EXPECT_TRUE(s.Up && !s.Down && s.Left && s.Right);
  EXPECT_EQ(back.Events[n - 1].Value, 7);
}

// A file of format version 1 drew through libstdc++'s distributions: read (and written back as version 1)
// where the build has them, refused by name elsewhere.
TEST(ReplayFile, VersionOneIsReadOnlyWhereItsDrawsCanBeMade) {
  const std::string text = Replace(FormatReplay(RecordedGame()), "glintfall-replay 2\n", "glintfall-replay 1\n");
  TReplay r;
  std::string error;
#if defined(__GLIBCXX__)
  ASSERT_TRUE(ParseReplay(text, r, error)) << error;
  EXPECT_EQ(r.Version, 1);
  EXPECT_EQ(DrawRuleOf(r.Version), TDrawRule::Library1);
  EXPECT_EQ(FormatReplay(r), text);
#else
  EXPECT_FALSE(ParseReplay(text, r, error));
  EXPECT_NE(error.find("format version 1"), std::string::npos) << error;
  EXPECT_NE(error.find("libstdc++"), std::string::npos) << error;
#endif
  EXPECT_EQ(DrawRuleOf(2), TDrawRule::Exact);
}

TEST(ReplayFile, DamagedAndForeignFilesAreRefused) {
  const std::string good = FormatReplay(RecordedGame());
  const size_t randomAt = good.find("\nrandom ") + 8;
  const std::string random = good.substr(randomAt, good.find('\n', randomAt) - randomAt);
  const std::string lastWordGone = random.substr(0, random.rfind(' '));
  struct TCase {
    const char* Name;
    std::string Text;
  };
  const TCase cases[] = {
      {"empty", ""},
      {"foreign text", "[Skin]\nGameZoneBox=1,2,3,4\n"},
      {"a later format", Replace(good, "glintfall-replay 2", "glintfall-replay 3")},
      {"format 0", Replace(good, "glintfall-replay 2", "glintfall-replay 0")},
      {"format spelled another way", Replace(good, "glintfall-replay 2", "glintfall-replay 02")},
      {"cut short", good.substr(0, good.size() / 2)},
      {"no end line", Replace(good, "\nend\n", "\n")},
      {"text after the end", good + "3\n"},
      {"header line missing", Replace(good, "\nscore ", "\nscored ")},
      {"header line twice", Replace(good, "\nrows ", "\nrows 1\nrows ")},
      {"option missing", Replace(good, "\noption.GroupSize ", "\nGroupSize ")},
      {"group size out of range", Replace(good, "\noption.GroupSize 8\n", "\noption.GroupSize 0\n")},
      {"saves beyond the save row", ReplaceLine(good, "option.MaxSaves ", "option.MaxSaves 11")},
      {"no shape can be dealt", ReplaceLine(good, "option.ShapeWeights ", "option.ShapeWeights 0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0")},
      {"a shape weight missing", ReplaceLine(good, "option.ShapeWeights ", "option.ShapeWeights 1,1,1")},
      {"random word too wide", ReplaceLine(good, "random ", "random 4294967296 " + lastWordGone.substr(lastWordGone.find(' ') + 1) + " 1")},
      {"random state short", ReplaceLine(good, "random ", "random " + lastWordGone)},
      {"well turned inside out", Replace(good, "\nwell 100 0 300 480\n", "\nwell 300 0 100 480\n")},
      {"well far off", Replace(good, "\nwell 100 0 300 480\n", "\nwell 100 0 300 48000000\n")},
      {"zero lag", Replace(good, "\nevents\n", "\nevents\n0\n")},
      {"unknown state flag", Replace(good, "\nevents\n", "\nevents\n3X\n")},
      {"flags out of order", Replace(good, "\nevents\n", "\nevents\n3RU\n")},
      {"key code too big", Replace(good, "\nevents\n", "\nevents\nk70000\n")},
      {"box answer not 0 or 1", Replace(good, "\nevents\n", "\nevents\nc2\n")},
      {"broken escape", Replace(good, "\nevents\n", "\nevents\no1 1 0 0 0 Easy %4\n")},
      {"no events", good.substr(0, good.find("\nevents\n") + 8) + "end\n"},
      {"game starts with a box answer", Replace(good, "\nevents\n", "\nevents\nc1\n")},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TReplay r;
    r.Result.Score = -12345;
    std::string error;
    EXPECT_FALSE(ParseReplay(c.Text, r, error));
    EXPECT_FALSE(error.empty());
    // A refused file leaves the record as it was.
    EXPECT_EQ(r.Result.Score, -12345);
  }
  // And the untouched text still reads, so each case above failed for its own damage.
  TReplay r;
  std::string error;
  EXPECT_TRUE(ParseReplay(good, r, error)) << error;
}

// A tick's lag is whatever the frame timer gave: after the program stood still for minutes (stopped from
// the terminal, say) it is a large one, and the game that went on from it must still read back.
TEST(ReplayFile, EveryLagTheFrameTimerGivesReadsBack) {
  const uint64_t minute = 60 * 1000;
  for (const uint64_t stalledMs : {uint64_t{5}, 10 * minute, 24 * 60 * minute}) {
    SCOPED_TRACE(stalledMs);
    TFrameTimer timer;
    timer.SetEnabled(true, 1000);
    const int lag = timer.Poll(1000 + stalledMs);
    ASSERT_GE(lag, 1);
    TReplay r = RecordedGame();
    TReplayEvent tick;
    tick.Value = lag;
    tick.States.Down = true;
    const TReplayEvents recorded = r.Events;
    r.Events.clear();
    for (size_t i = 0; i < recorded.size(); ++i) {
      if (i == 1) r.Events.push_back(tick);
      r.Events.push_back(recorded[i]);
    }
    TReplay back;
    std::string error;
    ASSERT_TRUE(ParseReplay(FormatReplay(r), back, error)) << error;
    ASSERT_EQ(back.Events.size(), r.Events.size());
    EXPECT_EQ(back.Events[1].Value, lag);
    EXPECT_TRUE(back.Events[1].States.Down);
  }
}

TEST(ReplayFile, MessageNamesTheLineThatIsWrong) {
  std::string text = FormatReplay(RecordedGame());
  const size_t events = text.find("\nevents\n");
  int line = 1;
  for (size_t i = 0; i < events + 1; ++i) line += text[i] == '\n';
  text.insert(events + 8, "4Q\n");
  TReplay r;
  std::string error;
  ASSERT_FALSE(ParseReplay(text, r, error));
  EXPECT_NE(error.find("line " + std::to_string(line + 1) + ":"), std::string::npos) << error;
  EXPECT_NE(error.find("4Q"), std::string::npos) << error;
}

// Files made to hurt the program: each is refused while it is read, with the line and what is wrong,
// before it can hang the generator, wrap the score, take a path outside the program's folders or keep a
// check busy for hours.
TEST(ReplayFile, CraftedFilesAreRefusedNamingTheLineAndTheFault) {
  const std::string good = FormatReplay(RecordedGame());
  std::string zeros;
  for (int i = 0; i < 624; ++i) zeros += "0 ";
  std::string lowBitsOnly = "2147483647 ";
  for (int i = 1; i < 624; ++i) lowBitsOnly += "0 ";
  const size_t randomAt = good.find("\nrandom ") + 8;
  const std::string random = good.substr(randomAt, good.find('\n', randomAt) - randomAt);
  const std::string positionFar = random.substr(0, random.rfind(' ')) + " 4000000000";
  const auto headerLine = [&](const std::string& line) { return Replace(good, "\nrandom ", "\n" + line + "\nrandom "); };
  std::string monthOfTicks;
  // 536 ticks of the largest lag: a little over 31 days.
  for (int i = 0; i < 536; ++i) monthOfTicks += "1000000\n";
  struct TCase {
    const char* Name;
    std::string Text;
    const char* Says;
  };
  const TCase cases[] = {
      {"generator all zeros", ReplaceLine(good, "random ", "random " + zeros + "624"), "all zeros"},
      {"generator zero but for bits it never uses", ReplaceLine(good, "random ", "random " + lowBitsOnly + "624"), "all zeros"},
      {"generator position past its state", ReplaceLine(good, "random ", "random " + positionFar), "position"},
      {"bonus worth a billion", headerLine("bonus 1000000000 1000000 X"), "bonus"},
      {"bonus counted a million times", headerLine("bonus 500 1000000 X"), "bonus"},
      {"chain beyond any well", ReplaceLine(good, "carry ", "carry 0 100000 0 0 0 0"), "carry"},
      {"chain one link longer than the well has blocks", ReplaceLine(good, "carry ", "carry 0 242 0 0 0 0"), "carry"},
      {"state timer past the game-over pause", ReplaceLine(good, "carry ", "carry 1001 0 0 0 0 0"), "carry"},
      {"blast delay below zero", ReplaceLine(good, "carry ", "carry 0 0 -1 0 0 0"), "carry"},
      {"blast delay past the game-over blast", ReplaceLine(good, "carry ", "carry 0 0 251 0 0 0"), "carry"},
      // The forged top score: one carried bonus the tally would pay 10^11 points for.
      {"forged highest score", headerLine("bonus 1000000 100000 X"), "no game leaves the bonus"},
      {"a bonus only a game pays", headerLine("bonus 500000 1 msg_incredible"), "no game leaves the bonus"},
      {"an idle bonus at another value", headerLine("bonus 7001 1 OOOO%20bonus"), "worth 7001"},
      {"an idle bonus counted more often than the well has cells", headerLine("bonus 3500 241 QIX%20bonus"),
       "more than 240 times"},
      {"an idle bonus carried twice", headerLine("bonus 3500 1 QIX%20bonus\nbonus 3500 1 QIX%20bonus"), "twice"},
      {"skin climbing out", ReplaceLine(good, "option.Skin ", "option.Skin ../../.."), "not a folder name"},
      {"skin of the folder above", ReplaceLine(good, "option.Skin ", "option.Skin .."), "not a folder name"},
      {"skin cut by a NUL", ReplaceLine(good, "option.Skin ", "option.Skin Default%00/../../x"), "not a folder name"},
      {"sound set climbing out", ReplaceLine(good, "option.SoundSet ", "option.SoundSet ../../tmp"), "not a folder name"},
      {"dialog bringing a path as skin", Replace(good, "\nend\n", "\no1 1 0 0 0 Easy ../../../etc\nend\n"), "not a folder name"},
      {"a month and more of ticks", Replace(good, "\nend\n", "\n" + monthOfTicks + "end\n"), "31 days"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TReplay r;
    std::string error;
    EXPECT_FALSE(ParseReplay(c.Text, r, error));
    EXPECT_NE(error.find("line "), std::string::npos) << error;
    EXPECT_NE(error.find(c.Says), std::string::npos) << error;
  }
  TReplay r;
  std::string error;
  EXPECT_TRUE(ParseReplay(good, r, error)) << error;
  // The most the idle screen can leave is still read.
  const std::string most = ReplaceLine(headerLine("bonus 7000 240 OOOO%20bonus\nbonus 3500 240 QIX%20bonus\n"
                                                  "bonus 10000 240 ARKANOID%20bonus"),
                                       "carry ", "carry -1000000 241 250 1 0 1");
  ASSERT_TRUE(ParseReplay(most, r, error)) << error;
  EXPECT_EQ(r.Carried.Bonuses.size(), 3u);
  EXPECT_EQ(r.Carried.ChainLevel, 241);
}

// Heap bytes in use, from the sanitizer's allocator when it is there.
size_t HeapInUse() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks;
#endif
}

// Twenty million ticks fit in a file under the size limit: held as they are read, they must cost a few
// bytes each, not the size of a full event (which took 5 GB).
TEST(ReplayFile, EventsCostAFewBytesEach) {
  std::string text = FormatReplay(RecordedGame());
  const size_t ticks = 1000000;
  std::string many;
  many.reserve(ticks * 2);
  for (size_t i = 0; i < ticks; ++i) many += "1\n";
  text.insert(text.rfind("end\n"), many);
  const size_t before = HeapInUse();
  TReplay r;
  std::string error;
  ASSERT_TRUE(ParseReplay(text, r, error)) << error;
  const size_t used = HeapInUse() - before;
  EXPECT_GT(r.Events.size(), ticks);
  EXPECT_LT(used, ticks * 6) << used / ticks << " bytes an event";
  // Read back from the compact form, each tick is still what the file said.
  EXPECT_EQ(r.Events[r.Events.size() - 1].Value, 1);
  EXPECT_EQ(r.Events[r.Events.size() - 1].Kind, TReplayEventKind::Tick);
}

// Events that do not fit the packed form (a dialog's choices, a geometry, a value beyond its bits) are
// kept whole, and an event read back stays as it was while later ones are looked at.
TEST(ReplayFile, PackedEventsReadBackAsTheyWere) {
  TReplayEvents events;
  TReplayEvent big;
  big.Value = 1 << 30;
  big.States = {true, true, false, true};
  TReplayEvent box;
  box.Kind = TReplayEventKind::Options;
  box.Value = 1;
  box.Choices = {false, true, 3, 4, "Hard", "High Contrast"};
  TReplayEvent key;
  key.Kind = TReplayEventKind::KeyUp;
  key.Value = 65535;
  key.States.Left = true;
  TReplayEvent negative;
  negative.Kind = TReplayEventKind::Confirm;
  negative.Value = -3;
  for (const TReplayEvent& e : {big, box, key, negative}) events.push_back(e);
  const TReplayEvent& first = events[0];
  for (size_t i = 0; i < 3 * TReplayEvents::RecentEvents / 4; ++i) (void)events[i % 4];
  EXPECT_EQ(first.Value, 1 << 30);
  EXPECT_TRUE(first.States.Up && first.States.Down && !first.States.Left && first.States.Right);
  EXPECT_EQ(events[1].Choices, box.Choices);
  EXPECT_EQ(events[2].Value, 65535);
  EXPECT_TRUE(events[2].States.Left);
  EXPECT_EQ(events[3].Value, -3);
  EXPECT_EQ(events.WholeCount(), 3u);
  events.set(2, negative);
  EXPECT_EQ(events[2].Value, -3);
}

} // namespace
