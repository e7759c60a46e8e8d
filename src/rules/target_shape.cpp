// The six target shapes, the comparison of a blasted group with the current one, and the fading sprite
// that shows the target when a level is announced.
#include "rules/target_shape.h"

#include <algorithm>

#include "app/game.h"
#include "platform/numbers.h"

namespace {

// Indexed by difficulty - 1, then shape - 1. Each holds exactly the group size of its difficulty.
constexpr std::array<std::array<TShapePattern, 2>, 3> Patterns{{
    {{
        {{{1, 1, 0, 0, 0}, {0, 1, 1, 0, 0}, {0, 0, 1, 1, 0}}},
        {{{1, 1, 1, 0, 0}, {1, 1, 1, 0, 0}, {0, 0, 0, 0, 0}}},
    }},
    {{
        {{{1, 1, 1, 0, 0}, {1, 0, 1, 0, 0}, {1, 1, 1, 0, 0}}},
        {{{1, 0, 0, 1, 0}, {1, 1, 1, 1, 0}, {1, 0, 0, 1, 0}}},
    }},
    {{
        {{{1, 1, 1, 1, 0}, {0, 1, 1, 0, 0}, {1, 1, 1, 1, 0}}},
        {{{1, 0, 1, 0, 1}, {1, 1, 1, 1, 1}, {0, 1, 0, 1, 0}}},
    }},
}};

// The group laid into a 3 x 5 grid with its longer side along the grid rows; false when it cannot fit.
bool LayOut(const std::vector<std::pair<int, int>>& cells, TShapePattern& grid) {
  int c0 = cells.front().first, c1 = c0, r0 = cells.front().second, r1 = r0;
  for (const auto& [c, r] : cells) {
    c0 = std::min(c0, c);
    c1 = std::max(c1, c);
    r0 = std::min(r0, r);
    r1 = std::max(r1, r);
  }
  const int w = c1 - c0 + 1, h = r1 - r0 + 1;
  if (std::min(w, h) > 3 || std::max(w, h) > 5) return false;
  grid = {};
  for (const auto& [c, r] : cells) {
    // A square box is read column-wise, like a tall one.
    if (h < w)
      grid[static_cast<size_t>(r - r0)][static_cast<size_t>(c - c0)] = 1;
    else
      grid[static_cast<size_t>(c - c0)][static_cast<size_t>(r - r0)] = 1;
  }
  return true;
}

} // namespace

const TShapePattern* TargetPattern(int difficulty, int shape) {
  if (difficulty < 1 || difficulty > 3 || shape < 1 || shape > 2) return nullptr;
  return &Patterns[static_cast<size_t>(difficulty - 1)][static_cast<size_t>(shape - 1)];
}

bool MatchTargetShape(const std::vector<std::pair<int, int>>& cells, int shape, int difficulty) {
  const TShapePattern* p = TargetPattern(difficulty, shape);
  if (!p || cells.empty()) return false;
  TShapePattern grid;
  if (!LayOut(cells, grid)) return false;
  if (grid == *p) return true;
  const TShapePattern flipped = {grid[2], grid[1], grid[0]};
  return flipped == *p;
}

TTargetShapeSprite::TTargetShapeSprite(TSpriteEngine& engine, double x, double y, int lifetime,
                                       int targetShape, int difficulty, const TPictureItem* image)
    : TImageSprite(engine), Difficulty(difficulty), TargetShape(targetShape), Lifetime(lifetime) {
  X = x;
  Y = y;
  Image = image;
  if (image) {
    Width = image->Width() * 3 / 2;
    Height = image->Height() * 5 / 2;
  }
}

void TTargetShapeSprite::Advance(int lagCount) {
  Elapsed += lagCount;
  if (Elapsed > Lifetime) Dead();
}

void TTargetShapeSprite::Settle() {
  // A sprite given no lifetime has nothing left to show.
  Alpha = Lifetime > 0 ? RoundEven((1.0 - static_cast<double>(Elapsed) / Lifetime) * 255) : 0;
}

void TTargetShapeSprite::Render() {
  Settle();
  if (!Image || !Engine.SurfacePtr()) return;
  const TShapePattern* p = TargetPattern(Difficulty, TargetShape);
  for (int r = 0; r < 3; ++r)
    for (int k = 0; k < 5; ++k) {
      if (p && (*p)[static_cast<size_t>(r)][static_cast<size_t>(k)] <= 0) continue;
      const int left = RoundEven(X - Width / 2.0 + r * 10);
      const int top = RoundEven(Y + k * 10);
      Image->DrawAlpha(Surface(), {left, top, left + 10, top + 10}, 0, Alpha);
    }
}

TTargetShapeSprite* NewTargetShapeSprite(TGame& game, int x, int y, int difficulty, int targetShape,
                                         int lifetime) {
  const TPictureItem* image = &game.Image("blockcluster");
  return game.DXSpriteEngine.Add<TTargetShapeSprite>(TargetShapeDrawOrder, x, y, lifetime, targetShape,
                                                     difficulty, image);
}
