// TChenilleSprite: the caterpillar of the bonus game, an inchworm of four segments that crawls along
// whatever floor it stands on inside the well, drops through gaps and bursts into the four balls.
#pragma once
#include <array>
#include <cstdint>

#include "platform/sprite_engine.h"

class TGame;

// Offset (dx, dy) of each segment from the caterpillar's position, by frame 1..4 (entry 0 unused).
struct TSegmentOffset {
  int Dx, Dy;
};
extern const std::array<std::array<TSegmentOffset, 4>, 5> ChenilleSegments;
// The ring of grey bricks built round the caterpillar, 6 columns by 4 rows, by row.
extern const std::array<std::array<int, 6>, 4> ChenilleRing;

class TChenilleSprite : public TImageSprite {
public:
  // No draw order of its own: drawn under the grid, which leaves its empty cells transparent.
  static constexpr int DrawOrder = 0;
  static constexpr int StepDelay = 20;
  static constexpr int OoooValue = 7000;
  static constexpr int QixValue = 3500;

  // (x, y) is the top-left of the first segment, in well pixels.
  TChenilleSprite(TSpriteEngine& engine, TGame& game, int x, int y);

  void Advance(int lagCount) override;
  void Render() override;

  // False when the caterpillar sits in a pit one cell wide; it then curls up in the pit's column.
  bool CanCrawl();
  // One crawling step; false when the way is barred (the caterpillar then turns round).
  bool StepLeft();
  bool StepRight();
  // Four balls where the segments are, and the caterpillar is gone.
  void Burst();

  int32_t StepTimer = StepDelay;
  int32_t Frame = 1;
  int32_t Direction = 1;  // 1 crawling left, -1 crawling right
  int32_t BallWidth = 0;
  bool QixGiven = false;

private:
  TGame& Game;

  // The well's walls and floor are solid to the caterpillar: a cell outside the grid is occupied.
  bool Occupied(int col, int row) const;
  bool Empty(int col, int row) const { return !Occupied(col, row); }
  // Closed when the neighbouring column has a block in the caterpillar's row or no floor under it.
  bool Closed(int col, int row) const { return Occupied(col, row) || Empty(col, row + 1); }
  int WellWidth() const;
  void FallOrFinish(int col, int row);
  void Crawl(int lagCount, int col, int row);
};
