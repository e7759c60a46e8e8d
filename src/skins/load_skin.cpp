// LoadSkin: a skin's bitmaps (each missing one from the Default folder) and its skin.ini description.
#include <cstring>

#include "app/game.h"
#include "app/game_error.h"
#include "platform/files.h"
#include "platform/ini_file.h"
#include "playfield/game_contents.h"
#include "skins/skin_values.h"

namespace {

void LoadImages(TGame& g, const std::string& skin) {
  for (int i = 0; i < g.ImageList.Count(); ++i) {
    TPictureItem& item = g.ImageList[i];
    std::string path = g.AppFolder + "Skins/" + skin + "/" + item.Name + ".bmp";
    if (!FileExists(path)) path = g.AppFolder + "Skins/Default/" + item.Name + ".bmp";
    if (!FileExists(path))
      throw EGameError("Skin \"" + skin + "\": the image \"" + item.Name + ".bmp\" is missing from its folder and from \"" +
                       g.AppFolder + "Skins/Default/\".");
    std::string error;
    if (!item.Picture.LoadBMPFile(path, error))
      throw EGameError("Cannot load the image \"" + ResolvePath(path) + "\": " + error);
  }
}

[[noreturn]] void BadValue(const std::string& file, const std::string& key, const std::string& value,
                           const std::string& what) {
  // A damaged file can hold a value of megabytes; the error box quotes its start.
  const std::string shown = value.size() > 60 ? value.substr(0, 60) + "..." : value;
  throw EGameError("\"" + ResolvePath(file) + "\": the value \"" + shown + "\" of \"" + key + "\" is not " + what +
                   ".");
}

// Every box lies on the drawing surface: the well's picture is as large as its box, and text and
// panels are placed from the boxes' edges.
bool OnSurface(const TRect& r) {
  return r.Left >= 0 && r.Top >= 0 && r.Right <= SurfaceWidth && r.Bottom <= SurfaceHeight;
}

TColor ReadColor(const TIniFile& ini, const std::string& key, const std::string& def) {
  const std::string v = ini.ReadString("Skin", key, def);
  const auto c = ParseColor(v);
  if (!c) BadValue(ini.FileName(), key, v, "a colour (red,green,blue)");
  return *c;
}

// A font cell size, or nothing when the key is empty.
void ReadFontSize(const TIniFile& ini, const std::string& key, std::initializer_list<TPictureItem*> fonts,
                  bool width) {
  const std::string v = ini.ReadString("Skin", key, "");
  if (v.empty()) return;
  const auto n = ParseDecimal(v);
  // A cell wider or taller than the surface shows nothing and would overflow the text placement.
  const int most = width ? SurfaceWidth : SurfaceHeight;
  if (!n || *n <= 0 || *n > most)
    BadValue(ini.FileName(), key, v, "a whole number of pixels from 1 to " + std::to_string(most));
  for (TPictureItem* f : fonts)
    if (f) (width ? f->PatternWidth : f->PatternHeight) = *n;
}

} // namespace

void TGame::LoadSkin(const std::string& skinName) {
  LoadImages(*this, skinName);
  WellRect = {100, 0, 300, 480};
  StatusBox = {WellRect.Left, WellRect.Bottom + 10, WellRect.Right, WellRect.Bottom + 118};
  NextBlockBox = {10, 0, WellRect.Left - 10, 80};
  BlitzBonusBox = {10, NextBlockBox.Bottom + 10, WellRect.Left - 10, NextBlockBox.Bottom + 70};
  const std::string iniPath = AppFolder + "Skins/" + skinName + "/skin.ini";
  if (!FileExists(iniPath)) return;
  TIniFile ini(ResolvePath(iniPath));
  IdleBGColor = ReadColor(ini, "IdleBGColor", "0,0,0");
  if (ConfiguredOptions.AllowSkinTransparency) {
    const std::string t = ini.ReadString("Skin", "TransparentColor", "none");
    SkinTransparent = t != "none";
    if (SkinTransparent) TransparentColor = ReadColor(ini, "TransparentColor", "none");
  } else {
    SkinTransparent = false;
  }
  for (int i = 0; i < ImageList.Count(); ++i) {
    TPictureItem& item = ImageList[i];
    if (item.Name.compare(0, 2, "bl") == 0 || item.Name.compare(0, 2, "sp") == 0) {
      item.Transparent = SkinTransparent;
      item.TransparentColor = TransparentColor;
    }
  }
  const std::pair<const char*, TRect*> boxes[] = {
      {"NextBlockBox", &NextBlockBox}, {"BlitzBonusBox", &BlitzBonusBox}, {"StatusBox", &StatusBox},
      {"GameZoneBox", &WellRect}};
  for (const auto& [key, field] : boxes) {
    const std::string v = ini.ReadString("Skin", key, "");
    if (v.empty()) continue;
    const auto box = ParseBox(v);
    if (!box || !OnSurface(*box))
      BadValue(ini.FileName(), key, v,
               "a rectangle (left,top,right,bottom) with room inside, within 0,0," + std::to_string(SurfaceWidth) +
                   "," + std::to_string(SurfaceHeight));
    *field = *box;
  }
  TPictureItem* on = ImageList.Find("texton");
  TPictureItem* off = ImageList.Find("textoff");
  TPictureItem* big = ImageList.Find("textbig");
  ReadFontSize(ini, "FontCharWidth", {on, off}, true);
  ReadFontSize(ini, "FontCharHeight", {on, off}, false);
  ReadFontSize(ini, "BigFontCharWidth", {big}, true);
  ReadFontSize(ini, "BigFontCharHeight", {big}, false);
  for (int i = 0; i < ImageList.Count(); ++i) ImageList[i].Restore();
  if (DisplayReady) {
    BuildIdleBackdrop();
    if (Playfield) {
      Playfield->SetWell(WellRect);
      Playfield->KeyColor = TransparentColor;
      Playfield->Invalidate();
    }
  }
}
