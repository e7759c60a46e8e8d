// Names, sizes and layout shared by every picture the generator makes: the image list's order, the
// font cell grid, and the rectangles of the 400 x 600 screen the backgrounds are drawn for.
#pragma once
#include <array>
#include <string>

struct TBoxRect {
  int Left, Top, Right, Bottom;
};

// The skinnable images in the game's image-list order (the game addresses some by index).
inline const std::array<std::string, 23> SkinImageNames = {
    "block0", "block1",     "block2",  "block3",   "block4",  "block5",      "block6",      "block7",
    "blockcluster", "pause", "background", "sp-digger", "sp-virus", "sp-bomb", "sp-surprise", "sp-pusher",
    "brick",  "texton",     "textoff", "textbig",  "brickmax", "brickcur",   "bricktarget"};

// The effect images built into the program, not part of any skin.
inline const std::array<std::string, 10> EffectImageNames = {
    "smoke1", "smoke2", "smoke3", "boom1", "boom2", "ball1", "ball2", "ball3", "ball4", "sniperspot"};

constexpr int ScreenWidth = 400;
constexpr int ScreenHeight = 600;
constexpr int CellSize = 20;

// Every font image holds its 67 glyph cells 16 to a row (five rows, the last one partly empty).
constexpr int FontCellsPerRow = 16;
constexpr int FontCellRows = 5;
// Eight pixels: the glyph's seven and one for its shadow. At ten, "Color groups : 10 blocks" (24 cells)
// was wider than the 200-pixel well it is centred on.
constexpr int SmallFontCellWidth = 8;
constexpr int SmallFontCellHeight = 12;
constexpr int BigFontCellWidth = 14;
constexpr int BigFontCellHeight = 20;

// Sizes of the small pieces of a skin.
constexpr int BrickWidth = 20;
constexpr int BrickHeight = 10;
constexpr int MarkerWidth = 14;
constexpr int MarkerHeight = 12;
constexpr int ClusterSize = 10;
constexpr int PauseWidth = 180;
constexpr int PauseHeight = 90;

// The layout the game uses when a skin names no boxes.
struct TScreenLayout {
  TBoxRect Well{100, 0, 300, 480};
  TBoxRect NextBlock{10, 0, 90, 80};
  TBoxRect BlitzBonus{10, 90, 90, 150};
  TBoxRect Status{100, 490, 300, 598};
};
