// The image lists as the program carries them: the 23 skinnable images in their fixed order with their
// default pattern sizes and transparency, and the ten effect images. A skin replaces the pictures later.
#include "skins/builtin_images.h"

#include "app/game.h"
#include "platform/builtin_data.h"

namespace {

struct TImageDefault {
  const char* Name;
  int PatternWidth, PatternHeight;
  bool Transparent;
  TColor Key;
};

constexpr TImageDefault SkinImages[] = {
    {"block0", 0, 0, false, MakeColor(193, 193, 193)}, {"block1", 0, 0, false, MakeColor(238, 0, 0)},
    {"block2", 0, 0, false, MakeColor(0, 53, 188)},    {"block3", 0, 0, false, MakeColor(0, 228, 21)},
    {"block4", 0, 0, false, MakeColor(242, 239, 0)},   {"block5", 0, 0, false, MakeColor(0, 191, 191)},
    {"block6", 0, 0, false, MakeColor(191, 0, 191)},   {"block7", 0, 0, false, MakeColor(255, 153, 9)},
    {"blockcluster", 0, 0, false, MakeColor(201, 201, 201)},
    {"pause", 0, 0, false, 0},
    {"background", 0, 0, false, MakeColor(20, 20, 20)},
    {"sp-digger", 0, 0, false, MakeColor(0, 255, 0)},
    {"sp-virus", 0, 0, false, 0},
    {"sp-bomb", 0, 0, false, 0},
    {"sp-surprise", 0, 0, false, 0},
    {"sp-pusher", 0, 0, false, 0},
    {"brick", 0, 0, false, 0},
    {"texton", 14, 17, true, 0},
    {"textoff", 0, 0, true, 0},
    {"textbig", 10, 10, true, 0},
    {"brickmax", 0, 0, false, 0},
    {"brickcur", 0, 0, false, 0},
    {"bricktarget", 0, 0, false, 0},
};

// The built-in pictures are the Default skin's, whose fonts are drawn for cells of their own (the ones
// its skin.ini declares): like any font picture taken from Default, they are cut with those.
struct TBuiltinFontCells {
  const char* Name;
  TCellSize Cells;
};
// The small fonts' 8-pixel cells keep the longest message centred on the 200-pixel well inside it.
constexpr TBuiltinFontCells BuiltinFontCells[] = {{"texton", {8, 12}}, {"textoff", {8, 12}}, {"textbig", {14, 20}}};

constexpr const char* SystemImages[] = {"smoke1", "smoke2", "smoke3", "boom1",  "boom2",
                                        "ball1",  "ball2",  "ball3",  "ball4", "sniperspot"};

void LoadPicture(TPictureItem& item) {
  if (const TBuiltinFile* f = FindBuiltinImage(item.Name)) {
    std::string error;
    item.Picture.LoadBMPMemory(f->Data, f->Size, error);
  }
}

} // namespace

TCellSize ClassicCellSize(const std::string& imageName) {
  for (const TImageDefault& d : SkinImages)
    if (imageName == d.Name) return {d.PatternWidth, d.PatternHeight};
  return {};
}

void TGame::LoadBuiltinImages() {
  ImageList.Clear();
  for (const TImageDefault& d : SkinImages) {
    TPictureItem& item = ImageList.Add(d.Name);
    item.PatternWidth = d.PatternWidth;
    item.PatternHeight = d.PatternHeight;
    item.Transparent = d.Transparent;
    item.TransparentColor = d.Key;
    LoadPicture(item);
  }
  for (const TBuiltinFontCells& f : BuiltinFontCells) {
    TPictureItem& font = Image(f.Name);
    font.PatternWidth = f.Cells.Width;
    font.PatternHeight = f.Cells.Height;
  }
  SystemImageList.Clear();
  for (const char* name : SystemImages) {
    TPictureItem& item = SystemImageList.Add(name);
    // Effects are drawn additively or keyed: their black background must never show.
    item.Transparent = true;
    item.TransparentColor = 0;
    LoadPicture(item);
  }
}
