// libFuzzer target for skin.ini: the value parsers must agree with a plain reading of the format, and any
// skin.ini must either load or stop with a message, leaving a skin the game can draw and play with.
// Run: scripts/fuzz.sh, or fuzz_skin_values -max_total_time=120 <scratch corpus folder> tools/fuzz/seeds/skin_values
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/game.h"
#include "app/game_error.h"
#include "platform/builtin_data.h"
#include "skins/skin_values.h"
#include "support/support.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// The format read plainly: an optional sign, one digit or more, within 32 bits.
std::optional<int32_t> PlainDecimal(const std::string& t) {
  size_t i = (!t.empty() && (t[0] == '+' || t[0] == '-')) ? 1 : 0;
  if (i == t.size()) return std::nullopt;
  int64_t v = 0;
  for (; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return std::nullopt;
    v = std::min<int64_t>(v * 10 + (t[i] - '0'), int64_t{1} << 40);
  }
  if (t[0] == '-') v = -v;
  if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(v);
}

std::vector<std::optional<int32_t>> PlainParts(const std::string& t) {
  std::vector<std::optional<int32_t>> parts;
  size_t start = 0;
  for (;;) {
    const size_t comma = t.find(',', start);
    parts.push_back(PlainDecimal(t.substr(start, comma - start)));
    if (comma == std::string::npos) return parts;
    start = comma + 1;
  }
}

bool AllRead(const std::vector<std::optional<int32_t>>& parts) {
  for (const auto& p : parts)
    if (!p) return false;
  return true;
}

void CheckValues(const std::string& text) {
  Check(ParseDecimal(text) == PlainDecimal(text));
  const auto parts = PlainParts(text);
  const auto colour = ParseColor(text);
  Check(colour.has_value() == (parts.size() == 3 && AllRead(parts)));
  if (colour) Check(*colour == MakeColor(*parts[0] & 255, *parts[1] & 255, *parts[2] & 255));
  const auto box = ParseBox(text);
  const bool boxOk = parts.size() == 4 && AllRead(parts) && *parts[2] > *parts[0] && *parts[3] > *parts[1];
  Check(box.has_value() == boxOk);
  if (box) Check(*box == (TRect{*parts[0], *parts[1], *parts[2], *parts[3]}));
}

bool OnSurface(const TRect& r) {
  return r.Left >= 0 && r.Top >= 0 && r.Right <= SurfaceWidth && r.Bottom <= SurfaceHeight && r.Width() > 0 &&
         r.Height() > 0;
}

std::string Folder;
std::unique_ptr<TTestGame> Game;

// What a skin may change in an entry, as the program carries it.
struct TEntrySettings {
  int PatternWidth, PatternHeight;
  bool Transparent;
  TColor TransparentColor;
};
std::vector<TEntrySettings> BuiltinSettings;

void WriteFile(const std::string& path, const void* data, size_t size) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(static_cast<const char*>(data),
                                                                static_cast<std::streamsize>(size));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Folder = MakeTempFolder();
  Check(!Folder.empty());
  Game = std::make_unique<TTestGame>(Folder);
  // The Default skin as the program carries it, so every skin falls back to real pictures.
  std::filesystem::create_directories(Folder + "Skins/Default");
  std::filesystem::create_directories(Folder + "Skins/Fuzz");
  Game->Game->LoadBuiltinImages();
  for (int i = 0; i < Game->Game->ImageList.Count(); ++i) {
    const std::string& name = Game->Game->ImageList[i].Name;
    // The full-screen background is most of the loading time and no skin value concerns it.
    const TBuiltinFile* f = FindBuiltinImage(name == "background" ? "brick" : name);
    Check(f != nullptr);
    WriteFile(Folder + "Skins/Default/" + name + ".bmp", f->Data, f->Size);
  }
  Game->Start();
  for (int i = 0; i < Game->Game->ImageList.Count(); ++i) {
    const TPictureItem& p = Game->Game->ImageList[i];
    BuiltinSettings.push_back({p.PatternWidth, p.PatternHeight, p.Transparent, p.TransparentColor});
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  CheckValues(text);
  for (size_t start = 0, end; start < text.size(); start = end + 1) {
    end = std::min(text.find('\n', start), text.size());
    CheckValues(text.substr(start, end - start));
  }

  TGame& g = *Game->Game;
  // Each input starts from the built-in settings, as a first start-up would; sprites keep pointing at the
  // same entries.
  for (int i = 0; i < g.ImageList.Count(); ++i) {
    TPictureItem& p = g.ImageList[i];
    const TEntrySettings& b = BuiltinSettings[static_cast<size_t>(i)];
    p.PatternWidth = b.PatternWidth;
    p.PatternHeight = b.PatternHeight;
    p.Transparent = b.Transparent;
    p.TransparentColor = b.TransparentColor;
  }
  g.IdleBGColor = 0;
  g.TransparentColor = 0;
  g.ConfiguredOptions.AllowSkinTransparency = size % 2 == 0;
  WriteFile(Folder + "Skins/Fuzz/skin.ini", data, size);
  try {
    g.LoadSkin("Fuzz");
  } catch (const EGameError&) {
    // Reported in the error box; the game goes on with what was loaded.
  }
  for (const TRect* box : {&g.WellRect, &g.StatusBox, &g.NextBlockBox, &g.BlitzBonusBox}) Check(OnSurface(*box));
  for (const char* font : {"texton", "textoff", "textbig"}) {
    const TPictureItem& f = g.Image(font);
    Check(f.Width() > 0 && f.Width() <= SurfaceWidth && f.Height() > 0 && f.Height() <= SurfaceHeight);
  }

  // The idle screen, then frames of a game, with the skin as it stands.
  Game->Dialogs.Messages.clear();
  Game->Tick(1);
  g.FormKeyUp(113);  // F2
  Game->Tick(3, 2);
  g.AbortGame();
  Check(Game->Dialogs.Messages.empty());
  return 0;
}
