// The configuration dialog's view on the dummy video driver, worked by scripted keys: OK, Cancel and
// Escape, the tab order, the sliders and check boxes from the keyboard, typing into the lists, and the
// dialog drawn centred at its size over the dimmed game.
#include "platform/sdl/config_dialog_view.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "config/config_form.h"
#include "platform/sdl/imgui_layer.h"
#include "platform/sdl/sdl_display.h"
#include "support/support.h"

namespace {

struct TKeyStroke {
  SDL_Keycode Key;
  SDL_Scancode Code;
  bool Shift = false;
};

const TKeyStroke Tab{SDLK_TAB, SDL_SCANCODE_TAB}, BackTab{SDLK_TAB, SDL_SCANCODE_TAB, true},
    Enter{SDLK_RETURN, SDL_SCANCODE_RETURN}, Escape{SDLK_ESCAPE, SDL_SCANCODE_ESCAPE},
    Space{SDLK_SPACE, SDL_SCANCODE_SPACE}, Right{SDLK_RIGHT, SDL_SCANCODE_RIGHT}, Down{SDLK_DOWN, SDL_SCANCODE_DOWN},
    End{SDLK_END, SDL_SCANCODE_END}, F4{SDLK_F4, SDL_SCANCODE_F4};

void PushKey(const TKeyStroke& k, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = k.Key;
  e.key.keysym.scancode = k.Code;
  e.key.keysym.mod = k.Shift ? KMOD_LSHIFT : KMOD_NONE;
  SDL_PushEvent(&e);
}

void PushText(const char* text) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  SDL_strlcpy(e.text.text, text, sizeof e.text.text);
  SDL_PushEvent(&e);
}

class ConfigDialogView : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError(); }
  static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
  void SetUp() override {
    ASSERT_TRUE(Display.Ok()) << Display.Error();
    Display.SetVSync(false);
    ASSERT_TRUE(Display.Initialize(false));
    Display.Surface().Fill(Fill);
    Display.Flip();
    for (const char* skin : {"Default", "HighContrast"}) std::filesystem::create_directories(Folder + "Skins/" + skin);
    TGameOptions options;
    LoadOptions(options, "", Random);
    options.Skin = "Default";
    Form.FillControls(options);
  }
  void TearDown() override { RemoveTree(Folder); }

  // Action i happens at step 2i + 3 of the loop (the first steps draw the dialog): its key goes down
  // before that step's frame and up after it, so the dialog sees it held for a frame, as a person's
  // key press is. An empty action lets a frame pass.
  void Keys(std::vector<std::function<void()>> actions) { Script = std::move(actions); }
  static int StepOf(size_t action) { return 2 * static_cast<int>(action) + 3; }
  static std::function<void()> Key(const TKeyStroke& k) {
    return [k] {
      SDL_SetModState(k.Shift ? KMOD_LSHIFT : KMOD_NONE);
      PushKey(k, true);
    };
  }
  static std::function<void()> Text(const char* text) {
    return [text] { PushText(text); };
  }

  // Opens the dialog anew, as every F3 does, and runs it to its end.
  bool Run() {
    Steps = 0;
    View = std::make_unique<TConfigDialogView>(Form, Layer, Display);
    return View->Run(
        [this] {
          ++Steps;
          if (Steps >= 3 && Steps % 2 == 1) {
            const auto action = static_cast<size_t>((Steps - 3) / 2);
            if (action < Script.size() && Script[action]) Script[action]();
          }
          SDL_PumpEvents();
          SDL_Event e;
          while (SDL_PollEvent(&e)) {
            Layer.ProcessEvent(e);
            if (e.type == SDL_KEYDOWN) Releases.push_back(e);
          }
          Display.Redraw();
          // Released after the frame that saw them down.
          for (SDL_Event& r : Releases) {
            r.type = SDL_KEYUP;
            r.key.state = SDL_RELEASED;
            Layer.ProcessEvent(r);
          }
          Releases.clear();
          if (OnStep) OnStep(Steps);
        },
        [this] { return Steps >= QuitAt; }, {});
  }

  const TColor Fill = MakeColor(200, 160, 40);
  std::string Folder = MakeTempFolder();
  TRandom Random{5};
  TSdlDisplay Display;
  TImGuiLayer Layer{Display.Window, Display.Renderer};
  TConfigForm Form{Folder + "glintfall.ini", Random, Folder};
  std::unique_ptr<TConfigDialogView> View;
  std::vector<std::function<void()>> Script;
  std::vector<SDL_Event> Releases;
  std::function<void(int)> OnStep;
  int Steps = 0;
  int QuitAt = 400;  // a dialog that never closes fails its test instead of hanging it
};

TEST_F(ConfigDialogView, EnterIsOkAndEscapeIsCancel) {
  Keys({Key(Enter)});
  EXPECT_TRUE(Run());
  EXPECT_EQ(Form.ModalResult, TModalResult::Ok);
  EXPECT_LT(Steps, 20);

  Keys({Key(Escape)});
  EXPECT_FALSE(Run());
  EXPECT_EQ(Form.ModalResult, TModalResult::Cancel);
  EXPECT_LT(Steps, 20);
}

TEST_F(ConfigDialogView, AProgramThatEndsClosesTheDialogAsCancel) {
  QuitAt = 12;
  Keys({Key(Tab), Key(Space)});  // the special-blocks box checked on the way
  EXPECT_FALSE(Run());
  EXPECT_EQ(Form.ModalResult, TModalResult::Cancel);
  EXPECT_EQ(Steps, 12);
}

TEST_F(ConfigDialogView, TabWalksTheTabOrderAndSkipsDisabledControls) {
  std::vector<std::string> seen;  // the focus after each action
  OnStep = [&](int step) {
    if (step >= 3 && step % 2 == 1) seen.push_back(View->Focused()->Name);
  };
  std::vector<std::function<void()>> keys;
  for (int i = 0; i < 11; ++i) keys.push_back(Key(Tab));
  keys.push_back(Key(BackTab));
  keys.push_back(Key(Escape));
  Keys(keys);
  EXPECT_FALSE(Run());
  const std::vector<std::string> expected{"chkSpecialBlocks", "cmbDifficulty", "trkPrefill", "trkStartSpeed",
                                          "cmbSkin",          "btnok",         "btncancel",  "btnNormal",
                                          "btnVantorA",       "btnVantorB",    "chkColors",  "btnVantorB"};
  ASSERT_GE(seen.size(), expected.size());
  seen.resize(expected.size());
  EXPECT_EQ(seen, expected);

  // In the Vantor style the special-blocks box and the difficulty list take no focus.
  Form.btnVantorA.Click();
  seen.clear();
  Keys({Key(Tab), Key(Escape)});
  EXPECT_FALSE(Run());
  ASSERT_GE(seen.size(), 1u);
  EXPECT_EQ(seen[0], "trkPrefill");
}

TEST_F(ConfigDialogView, KeysWorkTheFocusedControl) {
  // Space unchecks the colours; one Tab reaches the prefill slider (the two boxes that depend on the
  // colours are disabled now); Right moves it, End puts the speed slider at its end; Enter is OK from
  // a slider.
  Keys({Key(Space), Key(Tab), Key(Right), Key(Right), Key(Tab), Key(End), Key(Enter)});
  EXPECT_TRUE(Run());
  EXPECT_FALSE(Form.chkColors.Checked());
  EXPECT_FALSE(Form.cmbDifficulty.Enabled);
  EXPECT_EQ(Form.trkPrefill.Position(), 2);
  EXPECT_EQ(Form.lblPrefill.Caption, "20 %");
  EXPECT_EQ(Form.trkStartSpeed.Position(), 10);
  EXPECT_EQ(Form.lblStartSpeed.Caption, "10");
}

TEST_F(ConfigDialogView, EnterPressesAFocusedPresetButton) {
  // Back from the colours box to "Vantor B", the last stop of the tab order.
  Keys({Key(BackTab), Key(Enter), Key(Escape)});
  EXPECT_FALSE(Run());
  EXPECT_EQ(Form.trkPrefill.Position(), 5);
  EXPECT_FALSE(Form.chkColors.Checked());
}

TEST_F(ConfigDialogView, TypingReplacesTheListTextAndArrowsPickItems) {
  // Tab into the difficulty list selects its text, typing replaces it.
  Keys({Key(Tab), Key(Tab), nullptr, Text("ha"), Text("rd"), nullptr, Key(Tab), Key(Tab), Key(Tab),
        nullptr, Text("Neon"), nullptr, Key(Enter)});
  EXPECT_TRUE(Run());
  EXPECT_EQ(Form.cmbDifficulty.Text(), "hard");
  EXPECT_EQ(Form.cmbSkin.Text(), "Neon");
  EXPECT_EQ(Form.cmbSkin.ItemIndex(), -1);

  // Down picks the next item, Easy to Medium; F4 opens the list, where Down and Enter pick Hard.
  Form.cmbDifficulty.SetItemIndex(0);
  Keys({Key(Tab), Key(Tab), nullptr, Key(Down), nullptr, Key(F4), Key(Down), Key(Enter), nullptr, Key(Escape)});
  EXPECT_FALSE(Run());
  EXPECT_EQ(Form.cmbDifficulty.Text(), "Hard");
}

TEST_F(ConfigDialogView, DialogStandsCentredAtItsSizeOverTheDimmedGame) {
  std::vector<uint32_t> pixels;
  int w = 0, h = 0;
  OnStep = [&](int step) {
    if (step == 6) {
      ASSERT_TRUE(Display.ReadWindowPixels(pixels, w, h));
    }
  };
  Keys({nullptr, nullptr, Key(Escape)});
  Run();
  ASSERT_EQ(w, 400);
  ASSERT_EQ(h, 600);
  const SDL_Rect d = View->DialogInWindow();
  EXPECT_EQ(d.w, TConfigForm::OuterWidth);
  EXPECT_EQ(d.h, TConfigForm::OuterHeight);
  EXPECT_LE(std::abs(d.x * 2 + d.w - w), 1);
  EXPECT_LE(std::abs(d.y * 2 + d.h - h), 1);
  auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y) * w + x] & 0xFFFFFF; };
  const TColor outside = at(d.x - 5, d.y - 5);
  EXPECT_LT(ColorR(outside), ColorR(Fill));
  EXPECT_GT(ColorR(outside), ColorR(Fill) / 3);
  int gameUnderDialog = 0;
  for (int y = d.y + 10; y < d.y + d.h - 10; ++y)
    for (int x = d.x + 10; x < d.x + d.w - 10; ++x) gameUnderDialog += at(x, y) == Fill || at(x, y) == outside;
  EXPECT_EQ(gameUnderDialog, 0);
  // The OK button sits at its layout place: client (208, 368) inside the frame and the caption band.
  const SDL_Rect ok = View->ControlInWindow(Form.btnok);
  EXPECT_EQ(ok.x, d.x + TConfigDialogView::FrameWidth + 208);
  EXPECT_EQ(ok.y, d.y + TConfigDialogView::FrameWidth + TConfigDialogView::CaptionHeight + 368);
  EXPECT_EQ(ok.w, 51);
  EXPECT_EQ(ok.h, 25);
  EXPECT_NE(at(ok.x + 3, ok.y + ok.h / 2), at(d.x + 20, d.y + d.h - 20)) << "the button shows on the dialog";
}

}  // namespace
