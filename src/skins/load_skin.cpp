// LoadSkin: a skin's bitmaps (each missing one from the Default folder) and its skin.ini description.
#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "app/game.h"
#include "app/game_error.h"
#include "platform/files.h"
#include "platform/ini_file.h"
#include "playfield/game_contents.h"
#include "skins/builtin_images.h"
#include "skins/skin_values.h"

namespace {

// Loads every entry's picture; true for the entries whose picture came from the skin's own folder rather
// than from Default's.
std::vector<bool> LoadImages(TGame& g, const std::string& skin) {
  std::vector<bool> own(static_cast<size_t>(g.ImageList.Count()), false);
  for (int i = 0; i < g.ImageList.Count(); ++i) {
    TPictureItem& item = g.ImageList[i];
    std::string path = g.AppFolder + "Skins/" + skin + "/" + item.Name + ".bmp";
    own[static_cast<size_t>(i)] = FileExists(path);
    if (!own[static_cast<size_t>(i)]) path = g.AppFolder + "Skins/Default/" + item.Name + ".bmp";
    if (!FileExists(path))
      throw EGameError("Skin \"" + skin + "\": the image \"" + item.Name + ".bmp\" is missing from its folder and from \"" +
                       g.AppFolder + "Skins/Default/\".");
    std::string error;
    if (!item.Picture.LoadBMPFile(path, error))
      throw EGameError("Cannot load the image \"" + ResolvePath(path) + "\": " + error);
  }
  return own;
}

[[noreturn]] void BadValue(const std::string& file, const std::string& key, const std::string& value,
                           const std::string& what) {
  // A damaged file can hold a value of megabytes; the error box quotes its start.
  const std::string shown = value.size() > 60 ? value.substr(0, 60) + "..." : value;
  throw EGameError("\"" + ResolvePath(file) + "\": the value \"" + shown + "\" of \"" + key + "\" is not " + what +
                   ".");
}

// No skin value needs more: larger numbers could only overflow the placement arithmetic, or size a cell
// whose text runs far off the surface.
constexpr int MostPixels = 4096;

bool Reasonable(int32_t n) { return n >= -MostPixels && n <= MostPixels; }

// A box as the skin gives it, cut to the drawing surface (the well's picture is as large as its box, and
// text and panels are placed from the boxes' edges); nothing when it is malformed, empty, off the
// surface altogether, or has a coordinate beyond the reasonable.
std::optional<TRect> SurfaceBox(const std::string& text) {
  const auto box = ParseBox(text);
  if (!box || !Reasonable(box->Left) || !Reasonable(box->Top) || !Reasonable(box->Right) || !Reasonable(box->Bottom))
    return std::nullopt;
  const TRect r{std::max(box->Left, 0), std::max(box->Top, 0), std::min(box->Right, SurfaceWidth),
                std::min(box->Bottom, SurfaceHeight)};
  if (r.Right <= r.Left || r.Bottom <= r.Top) return std::nullopt;
  return r;
}

// An empty value counts as the key's default, as an absent key does.
TColor ReadColor(const TIniFile& ini, const std::string& key, const std::string& def) {
  std::string v = ini.ReadString("Skin", key, def);
  if (v.empty()) v = def;
  const auto c = ParseColor(v);
  if (!c) BadValue(ini.FileName(), key, v, "a colour (red,green,blue)");
  return *c;
}

// A font's cell size along one side, from a skin.ini value.
int CellSide(const TIniFile& ini, const std::string& key, const std::string& value) {
  const auto n = ParseDecimal(value);
  if (!n || !Reasonable(*n))
    BadValue(ini.FileName(), key, value,
             "a whole number of pixels from -" + std::to_string(MostPixels) + " to " + std::to_string(MostPixels));
  return *n;
}

// Sizes the three fonts key by key. A key the skin.ini gives (when there is one) sizes both fonts it
// concerns. Without the key, a font picture the skin brings itself takes the image list's own cell
// size, and one taken from Default takes Default's, so neither depends on the skins loaded before.
void SizeFonts(TGame& g, const TIniFile* ini, const std::vector<bool>& own) {
  struct TFontKey {
    const char* Key;
    bool Width;
    std::vector<const char*> Fonts;
  };
  const TFontKey keys[] = {{"FontCharWidth", true, {"texton", "textoff"}},
                           {"FontCharHeight", false, {"texton", "textoff"}},
                           {"BigFontCharWidth", true, {"textbig"}},
                           {"BigFontCharHeight", false, {"textbig"}}};
  std::optional<TIniFile> defaultIni;
  const std::string defaultPath = g.AppFolder + "Skins/Default/skin.ini";
  for (const TFontKey& k : keys) {
    const std::string value = ini ? ini->ReadString("Skin", k.Key, "") : std::string();
    for (const char* name : k.Fonts) {
      const int index = g.ImageList.IndexOf(name);
      if (index < 0) continue;
      TPictureItem& font = g.ImageList[index];
      const TCellSize classic = ClassicCellSize(font.Name);
      int side = k.Width ? classic.Width : classic.Height;
      if (!value.empty()) {
        side = CellSide(*ini, k.Key, value);
      } else if (!own[static_cast<size_t>(index)] && FileExists(defaultPath)) {
        if (!defaultIni) defaultIni.emplace(ResolvePath(defaultPath));
        const std::string fromDefault = defaultIni->ReadString("Skin", k.Key, "");
        if (!fromDefault.empty()) side = CellSide(*defaultIni, k.Key, fromDefault);
      }
      const int pictureSide = k.Width ? font.Picture.Width() : font.Picture.Height();
      // A cell larger than the picture holds no glyph: the whole picture is one cell, as with 0 or less.
      if (side > pictureSide) side = 0;
      (k.Width ? font.PatternWidth : font.PatternHeight) = side;
    }
  }
}

// Skins kept in memory where frames are not composed; a skin past this many is read from its files at
// each load, as everywhere else.
constexpr size_t MostKeptSkins = 8;

} // namespace

// What a whole load of a skin leaves in the game: the pictures and how they are cut (only while the skin
// is not the one in the game), the boxes, and the colours its skin.ini gave (a skin without one leaves
// the colours as they were, and so does taking it from memory). Taken as loaded with the transparency
// option as it was then.
struct TGame::TLoadedSkin {
  std::vector<TPictureItem> Pictures;
  TRect Well, NextBlock, BlitzBonus, Status;
  bool HasIni = false;
  bool AllowTransparency = false;
  TColor IdleBG = 0, Transparent = 0;
  bool SkinTransparent = false;
};

namespace {

// Swaps the pictures of the game and of kept: moved, never copied.
void SwapPictures(TGame& g, TGame::TLoadedSkin& kept) {
  kept.Pictures.resize(static_cast<size_t>(g.ImageList.Count()));
  for (int i = 0; i < g.ImageList.Count(); ++i) {
    TPictureItem& item = g.ImageList[i];
    TPictureItem& other = kept.Pictures[static_cast<size_t>(i)];
    std::swap(item.Picture, other.Picture);
    std::swap(item.PatternWidth, other.PatternWidth);
    std::swap(item.PatternHeight, other.PatternHeight);
  }
}

// Whether a picture takes the skin's transparent colour: the blocks' and the special blocks'.
bool KeyedBySkin(const TPictureItem& item) {
  return item.Name.compare(0, 2, "bl") == 0 || item.Name.compare(0, 2, "sp") == 0;
}

void CopyPictures(const TGame& g, TGame::TLoadedSkin& kept) {
  kept.Pictures.clear();
  for (int i = 0; i < g.ImageList.Count(); ++i) kept.Pictures.push_back(g.ImageList[i]);
}

} // namespace

void TGame::LoadSkin(const std::string& skinName) {
  if (const std::string why = FolderNameProblem(skinName); !why.empty())
    throw EGameError("The skin \"" + skinName.substr(0, 60) + "\" is not a folder name: " + why + ".");
  auto kept = [this](const std::string& name) {
    return std::find_if(KeptSkins.begin(), KeptSkins.end(), [&](const auto& k) { return k.first == name; });
  };
  if (!ComposeFrames) {
    // Nothing is drawn: a skin loaded whole before is swapped in rather than read again, so that a check
    // of a replay full of configuration dialogs does not read a whole skin at each of them.
    const auto wanted = kept(skinName);
    if (wanted != KeptSkins.end() && wanted->second->AllowTransparency == ConfiguredOptions.AllowSkinTransparency &&
        (skinName == SkinInMemory || !wanted->second->Pictures.empty())) {
      if (skinName != SkinInMemory) {
        if (const auto current = kept(SkinInMemory); !SkinInMemory.empty() && current != KeptSkins.end())
          SwapPictures(*this, *current->second);
        // What the game held (nothing, or what a load cut short left) is let go.
        SwapPictures(*this, *wanted->second);
        wanted->second->Pictures.clear();
      }
      const TLoadedSkin& k = *wanted->second;
      WellRect = k.Well;
      NextBlockBox = k.NextBlock;
      BlitzBonusBox = k.BlitzBonus;
      StatusBox = k.Status;
      if (k.HasIni) {
        IdleBGColor = k.IdleBG;
        SkinTransparent = k.SkinTransparent;
        if (SkinTransparent) TransparentColor = k.Transparent;
        for (int i = 0; i < ImageList.Count(); ++i)
          if (KeyedBySkin(ImageList[i])) {
            ImageList[i].Transparent = SkinTransparent;
            ImageList[i].TransparentColor = TransparentColor;
          }
      }
      SkinInMemory = skinName;
      // As a load from the files leaves the display (the idle backdrop is drawn when it is shown).
      if (DisplayReady) {
        IdleBackdropBuilt = false;
        if (Playfield) {
          Playfield->SetWell(WellRect);
          Playfield->KeyColor = TransparentColor;
          Playfield->Invalidate();
        }
      }
      return;
    }
    // Read from the files: the skin in the game keeps its pictures to come back to.
    if (const auto current = kept(SkinInMemory); !SkinInMemory.empty() && current != KeptSkins.end())
      CopyPictures(*this, *current->second);
  }
  SkinInMemory.clear();
  ReadSkin(skinName);
  if (ComposeFrames) return;
  auto entry = kept(skinName);
  if (entry == KeptSkins.end()) {
    if (KeptSkins.size() >= MostKeptSkins) return;
    KeptSkins.emplace_back(skinName, std::make_shared<TLoadedSkin>());
    entry = KeptSkins.end() - 1;
  }
  TLoadedSkin& k = *entry->second;
  k.Pictures.clear();
  k.Well = WellRect;
  k.NextBlock = NextBlockBox;
  k.BlitzBonus = BlitzBonusBox;
  k.Status = StatusBox;
  k.HasIni = FileExists(AppFolder + "Skins/" + skinName + "/skin.ini");
  k.AllowTransparency = ConfiguredOptions.AllowSkinTransparency;
  k.IdleBG = IdleBGColor;
  k.Transparent = TransparentColor;
  k.SkinTransparent = SkinTransparent;
  SkinInMemory = skinName;
}

void TGame::ReadSkin(const std::string& skinName) {
  const std::vector<bool> own = LoadImages(*this, skinName);
  WellRect = {100, 0, 300, 480};
  StatusBox = {WellRect.Left, WellRect.Bottom + 10, WellRect.Right, WellRect.Bottom + 118};
  NextBlockBox = {10, 0, WellRect.Left - 10, 80};
  BlitzBonusBox = {10, NextBlockBox.Bottom + 10, WellRect.Left - 10, NextBlockBox.Bottom + 70};
  const std::string iniPath = AppFolder + "Skins/" + skinName + "/skin.ini";
  if (!FileExists(iniPath)) {
    SizeFonts(*this, nullptr, own);
    return;
  }
  TIniFile ini(ResolvePath(iniPath));
  IdleBGColor = ReadColor(ini, "IdleBGColor", "0,0,0");
  if (ConfiguredOptions.AllowSkinTransparency) {
    const std::string t = ini.ReadString("Skin", "TransparentColor", "");
    SkinTransparent = !t.empty() && t != "none";
    if (SkinTransparent) TransparentColor = ReadColor(ini, "TransparentColor", "none");
  } else {
    SkinTransparent = false;
  }
  for (int i = 0; i < ImageList.Count(); ++i) {
    TPictureItem& item = ImageList[i];
    if (KeyedBySkin(item)) {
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
    const auto box = SurfaceBox(v);
    if (!box)
      BadValue(ini.FileName(), key, v,
               "a rectangle (left,top,right,bottom) with room inside that reaches onto the " +
                   std::to_string(SurfaceWidth) + " x " + std::to_string(SurfaceHeight) +
                   " surface, with numbers from -" + std::to_string(MostPixels) + " to " + std::to_string(MostPixels));
    *field = *box;
  }
  SizeFonts(*this, &ini, own);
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
