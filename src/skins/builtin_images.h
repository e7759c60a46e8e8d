// The cell sizes the program carries for the entries of its skinnable image list.
#pragma once
#include <string>

struct TCellSize {
  int Width = 0, Height = 0;  // 0: the whole picture is one cell
};

// The image list's own cell size of an entry: texton 14 x 17, textbig 10 x 10, and one whole-picture
// cell for every other entry (textoff among them). A font picture that a skin brings itself is cut with
// this when its skin.ini names no size.
TCellSize ClassicCellSize(const std::string& imageName);  // the name as the image list spells it
