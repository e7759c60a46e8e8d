// The picture sets the generator writes: the two skins, the effect images and the program icon.
#pragma once
#include <string>
#include <vector>

#include "images/canvas.h"

struct TNamedImage {
  std::string Name;  // the image's name in the game, without ".bmp"
  TCanvas Picture;
};

struct TSkinContent {
  std::string Folder;               // the folder under Skins/
  std::vector<TNamedImage> Images;  // in the image list's order
  std::string Ini;                  // the text of its skin.ini
};

TSkinContent DefaultSkin();
// A skin for players who tell colours apart poorly: every block colour carries its own symbol.
TSkinContent HighContrastSkin();
std::vector<TNamedImage> EffectImages();
TNamedImage ProgramIcon();
std::string ProgramIconSvg();
