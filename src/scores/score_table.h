// Drawing of the high-score table onto the idle backdrop.
#pragma once
#include "platform/image_list.h"
#include "platform/surface.h"
#include "scores/high_scores.h"

void DrawScoreTable(TSurface& surface, const TScoreList& list, const TPictureItem& font, int highlight);
