// The program's icon: a little stack of glossy blocks with a sparkle, as a 64 x 64 picture and as
// the same drawing in SVG for desktop menus.
#include <sstream>

#include "images/bevel.h"
#include "images/images.h"

namespace {

// Draws the program's icon in two forms from one table of blocks. ProgramIcon paints it onto a
// canvas and ProgramIconSvg writes it as text; both walk the table and place blocks with the same
// cell size and offsets, so moving a block changes both. The background, halo and star are spelled
// out in each method, so a change to one of these has to be made twice.
struct TIconBlock {
  int Column, Row;
  // Color feeds the canvas and Hex the SVG, so both must name the same colour: 226, 28, 36 is e2,
  // 1c, 24.
  TColor Color;
  const char* Hex;
};

// Five blocks on a 3 x 3 grid of 16-pixel cells starting at (8, 10).
const TIconBlock IconBlocks[] = {
    {0, 2, Rgb(226, 28, 36), "#e21c24"},  {1, 2, Rgb(246, 212, 24), "#f6d418"},
    {2, 2, Rgb(34, 92, 232), "#225ce8"},  {0, 1, Rgb(36, 196, 64), "#24c440"},
    {1, 0, Rgb(255, 138, 18), "#ff8a12"},
};
constexpr int IconCell = 16, IconLeft = 8, IconTop = 10;

// Eight corners taken in turn round the centre, tips at size and waists at 0.18 of it.
TSdf Star(double cx, double cy, double size) {
  double k = size * 0.18;
  return Polygon({{cx, cy - size}, {cx + k, cy - k}, {cx + size, cy}, {cx + k, cy + k}, {cx, cy + size},
                  {cx - k, cy + k}, {cx - size, cy}, {cx - k, cy - k}});
}

}  // namespace

TNamedImage ProgramIcon() {
  TCanvas icon(64, 64, Rgb(4, 5, 12));
  icon.FillShape(Box(1, 1, 63, 63, 10), VerticalGradient(0, Rgb(30, 40, 90), 64, Rgb(8, 10, 28)));
  // The inner radius is the outer one less the 1.5-pixel inset, which keeps the rim equally wide
  // round the corners.
  icon.FillShape(Subtract(Box(1, 1, 63, 63, 10), Box(2.5, 2.5, 61.5, 61.5, 8.5)), Solid(Rgb(96, 150, 255)));
  TBevelStyle style;
  style.Bevel = 2.5;
  for (const TIconBlock& b : IconBlocks) {
    double x = IconLeft + b.Column * IconCell, y = IconTop + b.Row * IconCell;
    ShadeBevel(icon, x, y, x + IconCell, y + IconCell, b.Color, style);
  }
  TMask glint(64, 64);
  glint.FillShape(Star(48, 17, 10));
  // Copied before the blur, so the star keeps its sharp edge; it is painted after the halo to lie
  // on top.
  TMask halo = glint;
  halo.Blur(4);
  halo.AddOnto(icon, 0, 0, Solid(Rgb(90, 150, 255)), 0.8);
  glint.PaintOnto(icon, 0, 0, Solid(Rgb(240, 246, 255)));
  icon.ClampAll();
  return {"icon", icon};
}

std::string ProgramIconSvg() {
  std::ostringstream svg;
  svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" viewBox=\"0 0 64 64\">\n"
      << "  <defs>\n"
      << "    <linearGradient id=\"bg\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">\n"
      << "      <stop offset=\"0\" stop-color=\"#1e285a\"/><stop offset=\"1\" stop-color=\"#080a1c\"/>\n"
      << "    </linearGradient>\n"
      << "    <linearGradient id=\"gloss\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">\n"
      << "      <stop offset=\"0\" stop-color=\"#fff\" stop-opacity=\"0.55\"/>\n"
      << "      <stop offset=\"0.5\" stop-color=\"#fff\" stop-opacity=\"0.12\"/>\n"
      << "      <stop offset=\"0.52\" stop-color=\"#fff\" stop-opacity=\"0\"/>\n"
      << "      <stop offset=\"1\" stop-color=\"#000\" stop-opacity=\"0.25\"/>\n"
      << "    </linearGradient>\n"
      << "    <radialGradient id=\"halo\"><stop offset=\"0\" stop-color=\"#5a96ff\" stop-opacity=\"0.8\"/>"
      << "<stop offset=\"1\" stop-color=\"#5a96ff\" stop-opacity=\"0\"/></radialGradient>\n"
      << "  </defs>\n"
      << "  <rect x=\"1.5\" y=\"1.5\" width=\"61\" height=\"61\" rx=\"10\" fill=\"url(#bg)\" stroke=\"#6096ff\" "
         "stroke-width=\"1.5\"/>\n";
  for (const TIconBlock& b : IconBlocks) {
    int x = IconLeft + b.Column * IconCell, y = IconTop + b.Row * IconCell;
    // Inside the group a block spans 0 to 16, so these numbers hold only while IconCell is 16;
    // changing IconCell moves the blocks but does not resize them.
    svg << "  <g transform=\"translate(" << x << " " << y << ")\">\n"
        << "    <rect width=\"16\" height=\"16\" fill=\"" << b.Hex << "\"/>\n"
        << "    <path d=\"M0 0H16L13.5 2.5H2.5V13.5L0 16Z\" fill=\"#fff\" fill-opacity=\"0.4\"/>\n"
        << "    <path d=\"M16 16H0L2.5 13.5H13.5V2.5L16 0Z\" fill=\"#000\" fill-opacity=\"0.35\"/>\n"
        << "    <rect x=\"2.5\" y=\"2.5\" width=\"11\" height=\"11\" fill=\"url(#gloss)\"/>\n"
        << "    <rect x=\"0.5\" y=\"0.5\" width=\"15\" height=\"15\" fill=\"none\" stroke=\"#000\" "
           "stroke-opacity=\"0.45\"/>\n"
        << "  </g>\n";
  }
  // The path is Star(48, 17, 10) written out: its waist is 1.8, giving corners such as 49.8, 15.2.
  svg << "  <circle cx=\"48\" cy=\"17\" r=\"12\" fill=\"url(#halo)\"/>\n"
      << "  <path d=\"M48 7L49.8 15.2L58 17L49.8 18.8L48 27L46.2 18.8L38 17L46.2 15.2Z\" fill=\"#f0f6ff\"/>\n"
      << "</svg>\n";
  return svg.str();
}
