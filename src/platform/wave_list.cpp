// Entries, file loading and playback of a TWaveList.
#include "platform/wave_list.h"

#include <strings.h>

#include "platform/files.h"

bool LooksLikeWave(const std::string& data) {
  return data.size() >= 12 && data.compare(0, 4, "RIFF") == 0 && data.compare(8, 4, "WAVE") == 0;
}

TWaveList::~TWaveList() { Clear(); }

TWaveItem& TWaveList::Add(const std::string& name, bool looping) {
  Items.push_back(std::make_unique<TWaveItem>());
  Items.back()->Name = name;
  Items.back()->Looping = looping;
  return *Items.back();
}

TWaveItem* TWaveList::Find(const std::string& name) {
  for (auto& it : Items)
    if (::strcasecmp(it->Name.c_str(), name.c_str()) == 0) return it.get();
  return nullptr;
}

void TWaveList::Clear() {
  for (auto& it : Items)
    if (it->Buffer && Output) Output->FreeBuffer(it->Buffer);
  Items.clear();
}

bool TWaveList::LoadFromFile(TWaveItem& item, const std::string& path, std::string& error) {
  std::string data;
  if (!ReadWholeFile(path, data)) {
    error = "Cannot open file \"" + path + "\"";
    return false;
  }
  if (!LooksLikeWave(data)) {
    error = "\"" + path + "\" is not a WAVE file";
    return false;
  }
  item.Wave = std::move(data);
  return true;
}

bool TWaveList::Restore(TWaveItem& item, std::string& error) {
  if (!Output) return true;
  if (item.Buffer) Output->FreeBuffer(item.Buffer);
  item.Buffer = 0;
  if (item.Wave.empty()) return true;
  item.Buffer = Output->CreateBuffer(item.Wave, error);
  return item.Buffer != 0;
}

void TWaveList::Play(TWaveItem& item) {
  if (Output && item.Buffer) Output->Play(item.Buffer, item.Looping);
}

void TWaveList::Stop(TWaveItem& item) {
  if (Output && item.Buffer) Output->Stop(item.Buffer);
}
