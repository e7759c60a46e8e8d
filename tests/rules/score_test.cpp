// The book-keeping of score, bonuses, speed and saves.
#include <gtest/gtest.h>

#include "rules/rule_game.h"

namespace {

// Each test gets a fresh TRuleGame. SetUp runs after that constructor and replaces part of what it
// set: ChainLevel drops from 1 to 0, Difficulty becomes 2 and MaxSaves 8.
struct Score : ::testing::Test {
  TRuleGame R;
  // G is bound through R, so R has to stay declared above it; members are initialised in
  // declaration order.
  TGame& G = R.G;

  void SetUp() override {
    G.Score = 0;
    G.ChainLevel = 0;
    G.PendingScores.clear();
    G.Bonuses.clear();
    G.CurrentOptions.Difficulty = 2;
    G.CurrentOptions.MaxSaves = 8;
    G.SaveCount = 0;
    G.Saves.fill(0);
  }
};

TEST_F(Score, PointsAboveAThousandPopOrWaitForTheExplosion) {
  struct Case {
    int Points, Chain;
    bool Deferred;
    const char* Pop;  // "" for none
    size_t Pending;
    int Credited;
  };
  // Chain 0 credits the points once, like chain 1, and higher chains multiply: 2000 at chain 3
  // credits 6000. That case pops at once although it is deferred, while 1001 at chain 1 goes to
  // the pending list. 1000 itself is not above the limit.
  for (const Case& c : {Case{1000, 0, false, "", 0, 1000}, Case{1001, 0, false, "1001", 0, 1001},
                        Case{1001, 1, true, "", 1, 1001}, Case{2000, 3, true, "3x2000", 0, 6000},
                        Case{500, 2, true, "", 0, 1000}}) {
    // Pops counts the living score sprites, so those of the case before have to go first.
    G.KillImageSprites();
    G.DXSpriteEngine.Dead();
    G.Score = 0;
    G.PendingScores.clear();
    G.ChainLevel = c.Chain;
    G.AddScore(c.Points, 3, 7, c.Deferred);
    EXPECT_EQ(G.Score, c.Credited) << c.Points << " at chain " << c.Chain;
    EXPECT_EQ(G.PendingScores.size(), c.Pending);
    const auto pops = R.Pops();
    if (*c.Pop) {
      ASSERT_EQ(pops.size(), 1u);
      EXPECT_EQ(pops[0], c.Pop);
      const auto* s = R.Sprites<TScoreSprite>()[0];
      EXPECT_EQ(s->Lifetime, 360);
    } else {
      EXPECT_TRUE(pops.empty());
    }
    if (c.Pending) {
      EXPECT_EQ(G.PendingScores[0].Col, 3);
      EXPECT_EQ(G.PendingScores[0].Row, 7);
      EXPECT_EQ(G.PendingScores[0].Points, c.Points);
    }
  }
}

// Name and value together form the key, and case matters: four calls leave three entries but show
// four messages. AddBonus credits nothing itself, so Score stays 0.
TEST_F(Score, BonusesGroupByNameAndValueAndAnnounceThemselves) {
  G.AddBonus("COMBO bonus", 4000);
  G.AddBonus("COMBO bonus", 4000);
  G.AddBonus("COMBO bonus", 3000);
  G.AddBonus("combo bonus", 4000);
  ASSERT_EQ(G.Bonuses.size(), 3u);
  EXPECT_EQ(G.Bonuses[0].Count, 2);
  EXPECT_EQ(G.Bonuses[1].Value, 3000);
  EXPECT_EQ(G.Bonuses[1].Count, 1);
  EXPECT_EQ(G.Bonuses[2].Name, "combo bonus");
  EXPECT_EQ(G.Score, 0);
  EXPECT_EQ(R.Messages().size(), 4u);
}

TEST_F(Score, LevelFactorOfANewGameAndOfASpeedStep) {
  struct Case {
    int Level;
    double NewGame, Step;
  };
  // Below 10 both columns are 1 + Level / 10. From 10 on a new game gets 1 + Level / 100, while a
  // step also adds the tens digit: 25 gives 1.25 against 1 + 2 + 0.25 = 3.25.
  for (const Case& c : {Case{0, 1.0, 1.0}, Case{3, 1.3, 1.3}, Case{5, 1.5, 1.5}, Case{9, 1.9, 1.9},
                        Case{10, 1.1, 2.10}, Case{11, 1.11, 2.11}, Case{19, 1.19, 2.19}, Case{20, 1.2, 3.20},
                        Case{25, 1.25, 3.25}}) {
    EXPECT_DOUBLE_EQ(TGame::LevelFactorFor(c.Level), c.NewGame) << c.Level;
    EXPECT_DOUBLE_EQ(TGame::SpeedStepLevelFactor(c.Level), c.Step) << c.Level;
  }
}

TEST_F(Score, SpeedUpWaitsForTheLinesOfTheStartingSpeed) {
  G.GameStartingSpeed = 5;
  G.ConfiguredOptions.StartingSpeed = 0;  // the dialog changed it meanwhile: the game keeps its own
  G.SpeedLevel = 5;
  G.LevelFactor = 1.5;
  // With a start at 5, 21 lines are too few for a step and 61 are enough; the two totals only
  // bracket the threshold.
  G.TotalLines = 21;
  G.SpeedUp();
  EXPECT_EQ(G.SpeedLevel, 5);
  EXPECT_EQ(R.Played("speedup"), 0);
  G.TotalLines = 61;
  G.SpeedUp();
  EXPECT_EQ(G.SpeedLevel, 6);
  EXPECT_DOUBLE_EQ(G.LevelFactor, 1.6);
  EXPECT_EQ(R.Played("speedup"), 1);
}

TEST_F(Score, SpeedDownStopsAtZeroButStillSounds) {
  G.SpeedLevel = 1;
  G.SpeedDown();
  // The level is already 0 here, so this call changes nothing but the sound count.
  G.SpeedDown();
  EXPECT_EQ(G.SpeedLevel, 0);
  EXPECT_DOUBLE_EQ(G.LevelFactor, 1.0);
  EXPECT_EQ(R.Played("speeddown"), 2);
}

TEST_F(Score, SavesUpToTheLimitWithTheDifficultysStrength) {
  G.CurrentOptions.Difficulty = 3;
  G.CurrentOptions.MaxSaves = 6;
  // The three calls past the limit of 6 add no save and play no sound.
  for (int i = 0; i < 9; ++i) G.AddSave();
  EXPECT_EQ(G.SaveCount, 6);
  EXPECT_EQ(R.SavesHeld(), 6);
  EXPECT_EQ(R.Played("addsave"), 6);
  // Zero marks a free slot. With six slots held, each of those saves has strength 1 at difficulty
  // 3.
  for (int32_t s : G.Saves) EXPECT_TRUE(s == 0 || s == 1);
}

TEST_F(Score, NoSavesWithoutSpecialBlocks) {
  G.CurrentOptions.SpecialBlockChance = SpecialBlockChanceOff;
  G.AddSave();
  EXPECT_EQ(G.SaveCount, 0);
  G.CurrentOptions.SpecialBlockChance = SpecialBlockChanceOn;
  G.AddSave();
  // The save was added while the chance was on, so UseSave has one to spend and a row to clear;
  // the switch alone holds it back.
  G.CurrentOptions.SpecialBlockChance = SpecialBlockChanceOff;
  R.SetWell({"1234512345", "1234512345"});
  G.TopRow = 22;
  G.UseSave();
  EXPECT_EQ(G.SaveCount, 1);
  EXPECT_EQ(G.TopRow, 22);
}

TEST_F(Score, UseSaveClearsTheTopRowOnce) {
  G.AddSave();
  G.AddSave();
  R.SetWell({"12.4512345", "1234.12345"});
  // SetWell does not work out TopRow from its picture. Two rows end at row 23, so the upper one is
  // row 22.
  G.TopRow = 22;
  G.UseSave();
  EXPECT_EQ(G.TopRow, 23);
  EXPECT_EQ(G.SaveCount, 1);
  EXPECT_EQ(R.SavesHeld(), 1);
  EXPECT_EQ(R.Played("blast"), 1);
  // The top row goes whole, gap included, and the row below keeps its own gap: nothing falls or
  // closes up.
  EXPECT_EQ(R.Well(22), (std::vector<std::string>{"..........", "1234.12345"}));
  // With TopRow now at 23, a second call leaves both the remaining save and the last row alone.
  G.UseSave();
  EXPECT_EQ(G.SaveCount, 1);
  EXPECT_EQ(R.Played("blast"), 1);
}

TEST_F(Score, SpaceAfterGameOverFindsNoSaveAndReturns) {
  // Game over empties the slots but keeps the count; spending must not spin looking for a save.
  G.AddSave();
  G.AddSave();
  G.Saves.fill(0);
  R.SetWell({"1234512345", "1234512345"});
  G.TopRow = 22;
  G.UseSave();
  EXPECT_EQ(G.SaveCount, 2);
  EXPECT_EQ(G.TopRow, 22);
  EXPECT_EQ(R.Played("blast"), 0);
}

TEST_F(Score, AddSaveWithEverySlotTakenStillEnds) {
  G.CurrentOptions.MaxSaves = 10;
  // The count of 3 is under the limit of 10, so AddSave gets past the limit and then finds no free
  // slot. It has to end there, and the count still rises to 4.
  G.Saves.fill(2);
  G.SaveCount = 3;  // the slots and the count disagree (the ball bonus wears saves down)
  G.AddSave();
  EXPECT_EQ(G.SaveCount, 4);
  EXPECT_EQ(R.SavesHeld(), 10);
}

TEST_F(Score, QueuePiecesAppends) {
  G.PieceQueue = {7};
  // What is already queued stays in front: the 7 keeps its place and five 5s follow.
  G.QueuePieces(5, 5);
  EXPECT_EQ(G.PieceQueue, (std::vector<uint8_t>{7, 5, 5, 5, 5, 5}));
}

} // namespace
