// Balls and caterpillars let loose in random wells for many ticks of random length, with a random piece
// batting the balls about and blocks dropped on or dug out under the caterpillars. Meant for the
// sanitizer build, which turns any access outside the grid or the save slots into a failure.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <ostream>

#include "bonus/bonus_game.h"

namespace {

struct TFuzzCounts {
  int Bursts = 0, BallsLost = 0, BrickHits = 0;
};

void RandomWell(TBonusGame& g, TRandom& rnd) {
  const int top = rnd.RandomInt(24);
  const double density = 0.2 + 0.8 * rnd.RandomReal();
  for (int c = 0; c < 10; ++c)
    for (int r = 0; r < 24; ++r) {
      int v = 0;
      if (r >= top && rnd.RandomReal() < density) {
        v = 1 + rnd.RandomInt(8);
        // Now and then a block marked for removal: it is solid to both.
        if (rnd.RandomInt(10) == 0) v = -v;
      }
      g.G.Playfield->Cells[c][r] = v;
    }
  g.G.SaveCount = 0;
  for (int32_t& s : g.G.Saves) {
    s = rnd.RandomInt(3) == 0 ? 1 + rnd.RandomInt(3) : 0;
    g.G.SaveCount += s != 0;
  }
}

int Sum(const TBonusGame& g) {
  int total = 0;
  for (const auto& column : g.G.Playfield->Cells)
    for (int v : column) total += v;
  return total;
}

// The piece the balls meet: a random shape drifting down the well, sometimes sliding, sometimes a ghost.
void MovePiece(TBonusGame& g, TRandom& rnd, int lag) {
  TBlockSprite& p = *g.Piece;
  p.Y += p.Speed * lag;
  if (p.Y > 480 || rnd.RandomInt(300) == 0) {
    p.Shape = ShapeTable[static_cast<size_t>(1 + rnd.RandomInt(19))];
    p.Kind = rnd.RandomInt(10) == 0 ? BlockKind::Ghost : BlockKind::Normal;
    p.Speed = 0.1 + 1.9 * rnd.RandomReal();
    p.X = 20 * rnd.RandomInt(7);
    p.Y = -80 + rnd.RandomInt(60);
  }
  const int turn = rnd.RandomInt(40);
  if (turn == 0) p.State = PieceState::MovingLeft;
  if (turn == 1) p.State = PieceState::MovingRight;
  if (turn == 2) p.State = PieceState::Falling;
  if (p.State == PieceState::MovingLeft) p.X = std::max(0.0, p.X - 0.9 * lag);
  if (p.State == PieceState::MovingRight) p.X = std::min(120.0, p.X + 0.9 * lag);
  g.G.GameState = rnd.RandomInt(50) == 0 ? TGameState::Resolving : TGameState::PieceInPlay;
}

// Blocks landing on a caterpillar or dug out from under it.
void DisturbCaterpillars(TBonusGame& g, TRandom& rnd) {
  for (const TChenilleSprite* w : g.Sprites<TChenilleSprite>()) {
    const int c = static_cast<int>(w->X) / 20, r = static_cast<int>(w->Y) / 20;
    const int event = rnd.RandomInt(400);
    for (int dc = 0; dc < 2; ++dc) {
      if (!TGameContents::Inside(c + dc, r + 1)) continue;
      if (event == 0) g.G.Playfield->Cells[c + dc][r] = 1 + rnd.RandomInt(7);
      if (event == 1) g.G.Playfield->Cells[c + dc][r + 1] = 0;
    }
  }
}

// Ticks each ball has spent outside the well in a row.
using TOutside = std::map<const TBallSprite*, int>;

bool OutsideWell(const TBallSprite& b) { return b.X < -b.Width || b.X > 200 || b.Y < -b.Height || b.Y > 480; }

struct TWhere {
  int Well, Tick;
};
std::ostream& operator<<(std::ostream& o, const TWhere& w) {
  return o << "well " << w.Well << " tick " << w.Tick;
}

void CheckInvariants(const TBonusGame& g, int lag, TOutside& outside, const TWhere& where) {
  for (const auto& column : g.G.Playfield->Cells)
    for (int v : column) ASSERT_TRUE(v >= -8 && v <= 8) << where;
  int held = 0;
  for (int32_t s : g.G.Saves) {
    ASSERT_TRUE(s >= 0 && s <= 3) << where;
    held += s != 0;
  }
  ASSERT_EQ(held, g.G.SaveCount) << where;
  // A ball may stand past a wall or the floor for a while (a long tick, pushes by a piece of several
  // blocks, a ball thrown in outside), never far and never for long.
  TOutside now;
  for (const TBallSprite* b : g.Sprites<TBallSprite>()) {
    ASSERT_TRUE(b->X >= -60 - 1.1 * lag && b->X <= 260 + 1.1 * lag) << where << " ball x " << b->X;
    ASSERT_TRUE(b->Y >= -100 - 2.2 * lag && b->Y <= 600 + 2.2 * lag) << where << " ball y " << b->Y;
    ASSERT_TRUE(std::fabs(b->VX) <= 1.1 && std::fabs(b->VY) <= 2.2) << where;
    const auto old = outside.find(b);
    now[b] = OutsideWell(*b) ? (old == outside.end() ? 0 : old->second) + 1 : 0;
    ASSERT_LT(now[b], 300) << where << " ball outside at " << b->X << ", " << b->Y;
  }
  outside.swap(now);
  for (const TChenilleSprite* w : g.Sprites<TChenilleSprite>()) {
    ASSERT_TRUE(w->X >= 0 && w->X + 18 <= 200) << where << " caterpillar x " << w->X;
    ASSERT_TRUE(w->Y >= 3 * 20 + 13 && w->Y <= 23 * 20 + 13) << where << " caterpillar y " << w->Y;
    ASSERT_TRUE(w->Frame >= 1 && w->Frame <= 4) << where;
  }
}

TEST(BonusFuzz, BallsAndCaterpillarsInRandomWellsStayInTheWellOrLeaveIt) {
  TBonusGame g;
  g.PieceAt(60, -40, PieceState::Falling);
  TRandom rnd(20240607);
  TFuzzCounts n;
  TOutside outside;
  constexpr int Wells = 100, Ticks = 1500;
  for (int well = 0; well < Wells; ++well) {
    g.G.KillImageSprites();
    g.G.DXSpriteEngine.Dead();
    RandomWell(g, rnd);
    g.G.Playfield->Total = Sum(g);
    // Surprises anywhere, even at cells the game never passes, and a few balls thrown in at random.
    for (int k = rnd.RandomInt(3); k >= 0; --k)
      g.G.StartChenille(rnd.RandomInt(14) - 2, rnd.RandomInt(30) - 3);
    for (int k = rnd.RandomInt(3); k > 0; --k)
      g.G.DXSpriteEngine.Add<TBallSprite>(0, g.G, rnd.RandomInt(260) - 30, rnd.RandomInt(560) - 40,
                                          1 + rnd.RandomInt(4));
    for (int tick = 0; tick < Ticks; ++tick) {
      const int lag = rnd.RandomInt(20) == 0 ? 10 + rnd.RandomInt(50) : 1 + rnd.RandomInt(5);
      MovePiece(g, rnd, lag);
      DisturbCaterpillars(g, rnd);
      const int worms = g.Alive<TChenilleSprite>(), balls = g.Alive<TBallSprite>();
      int bricks = 0;
      for (int32_t s : g.G.Saves) bricks += s;
      g.G.DXSpriteEngine.Dead();
      g.G.DXSpriteEngine.Move(lag);
      // What the repaint of the frame would count.
      g.G.Playfield->Total = Sum(g);
      const int wormsAfter = g.Alive<TChenilleSprite>(), ballsAfter = g.Alive<TBallSprite>();
      n.Bursts += worms - wormsAfter;
      n.BallsLost += balls + 4 * (worms - wormsAfter) - ballsAfter;
      for (int32_t s : g.G.Saves) bricks -= s;
      n.BrickHits += bricks;
      CheckInvariants(g, lag, outside, {well, tick});
      if (HasFatalFailure()) return;
    }
  }
  // The run must have gone through the interesting parts, or it proves little.
  EXPECT_GT(n.Bursts, Wells / 2);
  EXPECT_GT(n.BallsLost, Wells);
  EXPECT_GT(n.BrickHits, Wells);
  EXPECT_GT(g.BonusCount("OOOO bonus"), 0);
  EXPECT_GT(g.BonusCount("QIX bonus"), 0);
  EXPECT_GT(g.BonusCount("ARKANOID bonus"), 0);
  RecordProperty("Bursts", n.Bursts);
  RecordProperty("BallsLost", n.BallsLost);
  RecordProperty("BrickHits", n.BrickHits);
}

} // namespace
