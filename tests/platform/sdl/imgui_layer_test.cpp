// The boxes' fonts: the letters a player's name may hold have glyphs of their own, not ImGui's "?".
#include "platform/sdl/imgui_layer.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include "platform/sdl/sdl_display.h"

namespace {

TEST(ImGuiLayer, NameLettersBeyondLatin1HaveGlyphs) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  {
    TSdlDisplay display;
    ASSERT_TRUE(display.Ok()) << display.Error();
    TImGuiLayer layer(display.Window, display.Renderer);
    layer.NewFrame(1.0f);
    ASSERT_NE(layer.TextFont, nullptr);
    // Ł, ź, ő, ș, ẞ's neighbour ạ, and an e with a grave accent from Latin-1.
    for (ImWchar c : {ImWchar(0x141), ImWchar(0x17A), ImWchar(0x151), ImWchar(0x219), ImWchar(0x1EA1), ImWchar(0xE8)})
      EXPECT_NE(layer.TextFont->FindGlyphNoFallback(c), nullptr) << "no glyph for U+" << std::hex << c;
    layer.Render();
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
