// The Default skin: glossy bevelled blocks, a dark blue backdrop with a framed well and lit HUD
// panels, the special blocks, bricks, markers, the pause sign and the three fonts.
#include <cmath>
#include <numbers>

#include "images/bevel.h"
#include "images/font_images.h"
#include "images/images.h"
#include "images/skin_layout.h"

namespace {

// block0 (the grey block) and the seven block colours, in the order of their images.
const TColor BlockColors[8] = {Rgb(160, 164, 176), Rgb(226, 28, 36),  Rgb(34, 92, 232),  Rgb(36, 196, 64),
                               Rgb(246, 212, 24),  Rgb(24, 196, 214), Rgb(188, 44, 206), Rgb(255, 138, 18)};

// Border and glow colour of the next-block panel only; the other two panels pass their own colours
// in Background.
const TColor Accent = Rgb(96, 150, 255);
// The status box ends above the idle screen's credit line (the bottom 11 pixels), which crossed its
// border; four status lines still fit.
constexpr TBoxRect DefaultStatusBox{100, 490, 300, 586};

// The untouched default style is shared by the grey block and the seven colours, so they differ in
// base colour alone.
TCanvas Block(TColor base) { return BevelTile(CellSize, CellSize, base, TBevelStyle{}); }

TCanvas Cluster() {
  TBevelStyle style;
  style.Bevel = 2;
  style.Glint = 0.5;
  return BevelTile(ClusterSize, ClusterSize, Rgb(214, 220, 232), style);
}

TCanvas Brick() {
  TBevelStyle style;
  style.Bevel = 2;
  style.Gloss = 0.4;
  style.Glint = 0.4;
  return BevelTile(BrickWidth, BrickHeight, Rgb(236, 176, 44), style);
}

// A stack marker: a lit arrow on a dark tab beside the well, pointing into it.
TCanvas Marker(TColor color) {
  TCanvas tab(MarkerWidth, MarkerHeight, Rgb(12, 14, 30));
  tab.FillShape(Box(0, 0, MarkerWidth, MarkerHeight), Solid(Rgb(40, 50, 86)));
  // This second box is inset by one pixel at the top, right and bottom but not at the left, so the
  // first fill survives as a border on three sides and the tab stays open towards the arrow's tip.
  tab.FillShape(Box(0, 1, MarkerWidth - 1, MarkerHeight - 1), Solid(Rgb(12, 14, 30)));
  // The triangle and the shaft overlap from x = 7 to 7.5, which leaves no seam where they join.
  TSdf arrow = Union(Polygon({{1, 6}, {7.5, 1.2}, {7.5, 10.8}}), Box(7, 4, 12.5, 8));
  tab.FillShape(arrow, VerticalGradient(1, Lighten(color, 0.55), 11, Darken(color, 0.2)));
  return tab;
}

// Drawn additively over the well at half strength, so it is bright on black.
TCanvas Pause() {
  TCanvas image(PauseWidth, PauseHeight);
  TMask frame(PauseWidth, PauseHeight);
  // The inner box is inset by 3 and its radius is 3 smaller (14 - 3 = 11), so the corners stay
  // concentric and the frame is equally thick all the way round.
  frame.FillShape(Subtract(Box(4, 4, PauseWidth - 4, PauseHeight - 4, 14), Box(7, 7, PauseWidth - 7,
                                                                                 PauseHeight - 7, 11)));
  // Blur works in place, so the glow is made from a copy and the sharp frame is kept for its own
  // pass afterwards.
  TMask glow = frame;
  glow.Blur(6);
  glow.AddOnto(image, 0, 0, Solid(Rgb(60, 120, 255)), 1.3);
  frame.AddOnto(image, 0, 0, Solid(Rgb(150, 200, 255)), 1.0);
  const double scale = 3.2, advance = 28;
  const std::string word = "PAUSE";
  double x = (PauseWidth - SmoothTextWidth(word, scale, advance)) / 2;
  TMask text = SmoothTextMask(PauseWidth, PauseHeight, word, x, 18, scale, 3.0, advance, 0.42);
  TMask halo = text;
  halo.Blur(5);
  halo.AddOnto(image, 0, 0, Solid(Rgb(80, 140, 255)), 1.4);
  // The letters are painted over their halo rather than added to it, which keeps the gradient's
  // colours true instead of washing them out.
  text.PaintOnto(image, 0, 0, VerticalGradient(18, Rgb(255, 255, 255), 45, Rgb(150, 210, 255)));
  const std::string hint = "press P";
  // At scale 1 SmoothTextMask copies glyphs pixel for pixel only when their origin is whole.
  // Rounding down here, with the whole advance of 9 and y = 62, keeps the small hint crisp; a
  // half-pixel start would send it through the smoothing.
  double hx = std::floor((PauseWidth - SmoothTextWidth(hint, 1.0, 9)) / 2);
  TMask small = SmoothTextMask(PauseWidth, PauseHeight, hint, hx, 62, 1.0, 1.0, 9, 0.5);
  small.PaintOnto(image, 0, 0, Solid(Rgb(170, 190, 230)));
  // The added glow and halo have strengths above 1 and overlap the frame, so channels can pass
  // full brightness until they are clamped here.
  image.ClampAll();
  return image;
}

// The common ground of the five special tiles. Only gloss and glint are set, so the bevel keeps
// the same default as an ordinary block.
TCanvas SpecialBase(TColor base) {
  TBevelStyle style;
  style.Gloss = 0.18;
  style.Glint = 0.3;
  return BevelTile(CellSize, CellSize, base, style);
}

TCanvas Digger() {
  TCanvas tile = SpecialBase(Rgb(214, 150, 40));
  tile.FillShape(Box(4.5, 3, 15.5, 6.5, 1), VerticalGradient(3, Rgb(90, 96, 110), 6.5, Rgb(34, 36, 46)));
  TSdf bit = Polygon({{5.6, 6.5}, {14.4, 6.5}, {10, 17.8}});
  // The grown shape goes down first; the bit then covers all but a dark rim 0.7 wide. Surprise and
  // Pusher outline their symbols the same way.
  tile.FillShape(Grow(bit, 0.7), Solid(Rgb(40, 30, 20)));
  tile.FillShape(bit, [](double x, double y) {
    TColor steel = Mix(Rgb(250, 252, 255), Rgb(110, 118, 136), Clamp01((x - 6) / 8));
    // Slanted stripes with a period of 3.6, of which the first 1.0 is dark. At (10, 10) the sum is
    // 8 + 12.5 + 40 = 60.5, which leaves 2.9 and so plain steel. The 40 only shifts the phase
    // here, as x and y are already positive inside the bit.
    double groove = std::fmod(x * 0.8 + y * 1.25 + 40, 3.6);
    return groove < 1.0 ? Darken(steel, 0.5) : steel;
  });
  return tile;
}

TCanvas Virus() {
  TCanvas tile = SpecialBase(Rgb(34, 70, 44));
  TSdf body = Circle(10, 10, 4.2);
  // Eight spikes 45 degrees apart, turned by 0.2 radians so that none lies exactly along an axis.
  // Each knob is centred 6.6 from the middle with radius 1.3, so the shape reaches 7.9 from (10,
  // 10).
  for (int k = 0; k < 8; ++k) {
    double a = k * std::numbers::pi / 4 + 0.2;
    double ex = 10 + 6.6 * std::cos(a), ey = 10 + 6.6 * std::sin(a);
    body = Union(body, Capsule(10, 10, ex, ey, 0.7));
    body = Union(body, Circle(ex, ey, 1.3));
  }
  TMask glow(CellSize, CellSize);
  glow.FillShape(body);
  glow.Blur(2);
  // Added before the body is filled, so the body covers the middle of the glow and it shows mainly
  // around the spikes.
  glow.AddOnto(tile, 0, 0, Solid(Rgb(60, 200, 40)), 0.5);
  tile.FillShape(body, [](double x, double y) {
    double d = std::hypot(x - 8.8, y - 8.6);
    return Mix(Rgb(220, 255, 150), Rgb(60, 190, 30), Clamp01(d / 6.5));
  });
  tile.FillShape(Circle(8.6, 9.2, 0.9), Solid(Rgb(20, 60, 14)));
  tile.FillShape(Circle(11.6, 9.2, 0.9), Solid(Rgb(20, 60, 14)));
  tile.ClampAll();
  return tile;
}

TCanvas Bomb() {
  TCanvas tile = SpecialBase(Rgb(214, 74, 34));
  // The parts are drawn back to front: the cap hides the lower end of the fuse, the ball hides the
  // lower part of the cap, and the spark sits over the fuse's upper end.
  tile.FillShape(Capsule(12.5, 6.5, 15, 3.8, 0.7), Solid(Rgb(236, 214, 170)));
  tile.FillShape(Box(10.6, 5.2, 13.6, 8.2, 0.6), Solid(Rgb(80, 84, 96)));
  tile.FillShape(Circle(9.4, 11.6, 5.6), [](double x, double y) {
    double d = std::hypot(x - 7.6, y - 9.6);
    return Mix(Rgb(120, 124, 150), Rgb(22, 22, 30), Clamp01(d / 6.0));
  });
  tile.FillShape(Circle(7.4, 9.4, 1.1), Solid(Rgb(230, 232, 255)), 0.8);
  TSdf spark = Polygon({{15.5, 0.8}, {16.3, 3.0}, {18.6, 3.6}, {16.4, 4.4}, {15.5, 6.6}, {14.7, 4.4},
                        {12.4, 3.6}, {14.7, 3.0}});
  tile.FillShape(spark, Solid(Rgb(255, 244, 120)));
  tile.FillShape(Circle(15.5, 3.7, 0.8), Solid(Rgb(255, 255, 255)));
  return tile;
}

TSdf QuestionMark(double cx, double top, double size) {
  const double r = size * 0.3, w = size * 0.1;
  const double ay = top + r + w;
  // The function is positive, meaning outside, only in the lower left quadrant. Intersecting with
  // it cuts that quarter from the ring and leaves the hook of the question mark.
  TSdf arc = Intersect(Ring(cx, ay, r, w), [=](double x, double y) {
    return (x < cx && y > ay) ? 1.0 : -1.0;
  });
  // The point 0.7 r right and 0.7 r down is about 0.99 r from the centre, so the stem starts on
  // the ring's own line at 45 degrees and flows out of the hook.
  TSdf stem = Union(Capsule(cx + r * 0.7, ay + r * 0.7, cx, ay + r * 1.35, w),
                    Capsule(cx, ay + r * 1.35, cx, ay + r * 1.75, w));
  return Union(Union(arc, stem), Circle(cx, top + size * 0.92, w * 1.25));
}

TCanvas Surprise() {
  TCanvas tile = SpecialBase(Rgb(142, 64, 226));
  TSdf mark = QuestionMark(10, 2.5, 15.5);
  tile.FillShape(Grow(mark, 0.9), Solid(Rgb(60, 16, 100)));
  tile.FillShape(mark, VerticalGradient(3, Rgb(255, 255, 200), 17, Rgb(255, 196, 40)));
  return tile;
}

TCanvas Pusher() {
  TCanvas tile = SpecialBase(Rgb(40, 130, 176));
  // The shaft ends at 10.5 and the head begins at 10; the overlap joins them without a gap.
  TSdf arrow = Union(Box(7.8, 3, 12.2, 10.5), Polygon({{4, 10}, {16, 10}, {10, 16.6}}));
  tile.FillShape(Grow(arrow, 0.9), Solid(Rgb(10, 40, 70)));
  tile.FillShape(arrow, VerticalGradient(3, Rgb(255, 255, 255), 16, Rgb(170, 230, 255)));
  tile.FillShape(Box(4, 16.8, 16, 17.8), Solid(Rgb(10, 40, 70)));
  return tile;
}

// A panel of the HUD: a dark glass plate with a lit border and a soft outer glow.
void Panel(TCanvas& bg, TBoxRect r, TColor accent) {
  // A box at the screen's top edge keeps its top border on the screen.
  const double x0 = r.Left, y0 = r.Top, x1 = r.Right, y1 = r.Bottom;
  TSdf plate = Box(x0, y0, x1, y1, 7);
  // The mask is as large as the whole canvas so that the blur can spread beyond the panel's box.
  TMask glow(bg.Width(), bg.Height());
  glow.FillShape(Grow(plate, 1));
  glow.Blur(6);
  glow.AddOnto(bg, 0, 0, Solid(Times(accent, 0.22)), 1.0);
  // At 0.92 opacity the plate covers most of the glow and backdrop beneath it, so the glow must be
  // added first and remains visible mainly outside the border.
  bg.FillShape(plate, VerticalGradient(y0, Rgb(20, 26, 54), y1, Rgb(8, 10, 24)), 0.92);
  // The plate minus itself shrunk by 1.4 leaves a rim 1.4 pixels wide that follows the rounded
  // corners.
  bg.FillShape(Subtract(plate, Grow(plate, -1.4)), VerticalGradient(y0, Lighten(accent, 0.35), y1,
                                                                  Darken(accent, 0.35)));
  // A reflection along the top edge of the glass.
  bg.FillShape(Intersect(Grow(plate, -2.5), Box(x0, y0, x1, y0 + 10)), Solid(Rgb(255, 255, 255)), 0.05);
}

// The lip boxes below fill the well's area too, so this has to run before WellInterior, which
// overwrites those pixels.
void WellFrame(TCanvas& bg, TBoxRect w) {
  TBevelStyle style;
  style.Bevel = 3;
  style.Gloss = 0;
  style.Glint = 0;
  style.Corner = 4;
  ShadeBevel(bg, w.Left - 7, w.Top - 12, w.Right + 7, w.Bottom + 7, Rgb(70, 92, 150), style);
  // The inner lip: a dark step down into the well.
  bg.FillShape(Box(w.Left - 2, w.Top - 2, w.Right + 2, w.Bottom + 2, 2), Solid(Rgb(10, 12, 26)));
  // This box is one pixel smaller on each side than the one before, so once the interior is drawn
  // a dark ring and a lighter ring, one pixel each, are left around the well.
  bg.FillShape(Box(w.Left - 1, w.Top - 1, w.Right + 1, w.Bottom + 1, 1), Solid(Rgb(40, 54, 96)));
}

// The well reaches the screen's top edge, where its frame is off the screen: a lit rim along the top
// row closes it (settled blocks of that row cover it).
void WellTopRim(TCanvas& bg, TBoxRect w) {
  if (w.Top > 0) return;
  // These rows lie inside the well's own area, so the rim must be drawn after WellInterior or it
  // would be overwritten.
  bg.FillShape(Box(w.Left - 7, 0, w.Right + 7, 2), Solid(Rgb(70, 92, 150)));
  bg.FillShape(Box(w.Left - 7, 2, w.Right + 7, 3), Solid(Rgb(40, 54, 96)));
}

void WellInterior(TCanvas& bg, TBoxRect w) {
  for (int y = w.Top; y < w.Bottom; ++y) {
    for (int x = w.Left; x < w.Right; ++x) {
      double t = double(y - w.Top) / (w.Bottom - w.Top);
      // Zero in the middle and 1 at the left edge. For a well from 100 to 300, x = 150 gives 0.5,
      // and the squared term below darkens it by 0.075 against 0.3 at the edge.
      double side = std::fabs((x - (w.Left + w.Right) / 2.0) / ((w.Right - w.Left) / 2.0));
      TColor c = Mix(Rgb(14, 18, 40), Rgb(8, 10, 24), t);
      c = Darken(c, 0.3 * side * side);
      // Counted from the well's corner, not the screen's, so the grid lines up with the cells
      // wherever the well is placed.
      int cx = (x - w.Left) % CellSize, cy = (y - w.Top) % CellSize;
      if (cx == 0 || cy == 0) c = Lighten(c, 0.025);
      // Lights the four corner pixels of each cell; where four cells meet, these form a dot of two
      // by two pixels.
      if ((cx == 0 || cx == CellSize - 1) && (cy == 0 || cy == CellSize - 1)) c = Plus(c, Rgb(14, 18, 40));
      bg.At(x, y) = c;
    }
  }
}

// Sets every pixel of the canvas, so it must come before anything else is drawn.
void Backdrop(TCanvas& bg) {
  for (int y = 0; y < bg.Height(); ++y) {
    for (int x = 0; x < bg.Width(); ++x) {
      double t = double(y) / bg.Height();
      TColor c = Mix(Rgb(20, 26, 58), Rgb(6, 8, 22), t);
      double n = FractalNoise(x / 70.0, y / 70.0, 11, 4);
      c = Times(c, 0.8 + 0.45 * n);
      // One pixel in nine is lightened, two further left on each row down: x = 0, 9, 18 on row 0
      // and 7, 16, 25 on row 1. This makes a faint diagonal weave.
      if ((x + 2 * y) % 9 == 0) c = Lighten(c, 0.018);
      double vx = (x - 200) / 240.0, vy = (y - 300) / 380.0;
      // Darkening grows with the squared distance from (200, 300), where it is zero. At (0, 0) it
      // is 0.5 * (0.694 + 0.623), about 0.66; the clamp stops it at full black.
      c = Darken(c, Clamp01(0.5 * (vx * vx + vy * vy)));
      bg.At(x, y) = c;
    }
  }
}

// Four-pointed sparkles: the glint of the game's name.
void Sparkle(TCanvas& bg, double cx, double cy, double size, double strength) {
  // Long tips alternate with notches at 16 percent of the size on the diagonals, which gives the
  // thin four-pointed shape.
  TSdf star = Polygon({{cx, cy - size}, {cx + size * 0.16, cy - size * 0.16}, {cx + size, cy},
                       {cx + size * 0.16, cy + size * 0.16}, {cx, cy + size}, {cx - size * 0.16, cy + size * 0.16},
                       {cx - size, cy}, {cx - size * 0.16, cy - size * 0.16}});
  TMask mask(bg.Width(), bg.Height());
  mask.FillShape(star);
  TMask glow = mask;
  // The blur scales with the star, so a small sparkle gets a small halo: 3.5 for size 7.
  glow.Blur(size * 0.5);
  glow.AddOnto(bg, 0, 0, Solid(Rgb(90, 150, 255)), strength);
  mask.AddOnto(bg, 0, 0, Solid(Rgb(230, 240, 255)), strength);
}

// The game's name down the right-hand column, in the smooth font, softly lit.
void Title(TCanvas& bg, TBoxRect well) {
  const std::string name = "GLINTFALL";
  const double scale = 2.5, step = 36;
  // Centres a glyph 7 units wide between the frame's outer edge and the screen's right edge. The 7
  // added to Right is the frame's overhang in WellFrame and has to change with it.
  const double x = (well.Right + 7 + ScreenWidth) / 2.0 - 7 * scale / 2;
  for (size_t i = 0; i < name.size(); ++i) {
    double y = 110 + i * step;
    // Each letter gets its own mask, so the gradient restarts at every letter's top; the advance
    // is 0 because the text is a single character.
    TMask letter = SmoothTextMask(bg.Width(), bg.Height(), std::string(1, name[i]), x, y, scale, scale, 0, 0.42);
    TMask halo = letter;
    halo.Blur(5);
    halo.AddOnto(bg, 0, 0, Solid(Rgb(50, 90, 220)), 0.55);
    TMask edge = letter.Dilated(1.2);
    edge.PaintOnto(bg, 0, 0, Solid(Rgb(8, 12, 30)), 0.8);
    letter.PaintOnto(bg, 0, 0, VerticalGradient(y, Rgb(200, 220, 255), y + 22, Rgb(90, 120, 210)), 0.75);
  }
  Sparkle(bg, x + 19, 108, 7, 0.9);
  Sparkle(bg, x - 4, 110 + 5 * step + 20, 4, 0.6);
}

// A few faint glints scattered over the side columns.
void Glints(TCanvas& bg) {
  // Each entry is centre x, centre y and size.
  const double spots[][3] = {{34, 210, 3.5}, {70, 268, 2.5}, {22, 350, 3}, {62, 430, 4}, {40, 520, 2.5},
                             {330, 40, 3}, {378, 470, 3.5}, {340, 548, 2.5}, {76, 585, 3}};
  for (const auto& s : spots) Sparkle(bg, s[0], s[1], s[2], 0.35);
}

// The order matters: the backdrop first, the frame before the interior, the rim after it, then the
// panels. Clamping comes last because the glows, halos and sparkles add light.
TCanvas Background() {
  const TScreenLayout layout;
  TCanvas bg(ScreenWidth, ScreenHeight);
  Backdrop(bg);
  Glints(bg);
  Title(bg, layout.Well);
  WellFrame(bg, layout.Well);
  WellInterior(bg, layout.Well);
  WellTopRim(bg, layout.Well);
  Panel(bg, layout.NextBlock, Accent);
  Panel(bg, layout.BlitzBonus, Rgb(220, 90, 255));
  // Uses the same constant that IniText writes as StatusBox, so the drawn panel and the configured
  // box agree.
  Panel(bg, DefaultStatusBox, Rgb(255, 190, 60));
  bg.ClampAll();
  return bg;
}

TSmallFontStyle LitFont() {
  TSmallFontStyle style;
  style.Top = Rgb(255, 255, 255);
  style.Bottom = Rgb(255, 214, 110);
  style.Shadow = true;
  style.Edge = Rgb(30, 22, 40);
  return style;
}

// Neither shadow nor outline is switched on, so Edge is never used and keeps its default.
TSmallFontStyle UnlitFont() {
  TSmallFontStyle style;
  style.Top = Rgb(84, 92, 120);
  style.Bottom = Rgb(58, 64, 90);
  return style;
}

// The edge colour is scaled by the outline's coverage in BigFontImage, so it fades to black
// outwards. Stem widths and weight stay at their defaults.
TBigFontStyle BigFont() {
  TBigFontStyle style;
  style.Top = Rgb(255, 255, 226);
  style.Bottom = Rgb(255, 150, 30);
  style.Edge = Rgb(70, 26, 8);
  return style;
}

std::string IniText() {
  // The well, next-block and bonus boxes are literals, while Background draws from TScreenLayout,
  // so a change to that layout must be repeated here. The status box and font cell sizes come from
  // constants and follow by themselves.
  return "; Default look of Glintfall. Colours are red,green,blue; boxes are left,top,right,bottom.\r\n"
         "[Skin]\r\n"
         "IdleBGColor=0,0,0\r\n"
         "TransparentColor=none\r\n"
         "GameZoneBox=100,0,300,480\r\n"
         "NextBlockBox=10,0,90,80\r\n"
         "BlitzBonusBox=10,90,90,150\r\n"
         "StatusBox=" + std::to_string(DefaultStatusBox.Left) + "," + std::to_string(DefaultStatusBox.Top) + "," +
         std::to_string(DefaultStatusBox.Right) + "," + std::to_string(DefaultStatusBox.Bottom) + "\r\n"
         "FontCharWidth=" + std::to_string(SmallFontCellWidth) + "\r\n"
         "FontCharHeight=" + std::to_string(SmallFontCellHeight) + "\r\n"
         "BigFontCharWidth=" + std::to_string(BigFontCellWidth) + "\r\n"
         "BigFontCharHeight=" + std::to_string(BigFontCellHeight) + "\r\n";
}

}  // namespace

TSkinContent DefaultSkin() {
  TSkinContent skin;
  skin.Folder = "Default";
  // The index links name and colour: block0 is the grey entry, so reordering BlockColors would
  // recolour the blocks.
  for (int i = 0; i < 8; ++i) skin.Images.push_back({"block" + std::to_string(i), Block(BlockColors[i])});
  skin.Images.push_back({"blockcluster", Cluster()});
  skin.Images.push_back({"pause", Pause()});
  skin.Images.push_back({"background", Background()});
  skin.Images.push_back({"sp-digger", Digger()});
  skin.Images.push_back({"sp-virus", Virus()});
  skin.Images.push_back({"sp-bomb", Bomb()});
  skin.Images.push_back({"sp-surprise", Surprise()});
  skin.Images.push_back({"sp-pusher", Pusher()});
  skin.Images.push_back({"brick", Brick()});
  // The three fonts are rendered with the same cell constants that IniText writes, which keeps the
  // pictures and the stated character sizes in step.
  skin.Images.push_back({"texton", SmallFontImage(LitFont(), SmallFontCellWidth, SmallFontCellHeight)});
  skin.Images.push_back({"textoff", SmallFontImage(UnlitFont(), SmallFontCellWidth, SmallFontCellHeight)});
  skin.Images.push_back({"textbig", BigFontImage(BigFont(), BigFontCellWidth, BigFontCellHeight)});
  skin.Images.push_back({"brickmax", Marker(Rgb(255, 84, 64))});
  skin.Images.push_back({"brickcur", Marker(Rgb(255, 226, 80))});
  skin.Images.push_back({"bricktarget", Marker(Rgb(72, 232, 120))});
  skin.Ini = IniText();
  return skin;
}
