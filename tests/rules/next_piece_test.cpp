// The next piece and the progression: both pieces of a new game, the queue of forced kinds, the
// uncoloured preview spell, new colours and the difficulty step.
#include <gtest/gtest.h>

#include <algorithm>

#include "playfield/block_sprite.h"
#include "rules/rule_game.h"

namespace {

// Checks how NextPiece moves the waiting piece into play, prepares a new one and, on the same
// call, settles the progression. Blasted colours are only noted by MarkColorCleared, in
// ColorCleared and ColorProgress; the new colour, the save or the harder round follows at the next
// NextPiece. The tests therefore note colours first, call NextPiece and then read the options,
// messages and bonuses. The fixture fixes the options, so that a test changes just what it is
// about.
struct NextPiece : ::testing::Test {
  TRuleGame R;
  // A shorthand for the game inside R; it must stay below R, as members are initialised in the
  // order they are declared.
  TGame& G = R.G;

  void SetUp() override {
    G.CurrentOptions.ColorCount = 3;
    G.CurrentOptions.Difficulty = 2;
    G.CurrentOptions.AdvancedBlocks = true;
    G.CurrentOptions.ShapeWeights = BaseShapeWeights;
    G.CurrentOptions.MaxSaves = 8;
    G.CurrentOptions.NextPieceColored = true;
    // With both pieces null the first NextPiece has to deal two pieces instead of moving one up.
    G.CurrentPiece = nullptr;
    G.PreviewPiece = nullptr;
  }

  void Mark(std::initializer_list<int> colors) {
    for (int c : colors) G.MarkColorCleared(c);
  }

  bool HasMessage(const std::string& text) const {
    const auto m = R.Messages();
    return std::find(m.begin(), m.end(), text) != m.end();
  }
};

TEST_F(NextPiece, FirstCallDealsBothPieces) {
  G.NextPiece();
  ASSERT_NE(G.CurrentPiece, nullptr);
  ASSERT_NE(G.PreviewPiece, nullptr);
  EXPECT_NE(G.CurrentPiece, G.PreviewPiece);
  EXPECT_EQ(G.CurrentPiece->State, PieceState::Falling);
  EXPECT_EQ(G.CurrentPiece->X, G.CurrentPiece->TargetX);
  EXPECT_EQ(G.CurrentPiece->Y, G.CurrentPiece->TargetY);
  EXPECT_LT(G.CurrentPiece->TargetY, 0);
  const TBlockSprite& p = *G.PreviewPiece;
  EXPECT_EQ(p.State, PieceState::Preview);
  // The preview is drawn at 10 a cell and set from the lower right corner of its box: with MaxCol
  // 2 it starts (2 + 2) x 10 = 40 left of the right edge.
  EXPECT_EQ(p.X, G.NextBlockBox.Right - (p.MaxCol + 2) * 10);
  EXPECT_EQ(p.Y, G.NextBlockBox.Bottom - (p.MaxRow + 2) * 10);
  EXPECT_EQ(G.GameState, TGameState::PieceInPlay);
  EXPECT_EQ(G.ChainLevel, 0);

  // The pointer is kept to show that the very same sprite goes from preview to play, not a new one
  // like it.
  TBlockSprite* waiting = G.PreviewPiece;
  G.Underground = true;
  G.NextPiece();
  EXPECT_EQ(G.CurrentPiece, waiting);
  EXPECT_EQ(waiting->State, PieceState::Falling);
  EXPECT_FALSE(G.Underground);
}

TEST_F(NextPiece, QueuedKindsComeInOrderAndZeroGivesARandomPiece) {
  // With special blocks off, a piece drawn at random must be a normal one, which the last check of
  // Kind relies on.
  G.CurrentOptions.SpecialBlockChance = SpecialBlockChanceOff;
  G.QueuePieces(1, static_cast<uint8_t>(BlockKind::Bomb));
  G.QueuePieces(1, static_cast<uint8_t>(BlockKind::Digger));
  G.QueuePieces(1, static_cast<uint8_t>(BlockKind::Normal));
  G.NextPiece();
  // The queue feeds the preview, so a queued kind comes into play one call later.
  EXPECT_EQ(G.PreviewPiece->Kind, BlockKind::Bomb);
  G.NextPiece();
  EXPECT_EQ(G.CurrentPiece->Kind, BlockKind::Bomb);
  EXPECT_EQ(G.PreviewPiece->Kind, BlockKind::Digger);
  G.NextPiece();
  EXPECT_EQ(G.PreviewPiece->Kind, BlockKind::Normal);
  EXPECT_GE(G.PreviewPiece->ShapeIndex, 1);
  EXPECT_TRUE(G.PieceQueue.empty());
}

// The counter falls from 10 to 0 over ten calls with the preview uncoloured throughout. The
// eleventh call finds 0, turns the colour back on and sets -1, which means that no spell is
// running.
TEST_F(NextPiece, UncolouredPreviewLastsTenPiecesThenRecolours) {
  G.NextPiece();
  G.UncoloredPieces = 10;
  for (int call = 1; call <= 10; ++call) {
    G.NextPiece();
    EXPECT_FALSE(G.CurrentOptions.NextPieceColored) << "call " << call;
    EXPECT_EQ(G.UncoloredPieces, 10 - call);
  }
  EXPECT_FALSE(HasMessage("NEXT BLOCK RECOLORED"));
  G.NextPiece();
  EXPECT_TRUE(G.CurrentOptions.NextPieceColored);
  EXPECT_EQ(G.UncoloredPieces, -1);
  EXPECT_TRUE(HasMessage("NEXT BLOCK RECOLORED"));
  // Outside a spell NextPiece leaves the option alone, so a preview switched off by other means is
  // not recoloured.
  G.CurrentOptions.NextPieceColored = false;
  G.NextPiece();
  EXPECT_EQ(G.UncoloredPieces, -1);
  EXPECT_FALSE(G.CurrentOptions.NextPieceColored);
}

TEST_F(NextPiece, ColourCountStepsWhenExactlyThatManyColoursWereBlasted) {
  struct Case {
    std::vector<int> Colors;
    int ColorCountAfter;
  };
  // The number of different colours must equal ColorCount, and which ones they are does not
  // matter: 1, 5 and 6 will do for three. Four colours are too many, and 9 and 0 are no colours,
  // so the last case has two.
  for (const Case& c : {Case{{1, 5, 6}, 4}, Case{{1, 2}, 3}, Case{{1, 2, 3, 4}, 3}, Case{{2, 9, 3, 0}, 3}}) {
    G.CurrentOptions.ColorCount = 3;
    G.ColorCleared.fill(0);
    G.ColorProgress = 0;
    G.SaveCount = 0;
    G.Saves.fill(0);
    for (int color : c.Colors) G.MarkColorCleared(color);
    G.NextPiece();
    EXPECT_EQ(G.CurrentOptions.ColorCount, c.ColorCountAfter) << c.Colors.size() << " colours";
    const bool stepped = c.ColorCountAfter == 4;
    EXPECT_EQ(G.SaveCount, stepped ? 1 : 0);
    if (stepped) {
      EXPECT_TRUE(HasMessage("NEW COLOR"));
      EXPECT_EQ(std::count(G.ColorCleared.begin(), G.ColorCleared.end(), 0), 8);
      EXPECT_EQ(G.ColorProgress, 3);  // a new colour does not reset the progress
    }
  }
  // The message of the first case may still be there in later ones, so the sound count is what
  // proves that no other case stepped.
  EXPECT_EQ(R.Played("newcolor"), 1);
}

TEST_F(NextPiece, SeventhColourStillGrantsASave) {
  G.CurrentOptions.ColorCount = 7;
  // 18 is the progress made on the way to seven colours, 3 + 4 + 5 + 6. The seven colours of the
  // last stage bring it to 25, a full round.
  G.ColorProgress = 18;
  Mark({1, 2, 3, 4, 5, 6});
  EXPECT_EQ(G.ColorProgress, 24);
  G.NextPiece();
  EXPECT_EQ(G.CurrentOptions.ColorCount, 7);
  EXPECT_EQ(G.SaveCount, 0);  // six of seven: nothing yet
  G.MarkColorCleared(7);
  EXPECT_EQ(G.ColorProgress, 25);
  EXPECT_EQ(G.CurrentOptions.Difficulty, 2);  // progression waits for the next piece
  G.ColorProgress = 20;  // pretend the round is not complete: the seventh colour only gives a save
  G.NextPiece();
  EXPECT_EQ(G.CurrentOptions.ColorCount, 7);
  EXPECT_EQ(G.SaveCount, 1);
  EXPECT_FALSE(HasMessage("NEW COLOR"));
}

// At progress 25 the next piece starts a new round: three colours, no progress and an empty well.
// Difficulty 2 becomes 3; 3 is the highest and pays the bonus instead.
TEST_F(NextPiece, FullRoundStepsTheDifficultyAndSweepsTheWell) {
  struct Case {
    int Difficulty;
    const char* Message;
    int DifficultyAfter;
    int Bonus;
  };
  for (const Case& c : {Case{2, "HARDER", 3, 0}, Case{3, "INCREDIBLE !!!", 3, 1}}) {
    G.KillImageSprites();
    G.DXSpriteEngine.Dead();
    G.Bonuses.clear();
    G.CurrentOptions.Difficulty = c.Difficulty;
    G.CurrentOptions.ColorCount = 7;
    G.ColorCleared.fill(0);
    G.ColorProgress = 18;
    Mark({1, 2, 3, 4, 5, 6, 7});
    ASSERT_EQ(G.ColorProgress, 25);
    R.SetWell({"1234512345", "22.3344.."});
    G.AnnounceStep = -1;
    G.NextPiece();
    EXPECT_TRUE(HasMessage(c.Message));
    EXPECT_EQ(G.CurrentOptions.Difficulty, c.DifficultyAfter);
    EXPECT_EQ(G.CurrentOptions.ColorCount, 3);
    EXPECT_EQ(G.AnnounceStep, 0);
    EXPECT_EQ(G.ColorProgress, 0);
    EXPECT_EQ(std::count(G.ColorCleared.begin(), G.ColorCleared.end(), 0), 8);
    EXPECT_EQ(R.BonusCount("msg_incredible"), c.Bonus);
    // Bonuses may be empty in the other case, and back() on an empty list is undefined.
    if (c.Bonus) {
      EXPECT_EQ(G.Bonuses.back().Value, 500000);
    }
    for (const auto& row : R.Well(0)) EXPECT_EQ(row, "..........");
  }
}

// Of the five calls two count: the second 3 is a repeat, and 8 and 0 lie outside the colours 1 to
// 7.
TEST_F(NextPiece, MarkColorClearedCountsEachColourOnce) {
  Mark({3, 3, 8, 0, 7});
  EXPECT_EQ(G.ColorProgress, 2);
  EXPECT_EQ(G.ColorCleared[3], 3);
  EXPECT_EQ(G.ColorCleared[7], 7);
  EXPECT_EQ(G.ColorCleared[1], 0);
}

} // namespace
