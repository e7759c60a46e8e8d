// The target shape of each difficulty: matching a blasted group against it, and the sprite that shows it.
#pragma once
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/image_list.h"
#include "platform/sprite_engine.h"

class TGame;

// A target pattern: 3 rows of 5 places, 1 where a block belongs, kept in the top-left corner.
using TShapePattern = std::array<std::array<int8_t, 5>, 3>;

// The pattern of shape 1 or 2 of difficulty 1..3; nullptr for any other pair.
const TShapePattern* TargetPattern(int difficulty, int shape);

// True when the group (cells as (column, row), in any order) has the target shape: the pattern laid along
// the group's longer side, or that pattern mirrored across the long side.
bool MatchTargetShape(const std::vector<std::pair<int, int>>& cells, int shape, int difficulty);

// The announced target, drawn upright (the pattern's rows become columns) in 10-pixel blocks and fading out.
class TTargetShapeSprite : public TImageSprite {
public:
  // X is the horizontal centre of the drawing, Y its top.
  TTargetShapeSprite(TSpriteEngine& engine, double x, double y, int lifetime, int targetShape, int difficulty,
                     const TPictureItem* image);
  void Advance(int lagCount) override;
  void Settle() override;
  void Render() override;

  int32_t Difficulty = 0;
  int32_t TargetShape = 0;
  int32_t Lifetime = 0;
  int32_t Elapsed = 0;
  int32_t Alpha = 0;
};

// Drawn with the fading messages it accompanies.
inline constexpr int TargetShapeDrawOrder = 5;

// Shows the target shape of the difficulty centred on x with its top at y, for lifetime lag units.
TTargetShapeSprite* NewTargetShapeSprite(TGame& game, int x, int y, int difficulty, int targetShape,
                                         int lifetime);
