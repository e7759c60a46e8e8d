// Drawing of the high-score table onto the idle backdrop.
#pragma once
#include "platform/image_list.h"
#include "platform/surface.h"
#include "scores/high_scores.h"

void DrawScoreTable(TSurface& surface, const TScoreList& list, const TPictureItem& font, int highlight);

// How many cells of a name the table's row shows with this font on a surface this wide: the name
// column reaches from the surface's left edge to the score column.
int ScoreTableNameChars(int surfaceWidth, const TPictureItem& font);
// A name as its row shows it: in the font's letters, and a name longer than the column cut with a
// closing "." so that it never runs past the surface's edge.
std::string ScoreTableName(const std::string& name, int maxChars);
