// TImageList: named pictures, each cut into equal pattern cells, with an optional transparent colour;
// the game's skinnable images and the built-in effect images live in two of these.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/surface.h"

class TPictureItem {
public:
  std::string Name;
  TSurface Picture;
  int PatternWidth = 0;   // 0: the whole picture's width is one cell
  int PatternHeight = 0;  // 0: the whole picture's height is one cell
  bool Transparent = false;
  TColor TransparentColor = 0;
  bool SystemMemory = true;  // kept for the option of the same name; all pictures live in memory here

  // Cell size: the pattern size, or the picture's when the pattern size is 0 or less.
  int Width() const { return PatternWidth > 0 ? PatternWidth : Picture.Width(); }
  int Height() const { return PatternHeight > 0 ? PatternHeight : Picture.Height(); }
  // Whole cells per row times whole rows; partial cells at the edges do not count.
  int PatternCount() const;
  TRect PatternRect(int n) const;

  // Rebuilds the drawable form after a change of picture or settings. Pictures are drawn straight from
  // memory, so this only validates; kept so callers follow the load-then-restore order they rely on.
  void Restore() {}

  void Draw(TSurface& dst, int x, int y, int pattern) const;
  void StretchDraw(TSurface& dst, const TRect& r, int pattern) const;
  void DrawAdd(TSurface& dst, const TRect& r, int pattern, int strength) const;
  void DrawAlpha(TSurface& dst, const TRect& r, int pattern, int opacity) const;
};

class TImageList {
public:
  TPictureItem& Add(const std::string& name);
  int Count() const { return static_cast<int>(Items.size()); }
  TPictureItem& operator[](int i) { return *Items.at(static_cast<size_t>(i)); }
  const TPictureItem& operator[](int i) const { return *Items.at(static_cast<size_t>(i)); }
  // Case-insensitive lookup by name; nullptr when missing.
  TPictureItem* Find(const std::string& name);
  const TPictureItem* Find(const std::string& name) const;
  int IndexOf(const std::string& name) const;
  void Clear() { Items.clear(); }

private:
  std::vector<std::unique_ptr<TPictureItem>> Items;  // stable addresses for sprites that keep a pointer
};
