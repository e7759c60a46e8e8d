// The special blocks at touch-down, while sinking and when they land: digger, pusher, the three viruses,
// bomb, ghost and surprise with its eleven outcomes; their points, sounds and effect sprites; the preview
// pictures; and whole games with special blocks dealt often.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "app/game.h"
#include "bonus/chenille.h"
#include "effects/message_sprites.h"
#include "effects/smoke_sprites.h"
#include "playfield/block_sprite.h"
#include "playfield/cluster_sprites.h"
#include "playfield/game_contents.h"
#include "support/headless_driver.h"
#include "support/support.h"

namespace {

// Pixels per cell. A piece's position is counted from the well's corner, so screen positions in
// these tests add another 100 horizontally.
constexpr int Cell = 20;

// Starts a real game for each test and then replaces its state with a known empty well. Most tests
// advance only their own piece and not the whole game, so frame counts depend on that piece alone
// and other sprites stand still.
struct SpecialBlocks : ::testing::Test {
  TTestGame T;
  TGame& G = *T.Game;

  void SetUp() override {
    T.Start();
    G.ConfiguredOptions.SoundOn = true;
    // Every sound that the tests count must be in the list with a restored wave. Missing names are
    // added first, so the counts do not depend on which sounds the game already has.
    for (const char* name : {"blockdownhit", "dig", "bomb", "surprise", "blast", "addsave", "speedup", "speeddown",
                             "newcolor", "markline"}) {
      TWaveItem* item = G.DXWaveList.Find(name);
      if (!item) item = &G.DXWaveList.Add(name);
      item->Wave = "recording";
      std::string error;
      G.DXWaveList.Restore(*item, error);
    }
    // A reference, so the lines below change the running game's options directly. Several
    // expectations rest on them: five colours give the limits 5 and 6 further down.
    TGameOptions& o = G.CurrentOptions;
    o.AdvancedBlocks = true;
    o.ColorRules = true;
    o.ShapeColors = false;
    o.ColorCount = 5;
    o.ShapeCount = 19;
    o.ShapeWeights = BaseShapeWeights;
    o.SpecialBlockChance = SpecialBlockChanceOn;
    o.MaxSaves = 10;
    o.Difficulty = 1;
    o.GroupSize = 6;
    o.TargetShape = 1;
    o.NextPieceColored = true;
    // Removes pieces and effects left by the start of the game. The playfield is no image sprite,
    // so it survives and can be cleared next.
    G.KillImageSprites();
    G.DXSpriteEngine.Dead();
    G.Playfield->Clear();
    G.SpeedLevel = 0;
    // One past the last row, which stands for an empty stack. Tests that fill cells by hand must
    // set TopRow themselves where it matters.
    G.TopRow = 24;
    G.ChainLevel = 1;
    G.GameState = TGameState::PieceInPlay;
  }

  // A special block of the given kind entered into the well at column col with its top at row (falling).
  TBlockSprite* Special(BlockKind kind, int col, int row) {
    TBlockSprite* p = TBlockSprite::CreateKind(G.DXSpriteEngine, G, kind, false);
    // Entering sets the piece to its usual starting place, so the wanted position has to be
    // written after this call.
    p->EnterWell();
    // Position and target are set together; if only one were changed, the piece would start with a
    // move still to finish.
    p->X = p->TargetX = col * Cell;
    p->Y = p->TargetY = row * Cell;
    G.CurrentPiece = p;
    return p;
  }

  // A surprise with the given outcome resting at (col, row), landed at once.
  TBlockSprite* LandSurprise(int outcome, int col, int row) {
    TBlockSprite* p = Special(BlockKind::Surprise, col, row);
    // Creating the piece has already drawn an outcome at random, which is overwritten here. Tests
    // that predict later draws must skip that number.
    p->SurpriseOutcome = static_cast<uint8_t>(outcome);
    // Land is called directly, without the frames that would have brought the piece into contact,
    // so the contact is noted by hand.
    p->Touched = true;
    p->Land();
    return p;
  }

  // Frames of lagCount until the piece is dead; the number of frames it took, or -1.
  int RunUntilDead(TBlockSprite* p, int lagCount = 1, int limit = 5000) {
    // Counting starts at 1, so a piece that dies on its first frame gives 1. A dead piece can
    // still be read afterwards, because this loop does not sweep the engine.
    for (int n = 1; n <= limit; ++n) {
      p->Advance(lagCount);
      if (p->IsDead()) return n;
    }
    return -1;
  }

  // Writes cells directly. The default 8 is grey, which forms no colour group, so the landing does
  // not clear extra blocks.
  void Column(int col, std::initializer_list<int> rows, int value = 8) {
    for (int r : rows) G.Playfield->Cells[col][r] = value;
  }
  // Rows from..23 filled with value, except the columns listed.
  void Rows(int from, int value, std::initializer_list<int> gaps = {}) {
    for (int r = from; r < TGameContents::Rows; ++r)
      for (int c = 0; c < TGameContents::Columns; ++c)
        G.Playfield->Cells[c][r] = std::find(gaps.begin(), gaps.end(), c) == gaps.end() ? value : 0;
  }
  // Rows from..23 in two colours that alternate like a chessboard (no two neighbours alike), column 9 empty.
  void Checker(int from) {
    // Values are 1 and 2. The empty column 9 keeps each row incomplete, and unlike neighbours keep
    // groups from forming, so any change to the well comes from the block under test.
    for (int r = from; r < TGameContents::Rows; ++r)
      for (int c = 0; c < TGameContents::Columns; ++c) G.Playfield->Cells[c][r] = c == 9 ? 0 : 1 + (c + r) % 2;
  }
  // Compares the exact value, so a marked block, stored as a negative number, is not counted.
  int Cells(int value) const {
    int n = 0;
    for (const auto& column : G.Playfield->Cells)
      for (int32_t v : column) n += v == value;
    return n;
  }

  // Counts over the whole recording, which is not reset between cases. Tests that repeat take the
  // number before and compare the difference.
  int Played(const std::string& name) const {
    int n = 0;
    for (const std::string& s : T.PlayedNames()) n += s == name;
    return n;
  }

  // Skips sprites that have died but are not yet swept out, so an effect counts only while it is
  // alive.
  template <typename S>
  std::vector<S*> Sprites() const {
    std::vector<S*> out;
    for (int i = 0; i < G.DXSpriteEngine.Count(); ++i)
      if (auto* s = dynamic_cast<S*>(G.DXSpriteEngine[i]); s && !s->IsDead()) out.push_back(s);
    return out;
  }
  std::vector<std::string> Messages() const {
    std::vector<std::string> out;
    for (const auto* m : Sprites<TFadeMessageSprite>()) out.push_back(m->Text);
    return out;
  }
  // Adds value times count over every entry of that name and gives 0 if there is none. Tests with
  // several cases clear G.Bonuses first.
  int Bonus(const std::string& name) const {
    int value = 0;
    for (const TBonus& b : G.Bonuses)
      if (b.Name == name) value += b.Value * b.Count;
    return value;
  }
};

// ---- digger ----------------------------------------------------------------------------------------------

TEST_F(SpecialBlocks, DiggerEmptiesItsColumnDownToTheFloor) {
  Column(5, {15, 16, 20});
  Column(4, {20, 21, 22, 23}, 3);
  TBlockSprite* p = Special(BlockKind::Digger, 5, 13);
  p->Advance(1);  // past the boundary of row 14
  while (p->State != PieceState::Sinking && !p->IsDead()) p->Advance(1);
  // The digger rests on the block in row 15 before it starts to dig, so its top is in row 14 when
  // it begins to sink.
  EXPECT_EQ(p->TargetY, 14 * Cell);
  EXPECT_DOUBLE_EQ(p->Speed, 1.0);
  // Digging replaces the ordinary touch-down, so that sound must be missing.
  EXPECT_EQ(Played("blockdownhit"), 0);
  ASSERT_GT(RunUntilDead(p), 0);
  EXPECT_EQ(p->DigCount, 3);
  EXPECT_EQ(Played("dig"), 4);  // three blocks and its landing
  // 120 points for each of the three blocks. The empty rows 17 to 19 and the floor add none.
  EXPECT_EQ(G.Score, 360);
  for (int r = 0; r < TGameContents::Rows; ++r) EXPECT_EQ(G.Playfield->Cells[5][r], 0) << r;
  EXPECT_EQ(G.Playfield->Cells[4][20], 3);  // the next column is left alone
  // Four fragments for each of the three blocks and four more for the landing.
  EXPECT_EQ(Sprites<TBlockClusterSprite>().size(), 16u);
}

TEST_F(SpecialBlocks, DiggerDescendsOneRowPerTwentyLagUnits) {
  // Fourteen blocks without a gap, from just under the digger to the floor, so there is one dig
  // for each row passed.
  Column(5, {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23});
  TBlockSprite* p = Special(BlockKind::Digger, 5, 9);
  p->Advance(1);
  ASSERT_EQ(p->State, PieceState::Sinking);
  std::vector<int> digFrames;
  int frames = 0;
  while (!p->IsDead() && frames < 1000) {
    const int before = Played("dig");
    p->Advance(1);
    ++frames;
    if (Played("dig") > before) digFrames.push_back(frames);
  }
  ASSERT_EQ(digFrames.size(), 15u);  // fourteen blocks and the landing
  // At a speed of one pixel per lag unit, a 20-pixel row takes 20 frames of lag 1. Equal distances
  // show that digging a block does not delay the descent.
  for (size_t i = 1; i < digFrames.size(); ++i) EXPECT_EQ(digFrames[i] - digFrames[i - 1], 20) << i;
  EXPECT_EQ(G.Score, 14 * 120);
}

TEST_F(SpecialBlocks, DiggerOnTheFloorLandsNextFrameWithOneBurstAndNoPoints) {
  TBlockSprite* p = Special(BlockKind::Digger, 2, 23);
  p->Advance(1);
  // Even with no row left to sink through, the digger first changes state and lands only on the
  // following frame.
  EXPECT_EQ(p->State, PieceState::Sinking);
  EXPECT_FALSE(p->IsDead());
  EXPECT_EQ(RunUntilDead(p), 1);
  EXPECT_EQ(Played("dig"), 1);
  EXPECT_EQ(G.Score, 0);
  EXPECT_EQ(Sprites<TBlockClusterSprite>().size(), 4u);
  EXPECT_EQ(G.ComboTimer, 1000);  // the combo step started the combo clock
  EXPECT_EQ(G.Playfield->Cells[2][23], 0);
}

// ---- ghost -----------------------------------------------------------------------------------------------

TBlockSprite* Ghost(SpecialBlocks& t, int shape, int col, int row) {
  // Deals an ordinary piece of the wanted shape and then turns it into a ghost. With all other
  // weights at zero only that shape can be dealt, and with special blocks off the deal cannot give
  // another kind.
  TGameOptions& o = t.G.CurrentOptions;
  o.ShapeWeights = {};
  o.ShapeWeights[shape] = 1;
  o.SpecialBlockChance = SpecialBlockChanceOff;
  TBlockSprite* p = TBlockSprite::CreatePiece(t.G.DXSpriteEngine, t.G, false);
  o.SpecialBlockChance = SpecialBlockChanceOn;
  p->Kind = BlockKind::Ghost;
  p->EnterWell();
  p->X = p->TargetX = col * Cell;
  // The position is overwritten after EnterWell as in Special, but CurrentPiece is not set.
  p->Y = p->TargetY = row * Cell;
  return p;
}

TEST_F(SpecialBlocks, GhostSinksThroughTheCoverIntoAHoleThatFitsIt) {
  // Column 5: a cover at rows 16 and 17, a hole at rows 18 to 21, the floor of the hole at 22.
  Column(5, {16, 17, 22, 23}, 2);
  TBlockSprite* p = Ghost(*this, 9, 5, 13);  // a vertical pair
  // Read before the piece lands, to compare with the cells it leaves. Shape is indexed by column
  // and then row, so the pair occupies [0][0] and [0][1].
  const int32_t color = p->Shape[0][0];
  while (p->Kind == BlockKind::Ghost && p->State != PieceState::Sinking && !p->IsDead()) p->Advance(1);
  ASSERT_EQ(p->State, PieceState::Sinking);
  EXPECT_EQ(p->TargetY, 20 * Cell);  // the pair's top in row 20, its bottom on the hole's floor
  // The save and the Underground flag are granted as soon as the ghost starts to sink, before it
  // has reached the hole.
  EXPECT_EQ(G.SaveCount, 1);
  EXPECT_TRUE(G.Underground);
  // Taken after the sinking has begun, so that only the landing sound is counted.
  const int before = Played("blockdownhit");
  ASSERT_GT(RunUntilDead(p), 0);
  EXPECT_EQ(Played("blockdownhit"), before + 1);
  EXPECT_EQ(G.Playfield->Cells[5][20], color);
  EXPECT_EQ(G.Playfield->Cells[5][21], p->Shape[0][1]);
  // Rows 14 and 15 are where the pair would have rested on the cover; they must stay empty, or it
  // was stamped twice.
  EXPECT_EQ(G.Playfield->Cells[5][14], 0);
  EXPECT_EQ(G.Playfield->Cells[5][15], 0);
}

TEST_F(SpecialBlocks, GhostWithoutAFittingHoleBecomesAnOrdinaryPiece) {
  // A one-row hole under the cover: the vertical pair does not fit.
  Column(5, {16, 17, 19, 20, 21, 22, 23}, 2);
  TBlockSprite* p = Ghost(*this, 9, 5, 13);
  int frames = 0;
  while (p->Kind == BlockKind::Ghost && frames < 1000) {
    p->Advance(1);
    ++frames;
  }
  ASSERT_EQ(p->Kind, BlockKind::Normal);
  // The pair stands on the cover in row 16, with its top in row 14.
  EXPECT_EQ(p->TargetY, 14 * Cell);
  const int rest = RunUntilDead(p);
  EXPECT_EQ(rest, 41);  // the touch-down that starts the lock delay, then its 40 lag units
  EXPECT_EQ(G.SaveCount, 0);
  EXPECT_FALSE(G.Underground);
  EXPECT_NE(G.Playfield->Cells[5][14], 0);
  EXPECT_NE(G.Playfield->Cells[5][15], 0);
  EXPECT_EQ(G.Playfield->Cells[5][18], 0);
}

// ---- bomb ------------------------------------------------------------------------------------------------

// Blocks within the radius of (col, row) that are in the well and not empty.
int InReach(const TGame& g, int col, int row, int radius) {
  // Uses the same rule as the explosion, squared distance up to squared radius. It must be called
  // before the bomb goes off, since the blocks are gone afterwards.
  int n = 0;
  for (int c = 0; c < TGameContents::Columns; ++c)
    for (int r = 0; r < TGameContents::Rows; ++r)
      if ((c - col) * (c - col) + (r - row) * (r - row) <= radius * radius && g.Playfield->Cells[c][r] != 0) ++n;
  return n;
}

TEST_F(SpecialBlocks, MegaBombShattersItsDiscAndTheNextBombIsNormalAgain) {
  Rows(8, 8, {9});  // no full rows, and grey never forms a group
  // Set before contact; the explosion puts it back to 3, which the second half of the test relies
  // on.
  G.BombRadius = 5;
  const int expected = InReach(G, 5, 7, 5);
  TBlockSprite* p = Special(BlockKind::Bomb, 5, 7);  // resting on row 8
  EXPECT_EQ(RunUntilDead(p), 1);  // the contact frame is its last
  EXPECT_EQ(p->DigCount, expected);
  EXPECT_EQ(G.Score, expected * 120);
  EXPECT_EQ(G.BombRadius, 3);
  EXPECT_EQ(Played("bomb"), 1);
  auto booms = Sprites<TBoomSprite>();
  ASSERT_EQ(booms.size(), 1u);
  // The picture grows with the radius at 40 pixels per cell: 200 for 5, 120 for 3 and 40 for 1.
  EXPECT_EQ(booms[0]->MaxSize, 200);
  // Centre of the bomb's cell on the screen: 100 for the column, 100 for the well and 10 for half
  // a cell.
  EXPECT_EQ(booms[0]->X, 5 * Cell + 100 + 10);
  EXPECT_EQ(booms[0]->Y, 7 * Cell + 10);
  EXPECT_EQ(Sprites<TBlockClusterSprite>().size(), 4u * expected);
  // In row 8 the columns at most four away satisfy 16 + 1 ≤ 25. Column 0 gives 25 + 1 = 26 and
  // keeps its block.
  for (int c = 1; c <= 9; ++c) EXPECT_EQ(G.Playfield->Cells[c][8], 0) << c;
  EXPECT_NE(G.Playfield->Cells[0][8], 0);  // five columns away, one row down: out of reach

  G.Score = 0;
  // Fills the crater again, so the second bomb meets the same stack.
  Rows(8, 8, {9});
  const int normal = InReach(G, 2, 7, 3);
  TBlockSprite* q = Special(BlockKind::Bomb, 2, 7);
  EXPECT_EQ(RunUntilDead(q), 1);
  EXPECT_EQ(q->DigCount, normal);
  EXPECT_EQ(G.Score, normal * 120);
  // The newest boom is last in the list, so an older one still alive does not matter.
  EXPECT_EQ(Sprites<TBoomSprite>().back()->MaxSize, 120);
}

TEST_F(SpecialBlocks, BombOnTheFloorOfAnEmptyWellScoresNothing) {
  TBlockSprite* p = Special(BlockKind::Bomb, 0, 23);
  // The bomb already exists when the radius changes, yet the smaller picture is expected: the size
  // is read when it goes off, not when it is made.
  G.BombRadius = 1;
  EXPECT_EQ(RunUntilDead(p), 1);
  EXPECT_EQ(G.Score, 0);
  EXPECT_EQ(G.BombRadius, 3);
  EXPECT_EQ(Sprites<TBoomSprite>().front()->MaxSize, 40);
}

// ---- pusher ----------------------------------------------------------------------------------------------

TEST_F(SpecialBlocks, PusherOnAFullColumnEarnsNothingAndDisappears) {
  // Colours alternating down the column: no group to blast and score afterwards.
  for (int r = 10; r < 24; ++r) G.Playfield->Cells[5][r] = 3 + r % 2;
  TBlockSprite* p = Special(BlockKind::Pusher, 5, 9);
  // One frame for the touch-down and 40 lag units of lock delay, as for an ordinary piece.
  EXPECT_EQ(RunUntilDead(p), 41);
  EXPECT_EQ(G.Score, 0);
  // The pusher is not stamped into the well; a cell left here would mean it landed like a normal
  // block.
  EXPECT_EQ(G.Playfield->Cells[5][9], 0);
  for (int r = 10; r < 24; ++r) EXPECT_EQ(G.Playfield->Cells[5][r], 3 + r % 2) << r;
  EXPECT_FALSE(G.Underground);
}

TEST_F(SpecialBlocks, PusherShovesItsColumnIntoEachHoleAndFollowsItDown) {
  // Column 5 from the top of the stack: blocks 15..17, hole 18, blocks 19..20, hole 21, blocks 22..23.
  const int colors[] = {15, 16, 17, 19, 20, 22, 23};
  // Rows 15, 16, 17, 19, 20, 22 and 23 get 2, 3, 4, 3, 4, 3 and 4. Neighbours differ, so no group
  // forms, and the order can be checked after the pushes.
  for (int r : colors) G.Playfield->Cells[5][r] = 2 + r % 3;
  TBlockSprite* p = Special(BlockKind::Pusher, 5, 14);
  std::vector<int> pushFrames;
  int frames = 0;
  while (!p->IsDead() && frames < 2000) {
    const double y = p->Y;
    p->Advance(1);
    ++frames;
    // A push moves the piece down by a whole cell within one frame, which ordinary falling at this
    // speed does not do, so the jump marks the push.
    if (p->Y == y + Cell) pushFrames.push_back(frames);
  }
  ASSERT_TRUE(p->IsDead());
  ASSERT_EQ(pushFrames.size(), 2u);
  EXPECT_EQ(pushFrames[1] - pushFrames[0], 25);
  // The first push moves rows 15 to 17 down one to close row 18. The second moves the joined
  // blocks in rows 16 to 20 to close row 21.
  EXPECT_EQ(p->DigCount, 2);
  EXPECT_EQ(G.Score, 240);
  EXPECT_TRUE(G.Underground);
  EXPECT_EQ(Played("blockdownhit"), 3);  // its touch-down and both pushes
  // Seven blocks now fill rows 17 to 23, so the rows above must be empty, including the one where
  // the pusher ended.
  for (int r = 0; r < 17; ++r) EXPECT_EQ(G.Playfield->Cells[5][r], 0) << r;
  // The same blocks in the same order, closed up on the floor.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(G.Playfield->Cells[5][17 + i], 2 + colors[i] % 3) << i;
}

// ---- viruses ---------------------------------------------------------------------------------------------

TEST_F(SpecialBlocks, VirusLeavesAPuffAtEachRowAndACloudWhereItStops) {
  const struct {
    BlockKind Kind;
    const char* Picture;
  } cases[] = {{BlockKind::DropVirus, "smoke1"}, {BlockKind::GreyVirus, "smoke2"}, {BlockKind::DiscoVirus, "smoke3"}};
  for (const auto& c : cases) {
    G.KillImageSprites();
    G.DXSpriteEngine.Dead();
    G.Playfield->Clear();
    // Created directly and not through Special, because the test needs the whole fall from the
    // usual entry place.
    TBlockSprite* p = TBlockSprite::CreateKind(G.DXSpriteEngine, G, c.Kind, false);
    p->EnterWell();  // column 5, just above the well
    int frames = 0;
    // The limit ends the loop if the virus never stops; the number of puffs then fails the test.
    while (p->State != PieceState::Effect && frames < 10000) {
      p->Advance(1);
      ++frames;
    }
    std::vector<TSmokeSprite*> puffs = Sprites<TSmokeSprite>();
    ASSERT_EQ(puffs.size(), 25u) << c.Picture;  // 24 rows passed, then the cloud
    for (size_t i = 0; i + 1 < puffs.size(); ++i) {
      EXPECT_EQ(puffs[i]->MaxSize, 40);
      EXPECT_EQ(puffs[i]->Lifetime, 200);
      EXPECT_EQ(puffs[i]->Image, &G.SystemImage(c.Picture));
      // Column 5 is 100 pixels into the well, the well starts at 100, and half a cell makes 210.
      EXPECT_EQ(puffs[i]->X, 100 + 100 + 10);
    }
    // The first puff is left as the piece crosses into the well's top row, centred on the piece just
    // below the boundary of the row above the well.
    EXPECT_EQ(puffs.front()->Y, -10);
    TSmokeSprite* cloud = puffs.back();
    EXPECT_EQ(cloud->MaxSize, 200);
    EXPECT_EQ(cloud->Lifetime, 110);
    EXPECT_EQ(cloud->VX, 0);
    EXPECT_EQ(cloud->VY, 0);
    EXPECT_EQ(cloud->Image, &G.SystemImage(c.Picture));
    EXPECT_EQ(cloud->X, 210);
    // The virus stops in the bottom row 23, whose centre is 460 + 10.
    EXPECT_EQ(cloud->Y, 470);
    // The effect lasts 120 lag units from the first contact.
    EXPECT_EQ(RunUntilDead(p), 119) << c.Picture;
  }
}

TEST_F(SpecialBlocks, GreyVirusGreysBlocksAroundItDuringItsEffect) {
  Checker(12);
  TBlockSprite* p = Special(BlockKind::GreyVirus, 4, 11);
  // More than a hundred frames show that the effect ran its full course and did not end at
  // contact.
  ASSERT_GT(RunUntilDead(p), 100);
  const int grey = Cells(8);
  EXPECT_GT(grey, 5);
  EXPECT_GE(p->DigCount, grey);  // a block may be caught twice
  EXPECT_EQ(G.Score, p->DigCount * 120);
  // Twelve rows of nine blocks make 108. The virus changes colours only, so the three counts must
  // still add up to that.
  EXPECT_EQ(Cells(1) + Cells(2) + grey, 12 * 9);
  EXPECT_EQ(G.Playfield->Cells[4][11], 0);  // the virus itself is not stamped
}

TEST_F(SpecialBlocks, DropVirusKnocksBlocksOutWhenItLands) {
  Checker(12);
  TBlockSprite* p = Special(BlockKind::DropVirus, 4, 11);
  ASSERT_GT(RunUntilDead(p), 100);
  // The blocks missing from the original 108. A block knocked out leaves an empty cell and cannot
  // be hit again, so DigCount must match exactly here.
  const int gone = 12 * 9 - Cells(1) - Cells(2);
  EXPECT_GT(gone, 5);
  EXPECT_EQ(p->DigCount, gone);
  // One falling sprite per block. Only the virus is advanced, so none of them has had time to
  // leave the screen.
  EXPECT_EQ(static_cast<int>(Sprites<TFallingBlockSprite>().size()), gone);
  EXPECT_EQ(G.Score, gone * 120);
  EXPECT_EQ(G.ComboTimer, 1000);
}

TEST_F(SpecialBlocks, DiscoVirusStartsAndEndsGently) {
  Checker(4);
  TBlockSprite* p = Special(BlockKind::DiscoVirus, 4, 3);
  p->Advance(1);
  ASSERT_EQ(p->State, PieceState::Effect);
  EXPECT_EQ(p->DigCount, 0);  // strength 0 on the first frame of the contact
  // Strength grows from zero, so some frames must pass before the first hits can be expected.
  for (int i = 0; i < 50; ++i) p->Advance(1);
  const int early = p->DigCount;
  EXPECT_GT(early, 0);
  ASSERT_GT(RunUntilDead(p), 0);
  EXPECT_GT(p->DigCount, early);
  for (const auto& column : G.Playfield->Cells)
    for (int32_t v : column) EXPECT_LE(std::abs(v), 6);  // one colour above those in play at most
}

// DigCount is set by hand and Land called directly, which tests the payment without random hits. A
// block earns 12 points, a tenth of the usual 120: 166 blocks give 1992 and 167 give 2004, so
// these are the closest values on either side of 2000.
TEST_F(SpecialBlocks, DiscoVirusEarnsATenthAndItsBonusAbove2000) {
  const struct {
    int Count, Points;
    bool Bonus;
  } cases[] = {{0, 0, false}, {150, 1800, false}, {166, 1992, false}, {167, 2004, true}, {200, 2400, true}};
  for (const auto& c : cases) {
    G.Score = 0;
    // The helper sums every entry, so a bonus from an earlier case would otherwise count again.
    G.Bonuses.clear();
    TBlockSprite* p = Special(BlockKind::DiscoVirus, 3, 23);
    p->DigCount = c.Count;
    p->Land();
    EXPECT_TRUE(p->IsDead());
    EXPECT_EQ(G.Score, c.Points) << c.Count;
    EXPECT_EQ(Bonus("DISCO bonus"), c.Bonus ? 2000 : 0) << c.Count;
  }
}

// ---- surprise --------------------------------------------------------------------------------------------

TEST_F(SpecialBlocks, SurpriseOutcomesShowTheirMessagesAndLeaveAGreyBlock) {
  // Outcomes 1, 4 and 8 are missing because they have tests of their own below.
  const struct {
    int Outcome;
    const char* Message;
  } cases[] = {{0, "NOTHING"},  {2, "SPEED UP"}, {3, "SPEED DOWN"}, {5, "+1 SAVE"},
               {6, "oooo"},     {7, "1 FREE COLOR"}, {9, "AIR STRIKE"}, {10, "NEXT BLOCK UNCOLORED"}};
  for (const auto& c : cases) {
    G.KillImageSprites();
    G.DXSpriteEngine.Dead();
    G.Playfield->Clear();
    // The recording runs on through all cases, so each one is measured from its own start.
    const int surprises = Played("surprise");
    TBlockSprite* p = LandSurprise(c.Outcome, 3, 23);
    EXPECT_TRUE(p->IsDead()) << c.Message;
    EXPECT_EQ(G.Playfield->Cells[3][23], 8) << c.Message;
    EXPECT_EQ(Played("surprise"), surprises + 1) << c.Message;
    const std::vector<std::string> shown = Messages();
    // Looks for the message among those shown and does not compare the whole list, since an
    // outcome may put up others too.
    EXPECT_NE(std::find(shown.begin(), shown.end(), c.Message), shown.end()) << c.Message;
    for (const auto* m : Sprites<TFadeMessageSprite>()) {
      if (m->Text != c.Message) continue;
      EXPECT_EQ(m->Lifetime, 300) << c.Message;
    }
  }
}

TEST_F(SpecialBlocks, SurpriseOutcomesDoWhatTheySay) {
  G.TotalLines = 40;
  G.GameStartingSpeed = 0;
  G.SpeedLevel = 2;
  // Each surprise leaves a grey block, so they are placed one above the other in column 1 and none
  // lands on an occupied cell.
  LandSurprise(2, 1, 23);
  EXPECT_EQ(G.SpeedLevel, 3);
  LandSurprise(3, 1, 22);
  // Speeding up to 3 and slowing down again returns to the starting 2, so the two outcomes are
  // exact opposites here.
  EXPECT_EQ(G.SpeedLevel, 2);
  LandSurprise(5, 1, 21);
  EXPECT_EQ(G.SaveCount, 1);
  LandSurprise(10, 1, 20);
  // The outcome sets a count of pieces; the test with the previews below shows how it runs out.
  EXPECT_EQ(G.UncoloredPieces, 10);
  LandSurprise(6, 4, 15);
  EXPECT_EQ(Sprites<TChenilleSprite>().size(), 1u);
}

TEST_F(SpecialBlocks, PointBonusIsUpTo4000) {
  G.Random.Seed(77);
  // A second generator with the same seed repeats the game's draws, so the random bonus can be
  // worked out in advance.
  TRandom twin(77);
  twin.RandomReal();  // the outcome drawn when the surprise is dealt
  LandSurprise(1, 0, 23);
  // A draw of 0.25 would give 1000. nearbyint rounds to the nearest integer, where a plain cast
  // would cut the fraction off.
  const int value = static_cast<int>(std::nearbyint(4000 * twin.RandomReal()));
  EXPECT_EQ(Bonus("POINT BONUS"), value);
  EXPECT_EQ(Messages(), std::vector<std::string>{"POINT BONUS"});
}

TEST_F(SpecialBlocks, AirStrikeQueuesFiveBombsForThePreview) {
  LandSurprise(9, 0, 23);
  // With random special blocks off, every bomb seen below must come from the queue.
  G.CurrentOptions.SpecialBlockChance = SpecialBlockChanceOff;
  // The landed surprise is dead, so the game must not hold on to it when the next piece is asked
  // for.
  G.CurrentPiece = nullptr;
  for (int i = 1; i <= 5; ++i) {
    G.NextPiece();
    EXPECT_EQ(G.PreviewPiece->Kind, BlockKind::Bomb) << i;
  }
  // The sixth call moves the fifth bomb from the preview into the well, and the queue is empty, so
  // an ordinary piece appears behind it.
  G.NextPiece();
  EXPECT_EQ(G.CurrentPiece->Kind, BlockKind::Bomb);
  EXPECT_EQ(G.PreviewPiece->Kind, BlockKind::Normal);
}

TEST_F(SpecialBlocks, NextBlockUncoloredGreysTheNextPreviews) {
  LandSurprise(10, 0, 23);
  G.CurrentPiece = nullptr;
  for (int i = 1; i <= 10; ++i) {
    // Each call uses up one of the ten uncoloured pieces. The eleventh finds none left and the
    // option returns to the true set in SetUp.
    G.NextPiece();
    EXPECT_FALSE(G.CurrentOptions.NextPieceColored) << i;
  }
  G.NextPiece();
  EXPECT_TRUE(G.CurrentOptions.NextPieceColored);
}

int NextRadius(int radius, bool up) {
  // The sizes form a ring: up runs 1, 3, 5 and back to 1, down the other way. Any other radius
  // makes at() throw.
  static const std::map<int, int> Up = {{1, 3}, {3, 5}, {5, 1}}, Down = {{1, 5}, {3, 1}, {5, 3}};
  return (up ? Up : Down).at(radius);
}

TEST_F(SpecialBlocks, BombSizeAlwaysStepsAndNamesTheNewSize) {
  const std::map<int, std::string> names = {{1, "MINI BOMB"}, {3, "NORMAL BOMB"}, {5, "MEGA BOMB"}};
  for (int radius : {1, 3, 5})
    for (uint32_t seed = 1; seed <= 12; ++seed) {
      G.KillImageSprites();
      G.DXSpriteEngine.Dead();
      G.BombRadius = radius;
      G.Random.Seed(seed);
      TRandom twin(seed);
      twin.RandomReal();  // the outcome drawn when the surprise is dealt
      // The second number of the seed decides: 0.5 and above steps up, anything less steps down.
      const bool up = twin.RandomReal() >= 0.5;
      LandSurprise(4, 0, 23);
      EXPECT_EQ(G.BombRadius, NextRadius(radius, up)) << radius << " seed " << seed;
      // The sprites of the previous round were removed, so exactly one message may be present,
      // named after the size reached and not the one left.
      EXPECT_EQ(Messages(), std::vector<std::string>{names.at(G.BombRadius)}) << radius << " seed " << seed;
    }
}

TEST_F(SpecialBlocks, NormalBombSizeGivesMiniOrMegaEvenly) {
  std::map<int, int> seen;
  for (int i = 0; i < 2000; ++i) {
    G.KillImageSprites();
    G.DXSpriteEngine.Dead();
    // Reset for each trial, because landing changes it: from 3 a step up gives 5 and a step down
    // gives 1.
    G.BombRadius = 3;
    LandSurprise(4, 0, 23);
    ++seen[G.BombRadius];
  }
  EXPECT_EQ(seen.count(3), 0u);
  // With 2000 even trials the standard deviation is about 22, so a margin of 120 fails only if the
  // choice is really uneven.
  EXPECT_NEAR(seen[1], 1000, 120);
  EXPECT_NEAR(seen[5], 1000, 120);
}

TEST_F(SpecialBlocks, NoNewDealOverAHighStack) {
  const struct {
    int TopRow;
    double DealShare, BonusShare;
  } cases[] = {{10, 0.0, 2.0 / 11}, {12, 1.0 / 11, 1.0 / 11}};
  // With the stack up to row 10 the new deal is ruled out and its share goes to the point bonus: 2
  // of 11, or about 4000 draws. At row 12 all eleven outcomes are equally likely, about 2000 each.
  for (const auto& c : cases) {
    G.TopRow = c.TopRow;
    TBlockSprite* p = Special(BlockKind::Surprise, 0, 0);
    std::map<int, int> counts;
    const int n = 22000;
    // DrawSurprise is called without landing, so one piece serves for all draws and the well stays
    // as it is.
    for (int i = 0; i < n; ++i) ++counts[p->DrawSurprise()];
    // The size has to be checked before counts[8] is read, because reading a missing key from a
    // map adds it with the value 0.
    EXPECT_EQ(counts.size(), c.TopRow < 12 ? 10u : 11u);
    EXPECT_NEAR(counts[8], n * c.DealShare, 150) << c.TopRow;
    EXPECT_NEAR(counts[1], n * c.BonusShare, 200) << c.TopRow;
  }
}

// ---- free colour -----------------------------------------------------------------------------------------

TEST_F(SpecialBlocks, FreeColorMarksAColourNotYetBlasted) {
  // Entry n holds n once colour n is cleared and 0 before. Colours 1 and 3 are done here, which
  // matches the progress of 2 and leaves 2, 4 and 5 to choose from.
  G.ColorCleared = {0, 1, 0, 3, 0, 0, 0, 0};
  G.ColorProgress = 2;
  LandSurprise(7, 0, 23);
  EXPECT_EQ(G.ColorProgress, 3);
  int newly = 0;
  for (int c : {2, 4, 5}) newly += G.ColorCleared[c] == c;
  EXPECT_EQ(newly, 1);
  // Colour 6 is above the five in play and must not be drawn.
  EXPECT_EQ(G.ColorCleared[6], 0);
  EXPECT_EQ(Messages(), std::vector<std::string>{"1 FREE COLOR"});
}

TEST_F(SpecialBlocks, FreeColorPaysThePointBonusWhenNoColourIsLeft) {
  // States in which no free colour can be given. In the first, progress is past the round although
  // colours are unmarked; in the others, every colour in play is marked, so the choice would be
  // empty.
  const struct {
    const char* What;
    std::array<int32_t, 8> Cleared;
    int Progress;
  } cases[] = {
      {"round complete", {0, 1, 0, 0, 0, 0, 0, 0}, 25},
      // Every colour in play marked while the round is still under way: nothing left to draw from.
      {"all five marked", {0, 1, 2, 3, 4, 5, 0, 0}, 10},
      {"all marked with one above", {0, 1, 2, 3, 4, 5, 6, 0}, 11},
  };
  for (const auto& c : cases) {
    G.KillImageSprites();
    G.DXSpriteEngine.Dead();
    G.Bonuses.clear();
    G.ColorCleared = c.Cleared;
    G.ColorProgress = c.Progress;
    LandSurprise(7, 0, 23);
    // The bonus replaces the free colour, so neither the marks nor the progress may move.
    EXPECT_EQ(G.ColorCleared, c.Cleared) << c.What;
    EXPECT_EQ(G.ColorProgress, c.Progress) << c.What;
    ASSERT_EQ(G.Bonuses.size(), 1u) << c.What;
    EXPECT_EQ(G.Bonuses[0].Name, "POINT BONUS") << c.What;
    EXPECT_EQ(Messages(), std::vector<std::string>{"POINT BONUS"}) << c.What;
  }
}

// ---- new deal --------------------------------------------------------------------------------------------

struct TDealRun {
  // Frame numbers counted from 1. With one lag unit per frame they are also lag units since the
  // start.
  std::vector<int> BlastFrames;
  // Stays -1 if the piece is still alive after the 1000 frames that RunDeal allows.
  int DeathFrame = -1;
};

TDealRun RunDeal(SpecialBlocks& t, TBlockSprite* p) {
  TDealRun run;
  for (int frame = 1; frame <= 1000 && !p->IsDead(); ++frame) {
    const int before = t.Played("blast");
    p->Advance(1);
    // At most one entry per frame, however many blasts are heard in it.
    if (t.Played("blast") > before) run.BlastFrames.push_back(frame);
    if (p->IsDead()) run.DeathFrame = frame;
  }
  return run;
}

TEST_F(SpecialBlocks, NewDealOverFiveRowsReplacesFourOfThem) {
  Rows(19, 8, {9});
  // Fills the gap of row 23 with a value that the other cells lack, so the row can be found again
  // after it has moved.
  G.Playfield->Cells[9][23] = 7;  // the old bottom row, recognisable
  G.TopRow = 19;
  TBlockSprite* p = Special(BlockKind::Surprise, 4, 18);
  p->SurpriseOutcome = 8;
  const TDealRun run = RunDeal(*this, p);
  // Touch-down, a lock delay of 8, the first pass; then a row every 25 lag units; the sixth pass ends it.
  ASSERT_EQ(run.BlastFrames.size(), 4u);
  // The first pass falls on frame 9 and replaces no row; the first blast follows 25 later, on
  // frame 34. The others come on 59, 84 and 109, and the piece dies on 134.
  EXPECT_EQ(run.BlastFrames[0], 9 + 25);
  for (size_t i = 1; i < run.BlastFrames.size(); ++i) EXPECT_EQ(run.BlastFrames[i] - run.BlastFrames[i - 1], 25);
  EXPECT_EQ(run.DeathFrame, run.BlastFrames.back() + 25);
  // DealRows keeps the height measured at the start, while DealLeft counts down to zero.
  EXPECT_EQ(p->DealRows, 5);
  EXPECT_EQ(p->DealLeft, 0);
  EXPECT_FALSE(p->FirstPass);
  // The old bottom row now tops the stack, the surprise's grey block on it, four new rows below.
  for (int c = 0; c < 9; ++c) EXPECT_EQ(std::abs(G.Playfield->Cells[c][19]), 8) << c;
  // Nine greys and the 7 make this row complete, so it may have been marked when the piece landed.
  // The signs are therefore ignored here and below.
  EXPECT_EQ(std::abs(G.Playfield->Cells[9][19]), 7);
  EXPECT_EQ(std::abs(G.Playfield->Cells[4][18]), 8);
  // New rows use only the five colours in play; an old grey 8 would show that a row was not
  // replaced.
  for (int r = 20; r < 24; ++r)
    for (int c = 0; c < 10; ++c) EXPECT_LE(std::abs(G.Playfield->Cells[c][r]), 5) << c << "," << r;
}

TEST_F(SpecialBlocks, NewDealOverOneRowRemovesNothing) {
  Rows(23, 3, {9});
  G.TopRow = 23;
  TBlockSprite* p = Special(BlockKind::Surprise, 4, 22);
  p->SurpriseOutcome = 8;
  const auto well = G.Playfield->Cells;
  const TDealRun run = RunDeal(*this, p);
  // The number of replaced rows is one less than the height of the stack, so a single row gives
  // none.
  EXPECT_TRUE(run.BlastFrames.empty());
  EXPECT_EQ(run.DeathFrame, 9 + 25);  // the second pass finishes it
  auto expected = well;
  // The only change is the surprise's own grey block; the row under it must keep its blocks and
  // its gap.
  expected[4][22] = 8;
  for (int c = 0; c < 10; ++c)
    for (int r = 0; r < 24; ++r) EXPECT_EQ(std::abs(G.Playfield->Cells[c][r]), expected[c][r]) << c << "," << r;
}

TEST_F(SpecialBlocks, NewDealShowsItsMessageOnceAndStaysInvisible) {
  Rows(20, 8, {9});
  G.TopRow = 20;
  TBlockSprite* p = Special(BlockKind::Surprise, 4, 19);
  p->SurpriseOutcome = 8;
  p->Touched = true;
  p->Land();
  EXPECT_FALSE(p->IsDead());
  EXPECT_EQ(p->State, PieceState::Effect);
  // The first Land only opens the deal: it shows the message, sets the wait of 25 lag units for
  // the next pass and removes no row.
  EXPECT_EQ(p->LockTimer, 25);
  EXPECT_EQ(Messages(), std::vector<std::string>{"NEW DEAL"});
  p->Land();
  p->Land();
  // Two further calls replace one row each, without waiting for the timer, because Land is called
  // directly.
  EXPECT_EQ(Played("blast"), 2);
  EXPECT_EQ(Messages(), std::vector<std::string>{"NEW DEAL"});
}

// ---- drawing ---------------------------------------------------------------------------------------------

struct TBox {
  // The starting values are an impossible box, so the first lit pixel sets all four sides. If no
  // pixel is lit they remain, and TBox{} therefore means an empty picture.
  int Left = 1000, Top = 1000, Right = -1, Bottom = -1;
  bool operator==(const TBox&) const = default;
};

TBox LitBox(const TSurface& s) {
  TBox b;
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x)
      if (s.GetPixel(x, y) != 0) {
        b.Left = std::min(b.Left, x);
        b.Top = std::min(b.Top, y);
        // Right and Bottom lie one past the last lit pixel, so a single pixel at 5 gives 5 to 6,
        // and Right - Left is the width.
        b.Right = std::max(b.Right, x + 1);
        b.Bottom = std::max(b.Bottom, y + 1);
      }
  return b;
}

TEST_F(SpecialBlocks, PreviewPictureTellsTheKindAndTheBombSize) {
  for (const char* name : {"sp-bomb", "sp-digger"}) {
    TPictureItem& item = G.Image(name);
    // A plain white picture without transparency makes the lit box equal to the area drawn, which
    // gives both size and place.
    item.Picture = TSurface(20, 20, MakeColor(255, 255, 255));
    item.Transparent = false;
  }
  // At a preview position of 60, 60 the mini bomb is drawn at 10 pixels, the normal one at 20 and
  // the mega one at 40, each with its own offset. The digger keeps 20 pixels at radius 5, so only
  // bombs are scaled.
  const struct {
    BlockKind Kind;
    int Radius;
    TBox Box;
  } cases[] = {{BlockKind::Bomb, 1, {60, 60, 70, 70}},
               {BlockKind::Bomb, 3, {50, 50, 70, 70}},
               {BlockKind::Bomb, 5, {10, 10, 50, 50}},
               {BlockKind::Digger, 5, {50, 50, 70, 70}}};
  TSurface& screen = T.Display.Screen;
  for (const auto& c : cases) {
    G.BombRadius = c.Radius;
    TBlockSprite* p = TBlockSprite::CreateKind(G.DXSpriteEngine, G, c.Kind, false);
    p->SetPreview(60, 60);
    // Black is what LitBox treats as unlit, so the screen must be cleared before each picture.
    screen.Fill(0);
    p->Render();
    EXPECT_EQ(LitBox(screen), c.Box) << static_cast<int>(c.Kind) << " radius " << c.Radius;
    p->Dead();
  }
}

TEST_F(SpecialBlocks, SpecialBlockShowsInTheWellButNotDuringItsEffect) {
  TPictureItem& item = G.Image("sp-virus");
  item.Picture = TSurface(20, 20, MakeColor(0, 255, 0));
  item.Transparent = false;
  TSurface& screen = T.Display.Screen;
  TBlockSprite* p = Special(BlockKind::GreyVirus, 2, 10);
  // A block right under the virus brings contact on the next frame, which starts the effect.
  G.Playfield->Cells[2][11] = 1;
  screen.Fill(0);
  p->Render();
  // Column 2 is 40 pixels into the well, plus 100 for the well itself; row 10 starts at 200.
  EXPECT_EQ(LitBox(screen), (TBox{140, 200, 160, 220}));
  p->Advance(1);
  ASSERT_EQ(p->State, PieceState::Effect);
  screen.Fill(0);
  p->Render();
  // Only the piece is rendered, so the block in the grid cannot light the screen and an empty box
  // proves that the virus is hidden.
  EXPECT_EQ(LitBox(screen), TBox{});
}

// ---- whole games -----------------------------------------------------------------------------------------

TEST(SpecialBlocksPlay, GamesFullOfSpecialBlocksRunToTheirEnd) {
  std::map<BlockKind, int> kinds;
  // Three full games from fixed seeds, so a failure can be repeated. The kinds are counted over
  // all three together, because one game alone might not deal each of them.
  for (uint32_t seed = 1; seed <= 3; ++seed) {
    TTestGame t("", seed * 104729);
    t.Start();
    // The options are set before the key that starts the game is queued.
    TGameOptions& o = t.Game->ConfiguredOptions;
    o.SpecialBlockChance = 0.35;
    o.AdvancedBlocks = true;
    o.MusicOn = false;
    // Odd seeds start over a partly filled well and the even one over an empty well, so both
    // beginnings are played.
    o.PrefillPercent = seed % 2 ? 40 : 0;
    TDriverSettings settings;
    settings.Seed = seed;
    settings.Skill = 0.5;
    // About 30 frames a second: fewer, longer ticks keep the sanitized run short.
    settings.MinLag = 5;
    settings.MaxLag = 9;
    THeadlessDriver driver(t, settings);
    driver.QueueKeyUp(113);  // F2
    const TBlockSprite* last = nullptr;
    // The game is idle before the queued key takes effect; without this flag the loop would take
    // that for the end of the game.
    bool started = false, finished = false;
    int64_t lag = 0;
    // Counts game time and not steps. It only stops a game that does not end, and finished then
    // stays false.
    while (lag < 3000000) {
      lag += driver.Step();
      const TGame& g = *t.Game;
      if (g.GameState != TGameState::Idle) started = true;
      // The state is checked at each step, but a piece is counted only when it differs from the
      // last one seen, so it counts once however long it falls.
      if (g.CurrentPiece && g.CurrentPiece != last && g.GameState == TGameState::PieceInPlay) {
        last = g.CurrentPiece;
        ++kinds[last->Kind];
      }
      // Surprises and explosions both change the radius; after every step it must be one of the
      // three sizes that have a name.
      ASSERT_TRUE(g.BombRadius == 1 || g.BombRadius == 3 || g.BombRadius == 5);
      if (started && g.GameState == TGameState::Idle) {
        finished = true;
        break;
      }
    }
    EXPECT_TRUE(finished) << "seed " << seed << " after " << lag << " lag units";
  }
  // Every special kind took part.
  for (BlockKind k : {BlockKind::Digger, BlockKind::Pusher, BlockKind::GreyVirus, BlockKind::DiscoVirus,
                      BlockKind::Bomb, BlockKind::Surprise})
    EXPECT_GT(kinds[k], 0) << static_cast<int>(k);
}

} // namespace
