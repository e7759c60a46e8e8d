// Ranking of finished games into the high-score table, the extra "Last score" row and name cleaning.
#include "scores/high_scores.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr int32_t Vantor = 0, Easy = 1, Medium = 2, Hard = 3;

TScore Game(int32_t difficulty, int32_t points, std::string name = "") {
  TScore s;
  s.Name = std::move(name);
  s.Points = points;
  s.Lines = points / 10;
  s.ColorsPercent = 4;
  s.Difficulty = difficulty;
  return s;
}

// The table as (difficulty, points) pairs, which is all the ordering looks at.
std::vector<std::pair<int32_t, int32_t>> Shape(const TScoreList& list) {
  std::vector<std::pair<int32_t, int32_t>> out;
  for (const TScore& s : list) out.emplace_back(s.Difficulty, s.Points);
  return out;
}

// Seven Medium entries 700, 600, ... 100 between a Hard and an Easy one.
TScoreList FullMediumTable() {
  TScoreList list{Game(Hard, 10, "H")};
  for (int p = 700; p >= 100; p -= 100) list.push_back(Game(Medium, p, std::string("M").append(std::to_string(p))));
  list.push_back(Game(Easy, 5000, "E"));
  return list;
}

TEST(InsertScore, EmptyListTakesTheScore) {
  TScoreList list;
  EXPECT_EQ(InsertScore(list, Game(Medium, 950, "ACE")), 0);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0], Game(Medium, 950, "ACE"));
}

struct TOneEntryCase {
  const char* What;
  TScore Existing;
  TScore Added;
  int Expected;
};

TEST(InsertScore, OneEntryGoesAboveOrBelow) {
  const TOneEntryCase cases[] = {
      {"fewer points, same level", Game(Medium, 500), Game(Medium, 400), 1},
      {"more points, same level", Game(Medium, 500), Game(Medium, 600), 0},
      {"equal points go above", Game(Medium, 500), Game(Medium, 500), 0},
      {"harder level above whatever the points", Game(Hard, 1), Game(Medium, 9999), 1},
      {"easier level below whatever the points", Game(Easy, 9999), Game(Hard, 1), 0},
  };
  for (const TOneEntryCase& c : cases) {
    SCOPED_TRACE(c.What);
    TScoreList list{c.Existing};
    int index = InsertScore(list, c.Added);
    ASSERT_EQ(index, c.Expected);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[index], c.Added);
    EXPECT_EQ(list[1 - index], c.Existing);
  }
}

TEST(InsertScore, KeepsLevelsHardestFirstAndPointsDescending) {
  TScoreList list{Game(Hard, 100), Game(Medium, 500), Game(Medium, 300), Game(Easy, 900), Game(Vantor, 2)};
  EXPECT_EQ(InsertScore(list, Game(Medium, 400)), 2);
  EXPECT_EQ(InsertScore(list, Game(Vantor, 3)), 5);
  EXPECT_EQ(InsertScore(list, Game(Easy, 1)), 5);
  EXPECT_EQ(Shape(list), (std::vector<std::pair<int32_t, int32_t>>{
                             {Hard, 100}, {Medium, 500}, {Medium, 400}, {Medium, 300},
                             {Easy, 900}, {Easy, 1}, {Vantor, 3}, {Vantor, 2}}));
}

TEST(InsertScore, HardScoreGoesAboveEveryEasierEntry) {
  TScoreList list{Game(Medium, 90000), Game(Easy, 80000), Game(Vantor, 70000)};
  EXPECT_EQ(InsertScore(list, Game(Hard, 1, "low")), 0);
  EXPECT_EQ(list[0].Name, "low");
  EXPECT_EQ(list.size(), 4u);
}

TEST(InsertScore, EqualPointsGoAboveTheWholeRunOfEquals) {
  TScoreList list{Game(Hard, 50), Game(Medium, 300, "a"), Game(Medium, 300, "b"), Game(Medium, 200)};
  EXPECT_EQ(InsertScore(list, Game(Medium, 300, "new")), 1);
  EXPECT_EQ(list[1].Name, "new");
  EXPECT_EQ(list[2].Name, "a");
}

TEST(InsertScore, EighthMediumGameBelowAllSevenBecomesLastScore) {
  TScoreList list = FullMediumTable();
  TScore missed = Game(Medium, 50, "ignored");
  int index = InsertScore(list, missed);
  ASSERT_EQ(index, 9);
  ASSERT_EQ(list.size(), 10u);
  EXPECT_EQ(list[9].Name, "Last score");
  EXPECT_TRUE(list[9].IsLastScore);
  EXPECT_EQ(list[9].Points, 50);
  EXPECT_EQ(list[9].Difficulty, Medium);
  EXPECT_TRUE(IsLastScoreRow(list, index));
  EXPECT_EQ(list[8].Name, "E"); // the real table is untouched
  EXPECT_EQ(list[7].Points, 100);
}

TEST(InsertScore, EighthMediumGameWithTheSeventhsPointsPushesItOut) {
  TScoreList list = FullMediumTable();
  int index = InsertScore(list, Game(Medium, 100, "tie"));
  EXPECT_EQ(index, 7);
  ASSERT_EQ(list.size(), 9u);
  EXPECT_EQ(list[7].Name, "tie");
  EXPECT_FALSE(list[7].IsLastScore);
  EXPECT_EQ(list[8].Name, "E");
  for (const TScore& s : list) EXPECT_NE(s.Name, "M100");
}

TEST(InsertScore, LastScoreRowLivesUntilTheNextGame) {
  TScoreList list = FullMediumTable();
  ASSERT_EQ(InsertScore(list, Game(Medium, 50)), 9);

  // Another miss replaces the row rather than adding a second one.
  EXPECT_EQ(InsertScore(list, Game(Medium, 60)), 9);
  ASSERT_EQ(list.size(), 10u);
  EXPECT_EQ(list[9].Points, 60);
  EXPECT_EQ(std::count_if(list.begin(), list.end(), [](const TScore& s) { return s.IsLastScore; }), 1);

  // A game that ranks drops it.
  EXPECT_EQ(InsertScore(list, Game(Easy, 6000, "easy")), 8);
  ASSERT_EQ(list.size(), 10u);
  EXPECT_EQ(list[8].Name, "easy");
  EXPECT_EQ(list[9].Name, "E");
  EXPECT_FALSE(IsLastScoreRow(list, 9));
}

TEST(InsertScore, PlayerNamedLastScoreKeepsTheEntry) {
  // A real entry at the bottom whose player typed the extra row's caption.
  TScoreList list{Game(Medium, 500, "ace"), Game(Easy, 40, "Last score")};
  EXPECT_FALSE(IsLastScoreRow(list, 1));
  EXPECT_EQ(InsertScore(list, Game(Medium, 300, "bob")), 1);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[2].Name, "Last score");
  EXPECT_EQ(list[2].Points, 40);
  EXPECT_EQ(InsertScore(list, Game(Hard, 1, "carl")), 0);
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[3].Points, 40);
}

TEST(InsertScore, TrimsOnlyTheNewScoresLevelToSeven) {
  // A hand-made file may hold more than seven of a level; it is read as it is and trimmed when a game
  // of that level is ranked, even one that misses.
  TScoreList list;
  for (int p = 900; p >= 100; p -= 100) list.push_back(Game(Medium, p));
  for (int p = 900; p >= 100; p -= 100) list.push_back(Game(Easy, p));
  InsertScore(list, Game(Hard, 1));
  EXPECT_EQ(list.size(), 19u);

  int index = InsertScore(list, Game(Medium, 50));
  ASSERT_EQ(list.size(), 18u); // two Medium rows fewer, the extra row more
  EXPECT_EQ(index, 17);
  EXPECT_TRUE(list[17].IsLastScore);
  EXPECT_EQ(list[7].Points, 300);
  EXPECT_EQ(list[8].Difficulty, Easy);
}

TEST(InsertScore, ScoreAlwaysComesBackAsARealEntryWhenRanked) {
  // A score handed in with the flag set (say a copy of the extra row) is still ranked as a real entry.
  TScoreList list{Game(Medium, 500), Game(Medium, 100)};
  TScore copy = Game(Medium, 300, "x");
  copy.IsLastScore = true;
  int index = InsertScore(list, copy);
  EXPECT_EQ(index, 1);
  EXPECT_FALSE(list[1].IsLastScore);
}

TEST(CleanName, RemovesEveryCommaAndTheBlanksAround) {
  const std::pair<std::string, std::string> cases[] = {
      {"ACE", "ACE"}, {"A,C,E", "ACE"}, {",,,", ""}, {"", ""}, {"  two  words ", "two  words"},
      {"ACE ", "ACE"}, {" \t ", ""}, {"ACE ,", "ACE"},
      {"caf\xe9,ol\xe9", "caf\xe9ol\xe9"}, {"Last score", "Last score"}};
  for (const auto& [typed, stored] : cases) EXPECT_EQ(CleanName(typed), stored) << typed;
}

} // namespace
