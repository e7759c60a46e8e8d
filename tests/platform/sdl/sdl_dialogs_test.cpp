// The ImGui boxes on the dummy video driver, answered by scripted key events through a modal host:
// the answers of each key, the box drawn over the game's frame, and a quit that closes open boxes.
#include "platform/sdl/sdl_dialogs.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/sdl/modal_host.h"
#include "platform/sdl/sdl_display.h"

namespace {

// Stands in for the message loop: each step runs the script, hands queued events to the box and
// presents the frame with the box over it.
class TScriptHost : public TModalHost {
public:
  TScriptHost(TSdlDisplay& display, TSdlDialogs& dialogs) : Display(display), Dialogs(dialogs) {}
  void ModalStep() override {
    ++Steps;
    if (Script) Script(Steps);
    if (Steps > 300) Quit = true;  // a box that never answers fails the test instead of hanging it
    SDL_PumpEvents();
    SDL_Event e;
    while (SDL_PollEvent(&e)) Dialogs.ProcessEvent(e);
    Display.Redraw();
  }
  bool QuitRequested() const override { return Quit; }

  TSdlDisplay& Display;
  TSdlDialogs& Dialogs;
  std::function<void(int)> Script;
  int Steps = 0;
  bool Quit = false;
};

void PushKey(SDL_Keycode key, SDL_Scancode code, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = key;
  e.key.keysym.scancode = code;
  SDL_PushEvent(&e);
}

// A tap as a tool sends it: down and up before the box draws its next frame.
void Tap(SDL_Keycode key, SDL_Scancode code) {
  PushKey(key, code, true);
  PushKey(key, code, false);
}

void Type(const char* text) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  SDL_strlcpy(e.text.text, text, sizeof e.text.text);
  SDL_PushEvent(&e);
}

class SdlDialogs : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError(); }
  static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
  void SetUp() override {
    ASSERT_TRUE(Display.Ok()) << Display.Error();
    Display.SetVSync(false);
    ASSERT_TRUE(Display.Initialize(false));
    Display.Surface().Fill(Fill);
    Display.Flip();
    Dialogs.SetHost(&Host);
  }
  // From the given step on, taps the key once.
  void AnswerWith(SDL_Keycode key, SDL_Scancode code, int atStep = 3) {
    Host.Script = [=](int step) {
      if (step == atStep) Tap(key, code);
    };
  }

  const TColor Fill = MakeColor(200, 160, 40);
  TSdlDisplay Display;
  TSdlDialogs Dialogs{Display};
  TScriptHost Host{Display, Dialogs};
};

TEST_F(SdlDialogs, QuestionAnswersOkWithEnterAndCancelWithEscape) {
  AnswerWith(SDLK_RETURN, SDL_SCANCODE_RETURN);
  EXPECT_TRUE(Dialogs.Confirm("Abort current game ?"));
  EXPECT_FALSE(Host.Quit);
  AnswerWith(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
  Host.Steps = 0;
  EXPECT_FALSE(Dialogs.Confirm("Abort current game ?"));
  EXPECT_FALSE(Host.Quit);
  EXPECT_FALSE(Dialogs.BoxOpen());
}

TEST_F(SdlDialogs, EnterPressesCancelWhenTheKeyboardMovedThere) {
  Host.Script = [](int step) {
    if (step == 3) Tap(SDLK_RIGHT, SDL_SCANCODE_RIGHT);
    if (step == 6) Tap(SDLK_RETURN, SDL_SCANCODE_RETURN);
  };
  EXPECT_FALSE(Dialogs.Confirm("Abort current game ?"));
  EXPECT_FALSE(Host.Quit);
}

TEST_F(SdlDialogs, InputBoxReturnsTheTypedNameOrTheDefault) {
  Host.Script = [](int step) {
    if (step == 3) Type("ACE");
    if (step == 5) Tap(SDLK_RETURN, SDL_SCANCODE_RETURN);
  };
  EXPECT_EQ(Dialogs.InputBox("HIGH SCORE : rank 1 with 1200", "Please enter your name :", ""), "ACE");
  EXPECT_FALSE(Host.Quit);

  Host.Steps = 0;
  Host.Script = [](int step) {
    if (step == 3) Type("BOB");
    if (step == 5) Tap(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
  };
  EXPECT_EQ(Dialogs.InputBox("HIGH SCORE : rank 2 with 900", "Please enter your name :", "dflt"), "dflt");
  EXPECT_FALSE(Host.Quit);
}

// The name box holds no more than the score table's row shows, counted in the cells the fonts draw:
// what is typed or pasted past the limit is dropped, and a box without a limit takes anything.
TEST_F(SdlDialogs, InputBoxStopsAtTheCellsItIsGiven) {
  const struct {
    const char* Name;
    int Cells;  // 0: no limit given
    std::vector<const char*> Typed;
    std::string Answer;
  } cases[] = {
      {"typed one by one", 5, {"A", "B", "C", "D", "E", "F", "G"}, "ABCDE"},
      {"pasted at once", 5, {"ABCDEFGHIJ"}, "ABCDE"},
      {"an accented letter is one cell", 4, {"Zo\xC3\xAB", "l", "x"}, "Zo\xC3\xABl"},
      {"a sharp s takes two", 4, {"Ma\xC3\x9F", "x"}, "Ma\xC3\x9F"},
      {"one that does not fit is left out whole", 3, {"Ma", "\xC3\x9F"}, "Ma"},
      {"no limit", 0, {"ABCDEFGHIJKLMNOPQRSTUVWXYZ"}, "ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Dialogs.AnswerCells = c.Cells > 0 ? std::function<int()>([&] { return c.Cells; }) : nullptr;
    Host.Steps = 0;
    Host.Script = [&](int step) {
      if (step < 3 || step % 3 != 0) return;
      const size_t i = static_cast<size_t>(step / 3 - 1);
      if (i < c.Typed.size()) Type(c.Typed[i]);
      if (i == c.Typed.size()) Tap(SDLK_RETURN, SDL_SCANCODE_RETURN);
    };
    EXPECT_EQ(Dialogs.InputBox("HIGH SCORE : rank 1 with 1200", "Please enter your name :", ""), c.Answer);
    EXPECT_FALSE(Host.Quit);
  }
  Dialogs.AnswerCells = nullptr;
}

// Down held as the piece fell keeps repeating after the name box opens. Longer than ImGui's own repeat
// delay, that walked the keyboard focus from the text field to OK, and the typed name was lost.
TEST_F(SdlDialogs, RepeatsOfAKeyHeldBeforeTheBoxDoNotMoveItsFocus) {
  Host.Script = [](int step) {
    if (step <= 20) {
      SDL_Event e{};
      e.type = SDL_KEYDOWN;
      e.key.state = SDL_PRESSED;
      e.key.repeat = 1;
      e.key.keysym.sym = SDLK_DOWN;
      e.key.keysym.scancode = SDL_SCANCODE_DOWN;
      SDL_PushEvent(&e);
      SDL_Delay(35);  // the system's repeat rate, for 0.7 s
    }
    if (step == 21) Type("ACE");
    if (step == 23) Tap(SDLK_RETURN, SDL_SCANCODE_RETURN);
    if (step == 24) PushKey(SDLK_DOWN, SDL_SCANCODE_DOWN, false);
  };
  EXPECT_EQ(Dialogs.InputBox("HIGH SCORE : rank 1 with 1200", "Please enter your name :", ""), "ACE");
  EXPECT_FALSE(Host.Quit);
}

// In the name box the arrow keys belong to the text field: Left and Right move the caret, Up and Down
// do nothing, and none of them moves the keyboard focus to a button. A fresh press of Down (the fast-fall
// key) used to walk the focus to OK: the letters typed after it went nowhere and Enter saved only the
// start of the name. Tab and Escape keep their meaning.
TEST_F(SdlDialogs, ArrowKeysStayWithTheNameField) {
  struct TStep {
    SDL_Keycode Key;  // 0: type Text instead
    SDL_Scancode Code;
    const char* Text;
  };
  constexpr TStep Down{SDLK_DOWN, SDL_SCANCODE_DOWN, nullptr};
  constexpr TStep Up{SDLK_UP, SDL_SCANCODE_UP, nullptr};
  constexpr TStep Left{SDLK_LEFT, SDL_SCANCODE_LEFT, nullptr};
  constexpr TStep Right{SDLK_RIGHT, SDL_SCANCODE_RIGHT, nullptr};
  constexpr TStep Enter{SDLK_RETURN, SDL_SCANCODE_RETURN, nullptr};
  constexpr TStep Escape{SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, nullptr};
  constexpr TStep Tab{SDLK_TAB, SDL_SCANCODE_TAB, nullptr};
  auto text = [](const char* t) { return TStep{0, SDL_SCANCODE_UNKNOWN, t}; };
  const struct {
    const char* Name;
    std::vector<TStep> Steps;
    std::string Answer;
  } cases[] = {
      {"Down once", {text("AC"), Down, text("E"), Enter}, "ACE"},
      {"Down twice", {text("A"), Down, Down, text("CE"), Enter}, "ACE"},
      {"Up", {text("AC"), Up, text("E"), Enter}, "ACE"},
      {"Left moves the caret", {text("AE"), Left, text("C"), Enter}, "ACE"},
      {"Right moves it back", {text("AE"), Left, Left, Right, text("C"), Enter}, "ACE"},
      {"every arrow", {text("A"), Down, Right, Up, Left, Down, Right, text("CE"), Enter}, "ACE"},
      {"Escape after Down", {text("AC"), Down, text("E"), Escape}, ""},
      {"Tab, then Enter", {text("AC"), Tab, Enter}, "AC"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Host.Steps = 0;
    Host.Script = [&](int step) {
      // One action every third step, so each is seen by a frame of its own.
      if (step < 3 || step % 3 != 0) return;
      const size_t i = static_cast<size_t>(step / 3 - 1);
      if (i >= c.Steps.size()) return;
      if (c.Steps[i].Key == 0)
        Type(c.Steps[i].Text);
      else
        Tap(c.Steps[i].Key, c.Steps[i].Code);
    };
    EXPECT_EQ(Dialogs.InputBox("HIGH SCORE : rank 1 with 1200", "Please enter your name :", ""), c.Answer);
    EXPECT_FALSE(Host.Quit);
  }
}

TEST_F(SdlDialogs, MessageClosesWithEnter) {
  AnswerWith(SDLK_RETURN, SDL_SCANCODE_RETURN);
  Dialogs.ShowMessage("BUG1");
  EXPECT_FALSE(Host.Quit);
  EXPECT_LT(Host.Steps, 20);
}

TEST_F(SdlDialogs, HaltingMessageHoldsTheHostsTicksOnlyWhileItIsUp) {
  for (bool heldBefore : {false, true}) {
    SCOPED_TRACE(heldBefore ? "held before" : "running before");
    Host.HoldTicks = heldBefore;
    Host.Steps = 0;
    std::vector<bool> during;
    Host.Script = [&](int step) {
      during.push_back(Host.HoldTicks);
      if (step == 2) Tap(SDLK_RETURN, SDL_SCANCODE_RETURN);
    };
    Dialogs.ShowHaltingMessage("BUG1");
    ASSERT_FALSE(during.empty());
    EXPECT_EQ(during, std::vector<bool>(during.size(), true));
    EXPECT_EQ(Host.HoldTicks, heldBefore);
  }
  // A plain message leaves the ticks to the host.
  Host.HoldTicks = false;
  Host.Steps = 0;
  bool heldInPlain = false;
  Host.Script = [&](int step) {
    heldInPlain = heldInPlain || Host.HoldTicks;
    if (step == 2) Tap(SDLK_RETURN, SDL_SCANCODE_RETURN);
  };
  Dialogs.ShowMessage("Cannot read the file");
  EXPECT_FALSE(heldInPlain);
}

TEST_F(SdlDialogs, BoxIsDrawnOverTheDimmedFrameAndGoneAfterwards) {
  std::vector<uint32_t> during;
  int w = 0, h = 0;
  Host.Script = [&](int step) {
    if (step == 4) {
      ASSERT_TRUE(Display.ReadWindowPixels(during, w, h));
      Tap(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    }
  };
  Dialogs.Confirm("Abort current game ?");
  ASSERT_EQ(w, 400);
  ASSERT_EQ(h, 600);
  auto at = [&](int x, int y) { return during[static_cast<size_t>(y) * w + x] & 0xFFFFFF; };
  // Far from the box the frame shows through, darker; where the box stands it hides the frame.
  const TColor corner = at(5, 5);
  EXPECT_LT(ColorR(corner), ColorR(Fill));
  EXPECT_GT(ColorR(corner), ColorR(Fill) / 3);
  EXPECT_EQ(ColorR(corner) * 100 / ColorR(Fill), ColorG(corner) * 100 / ColorG(Fill)) << "dimmed, not recoloured";
  int framePixelsUnderBox = 0;
  for (int y = 280; y < 320; ++y)
    for (int x = 60; x < 340; ++x) framePixelsUnderBox += at(x, y) == Fill || at(x, y) == corner;
  EXPECT_EQ(framePixelsUnderBox, 0);

  Display.Flip();
  std::vector<uint32_t> after;
  ASSERT_TRUE(Display.ReadWindowPixels(after, w, h));
  EXPECT_EQ(after[300 * 400 + 200] & 0xFFFFFF, Fill) << "a closed box leaves the frame alone";
}

TEST_F(SdlDialogs, QuitClosesAnOpenBoxAndRefusesNewOnes) {
  Host.Script = [&](int step) {
    if (step == 5) Host.Quit = true;
  };
  EXPECT_EQ(Dialogs.InputBox("c", "p", "dflt"), "dflt");
  EXPECT_EQ(Host.Steps, 5);
  Host.Steps = 0;
  EXPECT_FALSE(Dialogs.Confirm("Abort current game ?"));
  EXPECT_EQ(Host.Steps, 0) << "no box waits for an answer once the program is ending";
}

}  // namespace
