// Test doubles and the TTestGame harness.
#include <sys/resource.h>

#include <csignal>
#include "support/support.h"

#include <cstdlib>
#include <filesystem>

int TRecordingSound::CreateBuffer(const std::string& wave, std::string& error) {
  if (RefuseBuffers) {
    error = "refused";
    return 0;
  }
  Buffers.push_back({wave, true});
  // The handle is the buffer's position counted from 1, so the first buffer gets 1 and 0 is left
  // to mean refusal.
  return static_cast<int>(Buffers.size());
}

void TRecordingSound::FreeBuffer(int handle) {
  // A freed entry stays in the list, since erasing it would shift the handles after it. Handles
  // out of range, 0 included, are ignored.
  if (handle >= 1 && handle <= static_cast<int>(Buffers.size())) Buffers[static_cast<size_t>(handle - 1)].Alive = false;
}

void TRecordingSound::Play(int handle, bool /*looping*/) { PlayedHandles.push_back(handle); }

void TRecordingSound::Stop(int handle) { StoppedHandles.push_back(handle); }

bool TScriptedDialogs::EditOptions(TConfigDialogModel& form) {
  // With no script set the answer is Cancel. The reference cast throws std::bad_cast if the form
  // is not a TConfigForm.
  ++EditOptionsCalls;
  // The game opens the dialog on its own form, which the scripts fill.
  return OnEditOptions ? OnEditOptions(dynamic_cast<TConfigForm&>(form)) : false;
}

std::string MakeTempFolder() {
  std::string templ = (std::filesystem::temp_directory_path() / "glintfall-test-XXXXXX").string();
  std::vector<char> buf(templ.begin(), templ.end());
  buf.push_back('\0');
  // mkdtemp overwrites the X's in place, hence the writable, null-terminated copy. On failure the
  // result is an empty string.
  char* p = ::mkdtemp(buf.data());
  return p ? std::string(p) + "/" : std::string();
}

TFileSizeLimit::TFileSizeLimit(unsigned long bytes) {
  rlimit limit{};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  OldLimit = limit.rlim_cur;
  // SIGXFSZ would by default end the process; ignored, it lets the oversized write return an error
  // instead.
  OldSignal = std::signal(SIGXFSZ, SIG_IGN);
  // Only the soft limit changes, so the destructor can raise it again without privileges.
  limit.rlim_cur = bytes;
  ::setrlimit(RLIMIT_FSIZE, &limit);
}

TFileSizeLimit::~TFileSizeLimit() {
  rlimit limit{};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = OldLimit;
  ::setrlimit(RLIMIT_FSIZE, &limit);
  std::signal(SIGXFSZ, OldSignal);
}

std::string MakeSkinnedFolder() {
  const std::string folder = MakeTempFolder();
  // Sounds and music are each test's choice.
  std::error_code ec;
  if (!folder.empty() && std::filesystem::exists(GameDataFolder() + "Skins"))
    std::filesystem::create_directory_symlink(GameDataFolder() + "Skins", folder + "Skins", ec);
  return folder;
}

void RemoveTree(const std::string& folder) {
  std::error_code ec;
  // remove_all deletes the Skins link itself and does not follow it into the game's own folder.
  if (!folder.empty()) std::filesystem::remove_all(folder, ec);
}

std::string GameDataFolder() {
#ifdef GLINTFALL_GAME_DIR
  return std::string(GLINTFALL_GAME_DIR) + "/";
#else
  return "";
#endif
}

TTestGame::TTestGame(const std::string& folder, uint32_t seed) : Folder(folder) {
  if (Folder.empty()) {
    Folder = MakeSkinnedFolder();
    OwnsFolder = true;
  }
  Game = std::make_unique<TGame>(TPlatform{Display, RecordedDialogs, Sound, Input, Clock, Folder});
  Recorder.Attach(*Game);
  Seed = seed;
  Game->Random.Seed(seed);
}

TTestGame::~TTestGame() {
  // The game goes first, while its folder and the doubles it was built on still exist.
  Game.reset();
  if (OwnsFolder) RemoveTree(Folder);
}

void TTestGame::Start() {
  Game->FormCreate();
  Game->ShowForm();
  // Start-up seeds from the clock; tests want their own seed from here on.
  Game->Random.Seed(Seed);
}

void TTestGame::Tick(int lagCount, int times) {
  for (int i = 0; i < times; ++i) {
    // One lag unit is 5 ms: Tick(4, 3) moves the clock 20 ms before each tick, 60 ms in all.
    Clock.Now += static_cast<uint64_t>(lagCount) * 5;
    Game->DXTimerTimer(lagCount, Input.States);
  }
}

std::vector<std::string> TTestGame::PlayedNames() const {
  std::vector<std::string> names;
  for (int h : Sound.PlayedHandles) {
    // A handle that no list item holds now stays "?", so the result keeps one entry per play.
    std::string name = "?";
    for (TWaveList* list : {&Game->DXWaveList, &Game->LoopList})
      for (int i = 0; i < list->Count(); ++i)
        if ((*list)[i].Buffer == h) name = (*list)[i].Name;
    names.push_back(name);
  }
  return names;
}
