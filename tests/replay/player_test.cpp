// Replaying recorded games: a game recorded by the program's recorder plays back headless to the same
// figures, in a folder of other skins and music too; a changed input or figure is told; the verify entry
// point's exit statuses.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "config/config_form.h"
#include "platform/files.h"
#include "replay/player.h"
#include "session/replay_player.h"
#include "support/headless_driver.h"

// Failures show the figures, not bytes.
void PrintTo(const TReplayResult& r, std::ostream* os) {
  *os << "score " << r.Score << " rows " << r.Rows << " colors " << r.Colors << "%";
}

namespace {

struct TRecorded {
  TGameResult Result;
  TReplay Replay;
  int MusicLoops = 0;  // in the folder the game was played in
};

// Plays one game with the headless driver in folder (a fresh one when empty) and returns its recording.
TRecorded Record(const TPlayStyle& style, uint32_t seed, int saveAt, const std::string& folder = "",
                 const std::string& skin = "") {
  TTestGame t(folder, seed * 7919);
  t.Start();
  ConfigureStyle(*t.Game, style);
  if (!skin.empty()) {
    t.Game->ConfiguredOptions.Skin = skin;
    t.Game->LoadSkin(skin);
  }
  TDriverSettings settings;
  settings.Seed = seed;
  settings.Skill = 0.95;
  settings.SaveAtHeight = saveAt;
  settings.ComposeFrames = false;
  THeadlessDriver driver(t, settings);
  TRecorded r;
  r.MusicLoops = t.Game->LoopList.Count();
  r.Result = driver.PlayGame();
  EXPECT_TRUE(r.Result.Finished);
  EXPECT_EQ(driver.Games.size(), 1u);
  if (!driver.Games.empty()) r.Replay = driver.Games.front();
  return r;
}

TEST(ReplayPlayer, RecordedGamesReplayToTheirFigures) {
  struct TCase {
    const char* Name;
    TPlayStyle Style;
    uint32_t Seed;
    int SaveAt;
  };
  const TCase cases[] = {
      {"easy, specials, saves spent", {false, true, 1, 20, 2}, 23, 12},
      {"hard with prefill", {false, true, 3, 30, 4}, 5, 0},
      {"classic style", {true, false, 0, 0, 2}, 7, 0},
  };
  const std::string empty = MakeTempFolder();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TRecorded rec = Record(c.Style, c.Seed, c.SaveAt);
    EXPECT_EQ(rec.Replay.Result.Score, rec.Result.Score);
    EXPECT_EQ(rec.Replay.Result.Rows, rec.Result.Lines);
    EXPECT_GT(rec.Result.Score, 0);
    TReplayResult played;
    std::string error;
    EXPECT_TRUE(PlayReplayHeadless(rec.Replay, empty, played, error)) << error;
    EXPECT_EQ(played, rec.Replay.Result);
  }
  RemoveTree(empty);
}

// The recording's folder has music loops (whose choice draws random numbers) and a skin of other
// rectangles; the folder it is checked in has neither.
TEST(ReplayPlayer, AgreesInAFolderWhoseSkinsAndMusicDiffer) {
  const std::string data = GameDataFolder();
  if (!FolderExists(data + "Music") || !FolderExists(data + "Skins/HighContrast"))
    GTEST_SKIP() << "the built game folder has no music or no second skin";
  const std::string rich = MakeTempFolder();
  std::error_code ec;
  std::filesystem::create_directory_symlink(data + "Skins", rich + "Skins", ec);
  std::filesystem::create_directory_symlink(data + "Music", rich + "Music", ec);
  std::filesystem::create_directory_symlink(data + "Sounds", rich + "Sounds", ec);
  const std::string bare = MakeTempFolder();
  const TRecorded rec = Record({false, false, 1, 0, 0}, 101, 0, rich, "HighContrast");
  // The game stepped up its speed, so the music changed during it, among several loops.
  ASSERT_GE(rec.Result.Lines, 10);
  ASSERT_GT(rec.MusicLoops, 1);
  EXPECT_EQ(rec.Replay.Geometry.Well.Top, 8);
  TReplayResult played;
  std::string error;
  EXPECT_TRUE(PlayReplayHeadless(rec.Replay, bare, played, error)) << error;
  EXPECT_EQ(played, rec.Replay.Result);
  RemoveTree(rich);
  RemoveTree(bare);
}

TEST(ReplayPlayer, AChangedInputEndsElsewhere) {
  TRecorded rec = Record({false, true, 2, 20, 1}, 11, 0);
  TReplayEvents& events = rec.Replay.Events;
  for (size_t i = 0; i < events.size(); ++i)
    if (events[i].Kind == TReplayEventKind::Tick && events[i].States.Left) {
      TReplayEvent e = events[i];
      e.States.Left = false;
      e.States.Right = true;
      events.set(i, e);
      break;
    }
  TReplayResult played;
  std::string error;
  PlayReplayHeadless(rec.Replay, "", played, error);
  EXPECT_NE(played, rec.Replay.Result);
}

// A game with boxes: F3 opened mid-game and confirmed with other choices, the abort question answered
// No; then F4 and Yes ends it. Both boxes ran ticks while they were open.
TEST(ReplayPlayer, BoxesAnsweredDuringTheGameReplay) {
  TTestGame t("", 4242);
  t.Start();
  ConfigureStyle(*t.Game, {false, true, 2, 20, 1});
  TGame& g = *t.Game;
  int boxTicks = 0;
  t.Dialogs.OnEditOptions = [&](TConfigForm& form) {
    for (int i = 0; i < 7; ++i, ++boxTicks) t.Recorder.Tick(3, t.Input.States);
    form.cmbSkin.SetText("HighContrast");
    form.trkPrefill.SetPosition(5);
    return true;
  };
  t.Dialogs.ConfirmAnswers = {false, true};
  TDriverSettings settings;
  settings.Seed = 8;
  settings.ComposeFrames = false;
  THeadlessDriver driver(t, settings);
  const std::vector<TReplay>& games = driver.Games;
  driver.QueueKeyUp(113);
  for (int i = 0; i < 600 || (g.GameState != TGameState::PieceInPlay && i < 2000); ++i) driver.Step();
  ASSERT_EQ(g.GameState, TGameState::PieceInPlay);
  const TRect wellBefore = g.WellRect;
  t.Recorder.KeyReleased(114);
  ASSERT_EQ(t.Dialogs.Questions.size(), 1u);
  EXPECT_EQ(g.ConfiguredOptions.PrefillPercent, 50);
  for (int i = 0; i < 900 || (g.GameState != TGameState::PieceInPlay && i < 2000); ++i) driver.Step();
  ASSERT_EQ(g.GameState, TGameState::PieceInPlay);
  t.Recorder.KeyReleased(115);
  for (int i = 0; i < 5000 && games.empty(); ++i) driver.Step();
  EXPECT_EQ(t.Dialogs.Questions.size(), 2u);
  ASSERT_EQ(games.size(), 1u);
  const TReplay& r = games.front();
  int answers = 0;
  bool geometry = false;
  for (const TReplayEvent& e : r.Events) {
    answers += e.Kind == TReplayEventKind::Confirm || e.Kind == TReplayEventKind::Options;
    geometry = geometry || e.Kind == TReplayEventKind::Geometry;
  }
  EXPECT_EQ(answers, 3);
  EXPECT_EQ(geometry, g.WellRect != wellBefore);
  TReplay fromFile;
  std::string error;
  ASSERT_TRUE(ParseReplay(FormatReplay(r), fromFile, error)) << error;
  const std::string bare = MakeTempFolder();
  TReplayResult played;
  EXPECT_TRUE(PlayReplayHeadless(fromFile, bare, played, error)) << error;
  EXPECT_EQ(played, r.Result);
  EXPECT_GT(r.Result.Score, 0);
  // Nothing was written where the replay ran.
  EXPECT_TRUE(std::filesystem::is_empty(bare));
  RemoveTree(bare);
}

// Escape mid-game: Cancel plays on; OK later gives the game up, and the recording of the game so far
// is kept and plays back to its figures. Ticks ran under both questions.
TEST(ReplayPlayer, AGameQuitWithEscapeIsKeptAndReplays) {
  TTestGame t("", 777);
  t.Start();
  ConfigureStyle(*t.Game, {false, true, 2, 20, 1});
  TGame& g = *t.Game;
  t.Dialogs.ConfirmAnswers = {false, true};
  t.Dialogs.OnConfirm = [&](const std::string&) {
    for (int i = 0; i < 5; ++i) t.Recorder.Tick(2, t.Input.States);
  };
  TDriverSettings settings;
  settings.Seed = 9;
  settings.ComposeFrames = false;
  THeadlessDriver driver(t, settings);
  driver.QueueKeyUp(113);
  for (int i = 0; i < 1500; ++i) driver.Step();
  ASSERT_NE(g.GameState, TGameState::Idle);
  t.Recorder.KeyTyped(27);
  ASSERT_FALSE(g.WantClose);
  ASSERT_TRUE(driver.Games.empty());
  for (int i = 0; i < 1500; ++i) driver.Step();
  ASSERT_NE(g.GameState, TGameState::Idle);
  ASSERT_GT(g.Score, 0);
  t.Recorder.KeyTyped(27);
  EXPECT_TRUE(g.WantClose);
  EXPECT_EQ(t.Dialogs.Questions, (std::vector<std::string>{"Quit Glintfall ?", "Quit Glintfall ?"}));
  ASSERT_EQ(driver.Games.size(), 1u);
  const TReplay& r = driver.Games.front();
  EXPECT_EQ(r.Result.Score, g.Score);
  TReplay fromFile;
  std::string error;
  ASSERT_TRUE(ParseReplay(FormatReplay(r), fromFile, error)) << error;
  TReplayResult played;
  EXPECT_TRUE(PlayReplayHeadless(fromFile, "", played, error)) << error;
  EXPECT_EQ(played, r.Result);
}

TEST(ReplayPlayer, VerifyExitStatusSaysAgreeDifferOrUnreadable) {
  const TRecorded rec = Record({false, false, 1, 0, 0}, 3, 0);
  const std::string folder = MakeTempFolder();
  const auto write = [&](const std::string& name, const std::string& text) {
    std::string error;
    EXPECT_TRUE(WriteFileAtomic(folder + name, text, error)) << error;
    return folder + name;
  };
  TReplay claimed = rec.Replay;
  claimed.Result.Score += 1;
  const std::string good = write("good.gfreplay", FormatReplay(rec.Replay));
  const std::string boasting = write("claimed.gfreplay", FormatReplay(claimed));
  const std::string damaged = write("damaged.gfreplay", FormatReplay(rec.Replay).substr(0, 300));
  EXPECT_EQ(VerifyReplayFile(good, folder), 0);
  EXPECT_EQ(VerifyReplayFile(boasting, folder), 1);
  EXPECT_EQ(VerifyReplayFile(damaged, folder), 2);
  EXPECT_EQ(VerifyReplayFile(folder + "missing.gfreplay", folder), 2);
  RemoveTree(folder);
}

// Bytes this process has read from files so far.
uint64_t BytesRead() {
  std::ifstream io("/proc/self/io");
  std::string key;
  uint64_t value = 0;
  while (io >> key >> value)
    if (key == "rchar:") return value;
  ADD_FAILURE() << "no rchar in /proc/self/io";
  return 0;
}

// A file far larger than any replay is refused by its size, before it costs the time and the memory of
// being read.
TEST(ReplayPlayer, VerifyRefusesAFileFarTooLargeBeforeReadingIt) {
  const std::string folder = MakeTempFolder();
  const std::string huge = folder + "huge.gfreplay";
  std::ofstream(huge).put('1');
  std::filesystem::resize_file(huge, 2 * MaxReplayBytes);  // sparse: no disk is spent
  const uint64_t before = BytesRead();
  EXPECT_EQ(VerifyReplayFile(huge, folder), 2);
  EXPECT_LT(BytesRead() - before, MaxReplayBytes / 2) << "the file was read";
  RemoveTree(folder);
}

// A device that never ends would never be read to its end.
TEST(ReplayPlayer, VerifyRefusesADeviceThatNeverEnds) {
  const std::string folder = MakeTempFolder();
  EXPECT_EQ(VerifyReplayFile("/dev/zero", folder), 2);
  RemoveTree(folder);
}

// Ticks of the largest lag at the idle screen after the game: nothing is drawn for them (each painted the
// idle screen before, about 3 ms a tick), so they cost no more than the short ticks of the game itself.
TEST(ReplayPlayer, TicksOfTheLargestLagAreCheckedQuickly) {
  const TRecorded rec = Record({false, false, 1, 0, 0}, 3, 0);
  const std::string folder = MakeTempFolder();
  TReplay stalled = rec.Replay;
  TReplayEvent tick;
  tick.Value = 1000000;
  const size_t gameEvents = stalled.Events.size();
  // The largest number of them that still reads: 31 days of game time in all.
  for (int i = 0; i < 500; ++i) stalled.Events.push_back(tick);
  TReplayResult played;
  std::string error;
  const auto timed = [&](const TReplay& r) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(PlayReplayHeadless(r, folder, played, error)) << error;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  const double game = timed(rec.Replay);
  const double withStalls = timed(stalled);
  EXPECT_EQ(played, rec.Replay.Result);
  // Per tick, the stalled ones may cost at most ten times a tick of the game.
  const double perGameTick = game / static_cast<double>(gameEvents);
  EXPECT_LT((withStalls - game) / 500, 10 * perGameTick + 0.0002)
      << "game " << game << " s for " << gameEvents << " events; 500 stalled ticks " << withStalls - game << " s";
  RemoveTree(folder);
}

// A check that runs past its time (the spare time and the game's own) is stopped and says so, wherever
// the game stands.
TEST(ReplayPlayer, ACheckPastItsTimeIsStoppedAndSaysSo) {
  const TRecorded rec = Record({false, false, 1, 0, 0}, 3, 0);
  const std::string folder = MakeTempFolder();
  TReplayResult played;
  std::string error;
  const auto noTime = -std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::hours(24));
  EXPECT_FALSE(PlayReplayHeadless(rec.Replay, folder, played, error, noTime));
  EXPECT_NE(error.find("longer than the game"), std::string::npos) << error;
  EXPECT_TRUE(PlayReplayHeadless(rec.Replay, folder, played, error)) << error;
  RemoveTree(folder);
}

// A check's time is bounded by the work of the file's events too, not only by the time its ticks claim:
// ticks of the largest lag claim hours, and give the check no more than the spare time and some
// microseconds an event; events that claim no time (keys, dialogs) give it the spare time alone.
TEST(ReplayPlayer, ACheckIsBoundedByTheWorkOfItsEventsToo) {
  using namespace std::chrono;
  const auto limit = [](TReplayEventKind kind, int32_t value, size_t count) {
    TReplay r;
    TReplayEvent e;
    e.Kind = kind;
    e.Value = value;
    r.Events.assign(count, e);
    return CheckTimeLimit(r, seconds(30));
  };
  EXPECT_EQ(limit(TReplayEventKind::Tick, 1000000, 500), seconds(30) + milliseconds(10));  // 29 days claimed
  EXPECT_EQ(limit(TReplayEventKind::Tick, 1, 1000), seconds(30) + milliseconds(20));       // 5 s claimed
  EXPECT_EQ(limit(TReplayEventKind::Tick, 1000000, 2000000), seconds(30) + seconds(40));
  EXPECT_EQ(limit(TReplayEventKind::KeyUp, 114, 1000000), seconds(30));
}

// Generators that cannot run and names that are paths never reach the game: --verify-replay says which
// line is wrong and ends at once.
TEST(ReplayPlayer, VerifyRefusesCraftedFilesWithTheirLine) {
  const TRecorded rec = Record({false, false, 1, 0, 0}, 3, 0);
  const std::string folder = MakeTempFolder();
  std::string text = FormatReplay(rec.Replay);
  const size_t at = text.find("\nrandom ") + 8;
  std::string zeros;
  for (int i = 0; i < 624; ++i) zeros += "0 ";
  text.replace(at, text.find('\n', at) - at, zeros + "624");
  std::string error;
  ASSERT_TRUE(WriteFileAtomic(folder + "zeros.gfreplay", text, error)) << error;
  testing::internal::CaptureStderr();
  EXPECT_EQ(VerifyReplayFile(folder + "zeros.gfreplay", folder), 2);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("zeros.gfreplay"), std::string::npos) << said;
  EXPECT_NE(said.find("line "), std::string::npos) << said;
  RemoveTree(folder);
}

} // namespace
