// The "HighContrast" skin, for players who tell colours apart poorly: flat strong colours of
// clearly different brightness, each with its own bold symbol, white lettering with dark rims,
// and a plain black screen with white frames.
#include <cmath>

#include "images/font_images.h"
#include "images/images.h"
#include "images/skin_layout.h"

namespace {

const TColor Ink = Rgb(18, 18, 18);       // dark lines; never pure black, the transparent colour
const TColor Paper = Rgb(250, 250, 250);  // light lines

// The layout of this skin: the well framed on every side, the boxes moved to match.
const TScreenLayout Layout{{100, 8, 300, 488}, {8, 8, 92, 88}, {8, 98, 92, 158}, {100, 498, 300, 596}};

// SymbolShape turns each value into a shape. None gives an empty shape and stands only for block0.
enum class TSymbol { None, Dot, Cross, Triangle, Square, Diamond, Plus, Bars };

// The entry's place in Looks is its block number, so reordering Looks would swap which colour and
// symbol each blockN image shows.
struct TBlockLook {
  TColor Color;
  TSymbol Symbol;
};

// block0 (grey, no symbol) then colours 1..7.
const TBlockLook Looks[8] = {
    {Rgb(128, 128, 128), TSymbol::None},  {Rgb(228, 36, 36), TSymbol::Dot},
    {Rgb(36, 96, 240), TSymbol::Cross},   {Rgb(40, 200, 80), TSymbol::Triangle},
    {Rgb(252, 226, 32), TSymbol::Square}, {Rgb(100, 226, 250), TSymbol::Diamond},
    {Rgb(200, 60, 210), TSymbol::Plus},   {Rgb(255, 146, 24), TSymbol::Bars},
};

// Shapes are signed distances: negative inside, positive outside. Coordinates are fixed for a tile
// 20 pixels wide with its centre at (10, 10) and do not follow CellSize, so another cell size
// needs new numbers here.
TSdf SymbolShape(TSymbol symbol) {
  switch (symbol) {
    case TSymbol::Dot: return Circle(10, 10, 4.6);
    case TSymbol::Cross: return Union(Capsule(5.5, 5.5, 14.5, 14.5, 1.6), Capsule(14.5, 5.5, 5.5, 14.5, 1.6));
    case TSymbol::Triangle: return Polygon({{10, 4}, {16, 15}, {4, 15}});
    // Hollow, with walls 3 pixels thick (4.5 to 7.5), so it reads as a sign and not as a smaller
    // block.
    case TSymbol::Square: return Subtract(Box(4.5, 4.5, 15.5, 15.5), Box(7.5, 7.5, 12.5, 12.5));
    case TSymbol::Diamond: return Polygon({{10, 3.5}, {16.5, 10}, {10, 16.5}, {3.5, 10}});
    case TSymbol::Plus: return Union(Box(8.2, 3.8, 11.8, 16.2), Box(3.8, 8.2, 16.2, 11.8));
    case TSymbol::Bars:
      return Union(Union(Box(4, 4.5, 16, 6.5), Box(4, 9, 16, 11)), Box(4, 13.5, 16, 15.5));
    case TSymbol::None: break;
  }
  // None arrives here: a distance of 1 everywhere means no point is inside, so Block can call
  // FillShape for block0 without a special case.
  return [](double, double) { return 1.0; };
}

// A flat block: a dark rim, a light inner line at the top and left, and the symbol in whichever of
// dark or light stands out more against the colour.
TCanvas Block(const TBlockLook& look) {
  // The canvas starts as Ink and every later fill begins at 1 and ends at 19, which is what leaves
  // the one-pixel rim.
  TCanvas tile(CellSize, CellSize, Ink);
  tile.FillShape(Box(1, 1, 19, 19), Solid(look.Color));
  tile.FillShape(Subtract(Box(1, 1, 19, 19), Box(2, 2, 19, 19)), Solid(Lighten(look.Color, 0.45)));
  // This bottom and right strip overlaps the light one at the top right and bottom left corners;
  // painted later, the dark colour wins there.
  tile.FillShape(Subtract(Box(1, 1, 19, 19), Box(1, 1, 18, 18)), Solid(Darken(look.Color, 0.35)));
  // A bright colour such as yellow gets the Ink symbol, a dark one such as blue gets Paper.
  TColor mark = Luminance(look.Color) > 0.4 ? Ink : Paper;
  tile.FillShape(SymbolShape(look.Symbol), Solid(mark));
  return tile;
}

// The Ink rim stays one pixel wide at any size, since only the box inset by 1 is filled. The
// special blocks, cluster tile, brick and stack markers all start from it.
TCanvas PlainTile(int w, int h, TColor color) {
  TCanvas tile(w, h, Ink);
  tile.FillShape(Box(1, 1, w - 1, h - 1), Solid(color));
  return tile;
}

// Special blocks are dark tiles with a bright sign, so they never pass for a colour block.
TCanvas Special(const TSdf& sign, TColor signColor) {
  TCanvas tile = PlainTile(CellSize, CellSize, Rgb(52, 52, 60));
  tile.FillShape(sign, Solid(signColor));
  return tile;
}

TCanvas Digger() {
  TSdf drill = Union(Box(5, 3, 15, 6), Polygon({{6, 6}, {14, 6}, {10, 17}}));
  return Special(drill, Paper);
}

TCanvas Virus() {
  TSdf body = Circle(10, 10, 4);
  for (int k = 0; k < 8; ++k) {
    // Eight spikes a quarter of pi apart. Each starts at the centre so its inner end is buried in
    // the body; of its length of 6.5, 2.5 shows beyond the radius of 4.
    double a = k * 3.14159265358979 / 4;
    body = Union(body, Capsule(10, 10, 10 + 6.5 * std::cos(a), 10 + 6.5 * std::sin(a), 1.1));
  }
  return Special(body, Rgb(150, 255, 90));
}

TCanvas Bomb() {
  TCanvas tile = Special(Union(Circle(9.5, 11.5, 5.2), Capsule(12, 7, 14.5, 4, 0.9)), Paper);
  // The spark is painted afterwards because Special fills its whole sign with a single colour.
  tile.FillShape(Circle(15.5, 3.2, 1.8), Solid(Rgb(255, 150, 30)));
  return tile;
}

TCanvas Surprise() {
  const double cx = 10;
  // The second operand cuts away the lower left quarter of the ring to leave the hook of a
  // question mark. At (7, 9) it returns 1, outside, so that part goes; at (13, 9) it returns -1
  // and the ring stays.
  TSdf mark = Intersect(Ring(cx, 7, 3.6, 1.4), [=](double x, double y) { return (x < cx && y > 7) ? 1.0 : -1.0; });
  // Starts at (12.4, 9.6), about 3.5 from the ring's centre and so on its 3.6 radius, which makes
  // the stroke join the hook without a gap.
  mark = Union(mark, Capsule(cx + 2.4, 9.6, cx, 11.6, 1.4));
  mark = Union(mark, Capsule(cx, 11.6, cx, 12.4, 1.4));
  mark = Union(mark, Circle(cx, 16, 1.6));
  return Special(mark, Rgb(255, 226, 40));
}

TCanvas Pusher() {
  TSdf arrow = Union(Box(8, 3, 12, 10), Polygon({{4, 10}, {16, 10}, {10, 17}}));
  return Special(arrow, Rgb(120, 200, 255));
}

// The three stack markers differ in shape as well as colour: a barred arrow for the highest reach,
// a plain arrow for the current top, and a ring for the target row.
TCanvas Marker(TColor color, int kind) {
  TCanvas tab = PlainTile(MarkerWidth, MarkerHeight, color);
  TColor mark = Luminance(color) > 0.4 ? Ink : Paper;
  // The tip points left. Kind 0 adds a bar one pixel behind the arrow, kind 2 replaces the arrow
  // with a ring, and any other value keeps the plain arrow.
  TSdf sign = Polygon({{2.5, 6}, {9, 2}, {9, 10}});
  if (kind == 0) sign = Union(sign, Box(10, 2, 12, 10));
  if (kind == 2) sign = Ring(7, 6, 3.2, 1.1);
  tab.FillShape(sign, Solid(mark));
  return tab;
}

TCanvas Pause() {
  TCanvas image(PauseWidth, PauseHeight);
  image.FillShape(Subtract(Box(3, 3, PauseWidth - 3, PauseHeight - 3, 6), Box(7, 7, PauseWidth - 7,
                                                                                PauseHeight - 7, 3)),
                  Solid(Rgb(255, 230, 40)));
  const double scale = 3.2, advance = 28;
  const std::string word = "PAUSE";
  // Centres the word by its real width, four advances plus one glyph: 4 * 28 + 7 * 3.2 = 134.4
  // pixels. Scale and advance must be the same ones passed to SmoothTextMask, or the word drifts
  // off centre.
  double x = (PauseWidth - SmoothTextWidth(word, scale, advance)) / 2;
  TMask text = SmoothTextMask(PauseWidth, PauseHeight, word, x, 24, scale, 3.2, advance, 0.38);
  text.PaintOnto(image, 0, 0, Solid(Paper));
  return image;
}

// Draws outside the box, leaving one pixel free next to it. For the well, whose right edge is 300,
// a thickness of 3 fills 301 to 304. Boxes placed closer together need room for both frames.
void Frame(TCanvas& bg, TBoxRect r, double thickness, TColor color) {
  TSdf outer = Box(r.Left - thickness - 1, r.Top - thickness - 1, r.Right + thickness + 1, r.Bottom + thickness + 1, 3);
  TSdf inner = Box(r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1);
  bg.FillShape(Subtract(outer, inner), Solid(color));
}

TCanvas Background() {
  TCanvas bg(ScreenWidth, ScreenHeight, Rgb(6, 6, 10));
  const TBoxRect& w = Layout.Well;
  for (int y = w.Top; y < w.Bottom; ++y) {
    for (int x = w.Left; x < w.Right; ++x) {
      // Position inside the cell, counted from the well's own corner so that the marks follow the
      // playing grid. The corner pixels of four neighbouring cells meet in a 2 x 2 dot.
      int cx = (x - w.Left) % CellSize, cy = (y - w.Top) % CellSize;
      bool corner = (cx == 0 || cx == CellSize - 1) && (cy == 0 || cy == CellSize - 1);
      bg.At(x, y) = corner ? Rgb(70, 70, 80) : Rgb(2, 2, 4);
    }
  }
  Frame(bg, w, 3, Paper);
  Frame(bg, Layout.NextBlock, 2, Rgb(255, 230, 40));
  Frame(bg, Layout.BlitzBonus, 2, Rgb(255, 230, 40));
  Frame(bg, Layout.Status, 2, Rgb(255, 230, 40));
  const std::string name = "GLINTFALL";
  // Centres a glyph 7 columns wide in the strip between the well's frame, which ends 4 pixels past
  // the well, and the screen edge.
  const double scale = 2.4, x = (w.Right + 4 + ScreenWidth) / 2.0 - 7 * scale / 2;
  for (size_t i = 0; i < name.size(); ++i) {
    // SmoothTextMask sets text in a row, so the upright name is made of one-letter texts 36 pixels
    // apart, from 120 down to 408 for the ninth. The advance of 0 has no effect on a single
    // letter.
    TMask letter = SmoothTextMask(ScreenWidth, ScreenHeight, std::string(1, name[i]), x, 120 + i * 36.0, scale,
                                  scale, 0, 0.4);
    letter.PaintOnto(bg, 0, 0, Solid(Rgb(150, 150, 160)));
  }
  return bg;
}

// Boxes come from the same Layout that Background draws its frames from, and cell sizes from the
// constants the font images are built with, so settings and pictures cannot disagree. The well is
// written as 100,8,300,488: left, top, right, bottom.
std::string IniText() {
  auto box = [](TBoxRect r) {
    return std::to_string(r.Left) + "," + std::to_string(r.Top) + "," + std::to_string(r.Right) + "," +
           std::to_string(r.Bottom);
  };
  return "; Glintfall for players who tell colours apart poorly: every block colour has its own symbol.\r\n"
         "[Skin]\r\n"
         "IdleBGColor=0,0,32\r\n"
         "TransparentColor=255,0,255\r\n"
         "GameZoneBox=" + box(Layout.Well) + "\r\n"
         "NextBlockBox=" + box(Layout.NextBlock) + "\r\n"
         "BlitzBonusBox=" + box(Layout.BlitzBonus) + "\r\n"
         "StatusBox=" + box(Layout.Status) + "\r\n"
         "FontCharWidth=" + std::to_string(SmallFontCellWidth) + "\r\n"
         "FontCharHeight=" + std::to_string(SmallFontCellHeight) + "\r\n"
         "BigFontCharWidth=" + std::to_string(BigFontCellWidth) + "\r\n"
         "BigFontCharHeight=" + std::to_string(BigFontCellHeight) + "\r\n";
}

}  // namespace

TSkinContent HighContrastSkin() {
  TSkinContent skin;
  skin.Folder = "HighContrast";
  for (int i = 0; i < 8; ++i) skin.Images.push_back({"block" + std::to_string(i), Block(Looks[i])});
  skin.Images.push_back({"blockcluster", PlainTile(ClusterSize, ClusterSize, Paper)});
  skin.Images.push_back({"pause", Pause()});
  skin.Images.push_back({"background", Background()});
  skin.Images.push_back({"sp-digger", Digger()});
  skin.Images.push_back({"sp-virus", Virus()});
  skin.Images.push_back({"sp-bomb", Bomb()});
  skin.Images.push_back({"sp-surprise", Surprise()});
  skin.Images.push_back({"sp-pusher", Pusher()});
  skin.Images.push_back({"brick", PlainTile(BrickWidth, BrickHeight, Rgb(230, 230, 230))});
  // Equal Top and Bottom make the gradient a flat colour. The unlit style below has neither shadow
  // nor ring, so its Edge is never drawn.
  TSmallFontStyle lit{Paper, Paper, false, true, Ink};
  TSmallFontStyle unlit{Rgb(110, 110, 120), Rgb(110, 110, 120), false, false, Ink};
  TBigFontStyle big{Paper, Rgb(255, 230, 40), Ink};
  skin.Images.push_back({"texton", SmallFontImage(lit, SmallFontCellWidth, SmallFontCellHeight)});
  skin.Images.push_back({"textoff", SmallFontImage(unlit, SmallFontCellWidth, SmallFontCellHeight)});
  skin.Images.push_back({"textbig", BigFontImage(big, BigFontCellWidth, BigFontCellHeight)});
  skin.Images.push_back({"brickmax", Marker(Rgb(255, 70, 50), 0)});
  skin.Images.push_back({"brickcur", Marker(Paper, 1)});
  skin.Images.push_back({"bricktarget", Marker(Rgb(40, 220, 90), 2)});
  skin.Ini = IniText();
  return skin;
}
