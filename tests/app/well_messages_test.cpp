// The messages the game centres on the well fit inside it in both skins that ship: the start
// announcements as a game shows them, and the longest of every message centred there, measured.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "app/game.h"
#include "effects/bitmap_text.h"
#include "effects/message_sprites.h"
#include "support/support.h"

namespace {

constexpr uint16_t F2 = 113;

class ShippedSkinMessages : public ::testing::TestWithParam<const char*> {
protected:
  void SetUp() override {
    T.Start();
    G.LoadSkin(GetParam());
    // The folder holds no sounds: only the skin's own complaints count.
    for (const std::string& m : T.Dialogs.Messages) ASSERT_EQ(m.find("Skins/"), std::string::npos) << m;
  }
  TTestGame T;
  TGame& G = *T.Game;
};

// "Color groups : 10 blocks" on Hard was 240 pixels in a 200-pixel well: it ran over the well's frame.
TEST_P(ShippedSkinMessages, StartAnnouncementsStayInsideTheWell) {
  for (int difficulty = 1; difficulty <= 3; ++difficulty) {
    SCOPED_TRACE(difficulty);
    TTestGame t;
    TGame& g = *t.Game;
    t.Start();
    g.LoadSkin(GetParam());
    g.ConfiguredOptions.AdvancedBlocks = true;
    g.ConfiguredOptions.Difficulty = difficulty;
    g.FormKeyUp(F2);
    ASSERT_EQ(g.GameState, TGameState::PieceInPlay);
    std::vector<std::string> seen;
    for (int tick = 0; tick < 2000 && g.AnnounceStep != -2; ++tick) {
      t.Tick(1);
      for (int i = 0; i < g.DXSpriteEngine.Count(); ++i) {
        const auto* m = dynamic_cast<const TFadeMessageSprite*>(g.DXSpriteEngine[i]);
        if (!m || m->Text.empty() || std::find(seen.begin(), seen.end(), m->Text) != seen.end()) continue;
        seen.push_back(m->Text);
        EXPECT_GE(m->X, g.WellRect.Left) << m->Text;
        EXPECT_LE(m->X + m->Width, g.WellRect.Right) << m->Text;
      }
    }
    EXPECT_NE(std::find(seen.begin(), seen.end(), "Color groups : " + std::to_string(4 + 2 * difficulty) + " blocks"),
              seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), "Target shape :"), seen.end());
  }
}

// Every text the game centres on the well, in the font it uses there. The tally's lines are centred on
// the whole screen and are not among them.
TEST_P(ShippedSkinMessages, TheLongestMessageFitsTheWell) {
  const std::vector<std::string> small = {
      "Difficulty : Medium", "Color groups : 10 blocks", "Target shape :", "NEXT BLOCK RECOLORED", "NEW COLOR",
      "SUPER CHAIN REACTION", "2xCHAIN REACTION", "MEDIUM SHAPE BONUS", "PURE HAND BONUS", "STRONGER THAN VANTOR",
      "NEXT BLOCK UNCOLORED", "Unused saves malus", "Underground blast", "Ground zero bonus", "ARKANOID bonus",
      "NORMAL BOMB", "1 FREE COLOR", "AIR STRIKE", "msg_incredible"};
  const std::vector<std::string> big = {"INCREDIBLE !!!", "GAME OVER", "ABORTED", "HARDER", "GO"};
  const int well = G.WellRect.Right - G.WellRect.Left;
  for (const auto& [texts, font] : {std::pair{&small, "texton"}, std::pair{&big, "textbig"}}) {
    const std::string longest =
        *std::max_element(texts->begin(), texts->end(), [](const auto& a, const auto& b) { return a.size() < b.size(); });
    const int width = static_cast<int>(longest.size()) * CharWidth(G.Image(font));
    std::cout << GetParam() << ", " << font << ": \"" << longest << "\" is " << width << " of the well's " << well
              << " pixels\n";
    EXPECT_LE(width, well) << longest;
  }
}

INSTANTIATE_TEST_SUITE_P(Skins, ShippedSkinMessages, ::testing::Values("Default", "HighContrast"));

} // namespace
