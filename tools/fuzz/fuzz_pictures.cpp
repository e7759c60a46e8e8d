// libFuzzer target for the picture loader: any bytes, as a skin's .bmp file or as a built-in picture in
// memory, must either load into a picture the game can draw or be refused with a reason that leaves the
// entry as it was. A loaded picture is then cut into cells and drawn every way the sprites draw.
// Run: scripts/fuzz.sh, or fuzz_pictures -max_total_time=120 <scratch corpus folder> tools/fuzz/seeds/pictures
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/image_list.h"
#include "platform/surface.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// The largest picture the loader may hand the game (its header check's limit).
constexpr int64_t MostPixels = 4096 * 4096;
constexpr TColor Untouched = MakeColor(1, 2, 3);

std::string PicturePath;

bool Unchanged(const TSurface& s) {
  if (s.Width() != 3 || s.Height() != 3) return false;
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x)
      if (s.GetPixel(x, y) != Untouched) return false;
  return true;
}

bool SamePixels(const TSurface& a, const TSurface& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  const size_t n = static_cast<size_t>(a.Width()) * static_cast<size_t>(a.Height());
  for (size_t i = 0; i < n; ++i)
    if (a.Pixels()[i] != b.Pixels()[i]) return false;
  return true;
}

// What the sprites do with a picture: cells of the pattern size, drawn plain, keyed, stretched, added
// and blended, partly off the screen as falling blocks and effects are.
void DrawAsTheGameDoes(TPictureItem& item, const uint8_t* data, size_t size) {
  const TSurface& p = item.Picture;
  // The pattern size comes from skin.ini; the file's last bytes stand in for it.
  item.PatternWidth = data[size - 1] % (p.Width() + 1);
  item.PatternHeight = data[size - 2] % (p.Height() + 1);
  item.Transparent = size % 2 == 1;
  item.TransparentColor = p.GetPixel(0, 0);
  const int count = item.PatternCount();
  Check(count >= 1 && static_cast<int64_t>(count) <= static_cast<int64_t>(p.Width()) * p.Height());
  TSurface screen(48, 40, MakeColor(9, 9, 9));
  for (int n : {0, count / 2, count - 1, count, -1}) {
    const TRect r = item.PatternRect(n);
    if (n >= 0 && n < count)
      Check(r.Left >= 0 && r.Top >= 0 && r.Right <= p.Width() && r.Bottom <= p.Height() && r.Width() > 0 &&
            r.Height() > 0);
    item.Draw(screen, -r.Width() / 2, 30, n);
    item.Draw(screen, 5, -3, n);
    item.StretchDraw(screen, {-7, 4, 41, 45}, n);
    item.DrawAdd(screen, {10, 10, 30, 20}, n, 128);
    item.DrawAlpha(screen, {-20, -20, 60, 50}, n, 77);
  }
  for (int i = 0; i < screen.Width() * screen.Height(); ++i) Check((screen.Pixels()[i] >> 24) == 0);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string folder = (std::filesystem::temp_directory_path() / "glintfall-fuzz-XXXXXX").string();
  Check(::mkdtemp(folder.data()) != nullptr);
  PicturePath = folder + "/picture.bmp";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A skin's picture: read from its file.
  std::ofstream(PicturePath, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  TPictureItem item;
  item.Name = "block1";
  item.Picture = TSurface(3, 3, Untouched);
  std::string error;
  const bool loaded = item.Picture.LoadBMPFile(PicturePath, error);

  // A built-in picture: the same bytes from memory must give the same answer and the same pixels.
  TSurface fromMemory(3, 3, Untouched);
  std::string memoryError;
  Check(fromMemory.LoadBMPMemory(data, size, memoryError) == loaded);

  if (!loaded) {
    Check(!error.empty() && !memoryError.empty());
    Check(Unchanged(item.Picture) && Unchanged(fromMemory));
    return 0;
  }
  const TSurface& p = item.Picture;
  Check(p.Width() > 0 && p.Height() > 0 && static_cast<int64_t>(p.Width()) * p.Height() <= MostPixels);
  Check(SamePixels(p, fromMemory));
  for (int64_t i = 0; i < static_cast<int64_t>(p.Width()) * p.Height(); ++i) Check((p.Pixels()[i] >> 24) == 0);
  if (size >= 2) DrawAsTheGameDoes(item, data, size);
  return 0;
}
