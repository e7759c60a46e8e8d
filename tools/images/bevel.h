// Glossy bevelled tiles: a dark rim, a sloped edge lit from the top left, a face with a soft
// gradient, a gloss band and a specular glint. Blocks, bricks, fragments and panels use it.
#pragma once
#include "images/canvas.h"

struct TBevelStyle {
  double Outline = 1.0;        // width of the dark outer line
  double OutlineDarken = 0.6;  // how much darker than the base the outer line is
  double Bevel = 3.0;          // width of the sloped rim
  double Slope = 0.65;          // steepness of the rim: more gives stronger light and shade
  double Corner = 0.0;         // corner radius
  double Gloss = 0.32;         // strength of the light band over the upper face
  double Glint = 0.75;         // strength of the specular spot near the top-left of the face
  double FaceShade = 0.18;     // darkening of the face towards its bottom
};

// Shades the rectangle (x0, y0)-(x1, y1) of the canvas as a bevelled tile of colour `base`.
void ShadeBevel(TCanvas& canvas, double x0, double y0, double x1, double y1, TColor base,
                const TBevelStyle& style);
// A w x h tile on `backdrop`.
TCanvas BevelTile(int w, int h, TColor base, const TBevelStyle& style, TColor backdrop = {});
