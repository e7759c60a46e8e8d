// The controls dialog's view on the dummy video driver, worked by scripted keys and controller buttons:
// a capture takes the key the keyboard gives, Escape and Enter end a capture before they close the
// dialog, and a button reaches only the capture it was pressed for.
#include "platform/sdl/controls_dialog_view.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/controls_form.h"
#include "platform/sdl/imgui_layer.h"
#include "platform/sdl/sdl_display.h"

namespace {

void PushKey(SDL_Keycode key, SDL_Scancode code) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym.sym = key;
  e.key.keysym.scancode = code;
  SDL_PushEvent(&e);
}

class ControlsDialogView : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError(); }
  static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
  void SetUp() override {
    ASSERT_TRUE(Display.Ok()) << Display.Error();
    Display.SetVSync(false);
    ASSERT_TRUE(Display.Initialize(false));
    Display.Flip();
  }

  // Action i happens before frame 2i + 3 (the first frames draw the dialog); a key goes down before
  // that frame and up after it, as a person's key press does. An empty action lets a frame pass.
  using TAction = std::function<void()>;
  static TAction Key(SDL_Keycode key, SDL_Scancode code) {
    return [key, code] { PushKey(key, code); };
  }
  static int StepOf(size_t action) { return 2 * static_cast<int>(action) + 3; }
  TAction Button(int button) {
    return [this, button] { PendingButton = button; };
  }
  TAction Capture(TCommand command, int slot) {
    return [this, command, slot] { Form.StartCapture(command, slot); };
  }

  bool Run(std::vector<TAction> actions) {
    Steps = 0;
    View = std::make_unique<TControlsDialogView>(Form, Layer, Display);
    return View->Run(
        [&] {
          ++Steps;
          if (Steps >= 3 && Steps % 2 == 1) {
            const auto action = static_cast<size_t>((Steps - 3) / 2);
            if (action < actions.size() && actions[action]) actions[action]();
          }
          SDL_PumpEvents();
          std::vector<SDL_Event> releases;
          SDL_Event e;
          while (SDL_PollEvent(&e)) {
            Layer.ProcessEvent(e);
            if (e.type == SDL_KEYDOWN) releases.push_back(e);
          }
          Display.Redraw();
          for (SDL_Event& r : releases) {
            r.type = SDL_KEYUP;
            r.key.state = SDL_RELEASED;
            Layer.ProcessEvent(r);
          }
        },
        [this] { return Steps >= QuitAt; }, {},
        [this] {
          const int button = PendingButton;
          PendingButton = -1;
          return button;
        });
  }

  TSdlDisplay Display;
  TImGuiLayer Layer{Display.Window, Display.Renderer};
  TControlsForm Form{"", TCommandTable::Defaults(), TVolume{}};
  std::unique_ptr<TControlsDialogView> View;
  int PendingButton = -1;
  int Steps = 0;
  int QuitAt = 200;  // a dialog that never closes fails its test instead of hanging it
};

TEST_F(ControlsDialogView, ACaptureTakesTheKeyTheKeyboardGives) {
  struct TCase {
    SDL_Keycode Key;
    SDL_Scancode Code;
    TKeyCode Want;
  };
  const TCase cases[] = {{SDLK_q, SDL_SCANCODE_Q, 'Q'},
                         {SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, 0x6B},
                         {SDLK_F11, SDL_SCANCODE_F11, 0x7A},
                         {SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, 0xBA}};
  for (const TCase& c : cases) {
    Form.btnDefaultsClick();
    EXPECT_TRUE(Run({Capture(TCommand::Pause, 1), Key(c.Key, c.Code), Key(SDLK_RETURN, SDL_SCANCODE_RETURN)}));
    EXPECT_EQ(Form.Table().Binding(TCommand::Pause).Keys, (std::array<TKeyCode, 3>{'P', c.Want, 0}))
        << SDL_GetKeyName(c.Key);
  }
}

TEST_F(ControlsDialogView, EscapeAndEnterEndACaptureBeforeTheyCloseTheDialog) {
  // Escape while capturing gives up the capture only; Enter while capturing is refused (the game keeps
  // it) and presses no OK; the next of each closes the dialog.
  EXPECT_FALSE(Run({Capture(TCommand::Music, 0), Key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE), nullptr,
                    Key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE)}));
  EXPECT_EQ(Steps, StepOf(3));
  EXPECT_EQ(Form.Result, TControlsForm::TModalResult::Cancel);
  EXPECT_EQ(Form.Table(), TCommandTable::Defaults());

  EXPECT_TRUE(Run({Capture(TCommand::Music, 0), Key(SDLK_RETURN, SDL_SCANCODE_RETURN), nullptr,
                   Key(SDLK_RETURN, SDL_SCANCODE_RETURN)}));
  EXPECT_EQ(Steps, StepOf(3));
  EXPECT_EQ(Form.Message(), "Enter cannot be bound: F1-F10, Escape, Tab and Enter are the game's own");
  EXPECT_EQ(Form.Table(), TCommandTable::Defaults());
}

// The refusal of a game key is longer than the dialog is wide: it ran off the dialog's right edge.
TEST_F(ControlsDialogView, ARefusalWrapsInsideTheDialogWhichKeepsItsHeight) {
  EXPECT_FALSE(Run({nullptr, Key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE)}));
  const SDL_Rect quiet = View->DialogInWindow(), hint = View->NoteInWindow();
  EXPECT_FALSE(Run({Capture(TCommand::Music, 0), Key(SDLK_RETURN, SDL_SCANCODE_RETURN), nullptr,
                    Key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE)}));
  ASSERT_EQ(Form.Message(), "Enter cannot be bound: F1-F10, Escape, Tab and Enter are the game's own");
  const SDL_Rect dialog = View->DialogInWindow(), note = View->NoteInWindow();
  EXPECT_GE(note.x, dialog.x);
  EXPECT_LE(note.x + note.w, dialog.x + dialog.w);
  EXPECT_GT(note.h, hint.h) << "one line, as the hint: the refusal was not wrapped";
  EXPECT_LE(note.y + note.h, dialog.y + dialog.h);
  EXPECT_EQ(dialog.h, quiet.h);
  EXPECT_EQ(dialog.w, quiet.w);
}

TEST_F(ControlsDialogView, AButtonReachesOnlyTheCaptureItWasPressedFor) {
  // Y pressed while nothing listens is dropped: the capture that follows waits for its own press, X.
  EXPECT_TRUE(Run({Button(3), nullptr, Capture(TCommand::Music, TControlsForm::ButtonSlot), nullptr, Button(2),
                   nullptr, Key(SDLK_RETURN, SDL_SCANCODE_RETURN)}));
  EXPECT_EQ(Form.Table().Binding(TCommand::Music).Button, 2);
  EXPECT_FALSE(Form.Table().CommandForButton(3));
}

}  // namespace
