// Pattern arithmetic and drawing of image-list entries.
#include "platform/image_list.h"

#include <strings.h>

// Integer division drops partial cells on each axis: a 100x50 picture with 32x32 cells gives 3 * 1
// = 3. The early return covers an empty picture without a pattern size, where the division would
// be by zero.
int TPictureItem::PatternCount() const {
  const int w = Width(), h = Height();
  if (w <= 0 || h <= 0) return 0;
  return (Picture.Width() / w) * (Picture.Height() / h);
}

// Cells are numbered left to right, then down: with three 32x32 cells per row, n = 4 is column 1,
// row 1, giving {32, 32, 64, 64}. The cell lies inside the picture only while n is below
// PatternCount().
TRect TPictureItem::PatternRect(int n) const {
  const int w = Width(), h = Height();
  const int perRow = w > 0 ? Picture.Width() / w : 0;
  // Also keeps a zero perRow, from a cell wider than the picture, out of the modulo below.
  if (perRow <= 0 || n < 0) return {0, 0, w, h};
  const int col = n % perRow, row = n / perRow;
  return {col * w, row * h, col * w + w, row * h + h};
}

void TPictureItem::Draw(TSurface& dst, int x, int y, int pattern) const {
  const TRect src = PatternRect(pattern);
  if (Transparent)
    dst.DrawKeyed(x, y, Picture, src, TransparentColor);
  else
    dst.Draw(x, y, Picture, src);
}

void TPictureItem::StretchDraw(TSurface& dst, const TRect& r, int pattern) const {
  dst.StretchDraw(r, Picture, PatternRect(pattern), Transparent, TransparentColor);
}

void TPictureItem::DrawAdd(TSurface& dst, const TRect& r, int pattern, int strength) const {
  dst.DrawAdd(r, Picture, PatternRect(pattern), strength, Transparent, TransparentColor);
}

void TPictureItem::DrawAlpha(TSurface& dst, const TRect& r, int pattern, int opacity) const {
  dst.DrawAlpha(r, Picture, PatternRect(pattern), opacity, Transparent, TransparentColor);
}

// Duplicate names are accepted; lookups then find the earliest added.
TPictureItem& TImageList::Add(const std::string& name) {
  Items.push_back(std::make_unique<TPictureItem>());
  Items.back()->Name = name;
  return *Items.back();
}

int TImageList::IndexOf(const std::string& name) const {
  for (size_t i = 0; i < Items.size(); ++i)
    if (::strcasecmp(Items[i]->Name.c_str(), name.c_str()) == 0) return static_cast<int>(i);
  return -1;
}

TPictureItem* TImageList::Find(const std::string& name) {
  int i = IndexOf(name);
  return i < 0 ? nullptr : Items[static_cast<size_t>(i)].get();
}

const TPictureItem* TImageList::Find(const std::string& name) const {
  int i = IndexOf(name);
  return i < 0 ? nullptr : Items[static_cast<size_t>(i)].get();
}
