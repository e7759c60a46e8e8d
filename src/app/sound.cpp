// Sound effects by name from the chosen sound set, and the looping music tracks of the Music folder.
#include "app/game.h"
#include "app/game_error.h"
#include "platform/builtin_data.h"
#include "platform/files.h"

namespace {
// The effects in their fixed order.
constexpr const char* EffectNames[] = {"newcolor", "blockdownhit", "markline", "blast",    "go",       "gameover",
                                       "speedup",  "speeddown",    "dig",      "bomb",     "surprise", "addsave"};
} // namespace

// Fills the effect list with the recordings carried by the program; a sound set replaces them later.
static void LoadBuiltinEffects(TWaveList& list) {
  for (const char* name : EffectNames) {
    TWaveItem& item = list.Add(name);
    if (const TBuiltinFile* f = FindBuiltinSound(name))
      item.Wave.assign(reinterpret_cast<const char*>(f->Data), f->Size);
    std::string ignored;
    list.Restore(item, ignored);
  }
}

void TGame::LoadSoundSet(const std::string& setName) {
  // Where frames are not composed nothing is heard either: the set loaded whole is not read again.
  if (!ComposeFrames && !SoundSetInMemory.empty() && setName == SoundSetInMemory) return;
  SoundSetInMemory.clear();
  if (DXWaveList.Count() == 0) LoadBuiltinEffects(DXWaveList);
  auto fileOf = [&](const TWaveItem& item) { return AppFolder + "Sounds/" + setName + "/" + item.Name + ".wav"; };
  for (int i = 0; i < DXWaveList.Count(); ++i) {
    std::string error;
    if (!DXWaveList.LoadFromFile(DXWaveList[i], fileOf(DXWaveList[i]), error)) throw EGameError(error);
  }
  // Every entry gets its buffer; then the first one the sound output could not play is reported.
  std::string failure;
  for (int i = 0; i < DXWaveList.Count(); ++i) {
    std::string error;
    if (!DXWaveList.Restore(DXWaveList[i], error) && failure.empty())
      failure = "Cannot play the sound \"" + ResolvePath(fileOf(DXWaveList[i])) + "\": " + error;
  }
  if (!failure.empty()) throw EGameError(failure);
  SoundSetInMemory = setName;
}

void TGame::PlaySound(const std::string& name) {
  if (!ConfiguredOptions.SoundOn) return;
  if (TWaveItem* item = DXWaveList.Find(name)) DXWaveList.Play(*item);
}

void TGame::FindMusicLoops() {
  LoopList.Clear();
  const std::string folder = AppFolder + "Music/";
  for (const TFolderEntry& e : ListFolder(folder, "loop*.wav")) {
    if (e.IsFolder) continue;
    TWaveItem& item = LoopList.Add("loop" + std::to_string(LoopList.Count()), true);
    std::string error;
    // A track that cannot be read stays in the list silent, so the numbering keeps the listing order.
    if (LoopList.LoadFromFile(item, folder + e.Name, error)) LoopList.Restore(item, error);
  }
}

void TGame::StartMusic() {
  if (MusicLoop < LoopList.Count() && ConfiguredOptions.MusicOn) {
    MusicPlaying = true;
    if (TWaveItem* item = LoopList.Find("loop" + std::to_string(MusicLoop))) LoopList.Play(*item);
  }
}

void TGame::StopMusic() {
  MusicPlaying = false;
  if (TWaveItem* item = LoopList.Find("loop" + std::to_string(MusicLoop))) LoopList.Stop(*item);
}

void TGame::ChangeMusic() {
  StopMusic();
  MusicLoop = MusicRandom.RandomInt(LoopList.Count());
  StartMusic();
}
