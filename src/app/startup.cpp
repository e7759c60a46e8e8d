// Start-up, display initialisation, display switches and shutdown of the game form.
#include <algorithm>
#include <exception>

#include "app/game.h"
#include "config/window_choice.h"
#include "app/game_error.h"
#include "config/game_options.h"
#include "platform/files.h"
#include "playfield/block_sprite.h"
#include "playfield/game_contents.h"
#include "scores/score_file.h"

TGame::TGame(TPlatform platform) : Platform(platform), DXSpriteEngine(nullptr) {
  // The game's references to its pieces die with the pieces, whoever frees them.
  DXSpriteEngine.OnFree = [this](TSprite* s) {
    if (s == CurrentPiece) CurrentPiece = nullptr;
    if (s == PreviewPiece) PreviewPiece = nullptr;
    if (s == Playfield) Playfield = nullptr;
  };
  DXWaveList.SetOutput(&Platform.Sound);
  LoopList.SetOutput(&Platform.Sound);
}

TGame::~TGame() {
  // The engine outlives the piece references it would clear; nothing needs telling at shutdown.
  DXSpriteEngine.OnFree = nullptr;
  DXWaveList.Clear();
  LoopList.Clear();
}

std::string TGame::UserFolder() const { return Platform.UserFolder.empty() ? AppFolder : Platform.UserFolder; }
std::string TGame::ConfigFileName() const { return UserFolder() + "glintfall.ini"; }
std::string TGame::ScoreFileName() const { return UserFolder() + "scores.dat"; }

void TGame::ShowError(const std::string& text) { Platform.Dialogs.ShowMessage(text); }

void TGame::SetTimerEnabled(bool on) { DXTimer.SetEnabled(on, Platform.Clock.NowMs()); }

TPictureItem& TGame::Image(const std::string& name) {
  TPictureItem* p = ImageList.Find(name);
  return p ? *p : EmptyImage;
}

TPictureItem& TGame::SystemImage(const std::string& name) {
  TPictureItem* p = SystemImageList.Find(name);
  return p ? *p : EmptyImage;
}

void TGame::FormCreate() {
  AppFolder = Platform.AppFolder;
  if (!AppFolder.empty() && AppFolder.back() != '/') AppFolder += '/';
  SetTimerEnabled(false);
  PendingRank = -1;
  HighlightRank = -1;
  Pause();
  LoadBuiltinImages();
  LoadControls();
  // An error in one of the loading steps ends start-up there, as the error box reports; the game still runs.
  try {
    if (const std::string problem = LoadOptions(ConfiguredOptions, ConfigFileName(), Random); !problem.empty())
      ShowError(problem);
    if (const std::optional<bool> chosen = ReadWindowChoice(ConfigFileName())) ConfiguredOptions.FullScreen = *chosen;
    if (Platform.FullScreen) ConfiguredOptions.FullScreen = *Platform.FullScreen;
    Platform.Display.SetVSync(ConfiguredOptions.VSync);
    for (TImageList* list : {&ImageList, &SystemImageList})
      for (int i = 0; i < list->Count(); ++i) {
        (*list)[i].SystemMemory = ConfiguredOptions.SystemMemory;
        (*list)[i].Restore();
      }
    // A kill between writing a file's new copy and putting it in place leaves the copy behind; this
    // program's own that are older than this run go (a copy of the program saving now keeps its own).
    if (!KeepUserFiles) {
      RemoveStaleTemporaryFiles(UserFolder(), {"glintfall.ini", "scores.dat"}, ProgramStartTime());
      RemoveStaleTemporaryFiles(UserFolder() + "replays/", {"*.gfreplay"}, ProgramStartTime());
    }
    HighScores.clear();
    LoadHighScores();
    Random.Seed(Platform.Clock.Seed());
    // Music has a generator of its own: which tracks a folder holds must never change a game's course.
    MusicRandom.Seed(Platform.Clock.Seed() ^ 0x9e3779b9u);
    LoadSkin(ConfiguredOptions.Skin);
    LoadSoundSet(ConfiguredOptions.SoundSet);
    FindMusicLoops();
    MusicLoop = MusicRandom.RandomInt(LoopList.Count());
    if (ConfiguredOptions.FullScreen) SwitchToFullScreen();
  } catch (const std::exception& e) {
    ShowError(e.what());
  }
  GameState = TGameState::Idle;
}

void TGame::ShowForm() {
  if (DisplayReady) return;
  if (Platform.Display.Initialize(false)) DXDrawInitialize();
}

void TGame::DXDrawInitialize() {
  DXSpriteEngine.SetSurface(&Platform.Display.Surface());
  if (!Playfield) {
    Playfield = DXSpriteEngine.Add<TGameContents>(0, *this, WellRect);
    Playfield->KeyColor = TransparentColor;
  }
  Playfield->CreateSurface();
  Backdrop = TSurface(SurfaceWidth, SurfaceHeight);
  DisplayReady = true;
  SetTimerEnabled(true);
  DXTimer.Interval = 5;
  Resume();
}

namespace {
// What both switches do before the display goes down.
void ReleaseSurfaces(TGame& g) {
  g.GameBackdropBuilt = false;
  g.IdleBackdropBuilt = false;
  g.Pause();
  if (g.Playfield) g.Playfield->FreeSurface();
  g.Backdrop = TSurface();
  g.DisplayReady = false;
  g.Platform.Display.Finalize();
}
} // namespace

void TGame::SwitchToFullScreen() {
  ReleaseSurfaces(*this);
  if (Platform.Display.Initialize(true)) DXDrawInitialize();
  Resume();
}

void TGame::SwitchToWindow() {
  ReleaseSurfaces(*this);
  if (Platform.Display.Initialize(false)) DXDrawInitialize();
  Resume();
}

void TGame::LoadHighScores() {
  TScoreFile file(ScoreFileName());
  std::string problem;
  if (!file.LoadScores(HighScores, problem)) HighScores.clear();
  ScoreFileUnread = !problem.empty();
  if (ScoreFileUnread) ShowError(problem + ". The table starts empty and the file is kept as it is.");
}

bool TGame::SaveHighScores() {
  if (KeepUserFiles) return true;
  TScoreFile file(ScoreFileName());
  std::string error;
  // The file leaves the extra row out; the table on the screen keeps it.
  TScoreList table = HighScores;
  const bool merge = ScoreFileUnread;
  const bool saved = merge ? file.MergeAndSaveScores(table, error) : file.SaveScores(table, error);
  if (saved) {
    // The file's entries (another copy's too) are now in the table as well; the highlight follows its
    // entry to its new rank.
    if (!table.empty()) {
      const bool highlighted = HighlightRank >= 0 && HighlightRank < static_cast<int>(HighScores.size());
      const TScore shown = highlighted ? HighScores[static_cast<size_t>(HighlightRank)] : TScore();
      if (!HighScores.empty() && HighScores.back().IsLastScore) table.push_back(HighScores.back());
      HighScores = std::move(table);
      if (highlighted) {
        const auto at = std::find(HighScores.begin(), HighScores.end(), shown);
        HighlightRank = at == HighScores.end() ? -1 : static_cast<int>(at - HighScores.begin());
      }
    }
    ScoreFileUnread = false;
    ScoreSaveFailureTold = false;
    return true;
  }
  // The table is written after every name entry: one box says it failed, not one per entry.
  if (!ScoreSaveFailureTold) ShowError(error);
  ScoreSaveFailureTold = true;
  return false;
}

void TGame::Shutdown() {
  if (WantClose) return;
  SetTimerEnabled(false);
  Platform.Display.Hide();
  SaveHighScores();
  HighScores.clear();
  WantClose = true;
  Platform.Display.Close();
}
