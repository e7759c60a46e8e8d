// TSdlDialogs: the message box, the OK/Cancel question and the text-input box, drawn with Dear ImGui
// inside the game window over the game's frame. Each runs a nested loop through the modal host, so
// the frame tick goes on underneath while the box waits for its answer.
#pragma once
#include <SDL.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/interfaces.h"

class TSdlDisplay;
class TImGuiLayer;
class TModalHost;

class TSdlDialogs : public IDialogs {
public:
  explicit TSdlDialogs(TSdlDisplay& display);
  ~TSdlDialogs() override;
  TSdlDialogs(const TSdlDialogs&) = delete;
  TSdlDialogs& operator=(const TSdlDialogs&) = delete;

  // The message loop that runs the game; without one a box pumps events and redraws by itself.
  void SetHost(TModalHost* host) { Host = host; }

  // Error boxes of the game ("BUG1", files that cannot be read or written).
  void ShowMessage(const std::string& text) override;
  void ShowHaltingMessage(const std::string& text) override;
  // F2, F3 and F4: "Abort current game ?" with OK and Cancel; Enter answers OK, Escape Cancel.
  bool Confirm(const std::string& text) override;
  // The high-score name entry; Enter answers with the text, Escape and Cancel with the default.
  std::string InputBox(const std::string& caption, const std::string& prompt, const std::string& def) override;
  // F3: the configuration dialog.
  bool EditOptions(TConfigDialogModel& form) override;
  // The configuration dialog's "Controls..." button: the controls and sound dialog.
  bool EditControls(TControlsDialogModel& form) override;

  // The most cells an input box's answer may fill in the game's fonts (see FontText), asked as the box
  // opens; none or 0 leaves it free. The name entry gets what the score table's row can show.
  std::function<int()> AnswerCells;

  // The modal loop: an event while a box is open.
  void ProcessEvent(const SDL_Event& event);
  bool BoxOpen() const { return !Stack.empty(); }

private:
  enum class TBoxKind { Message, Question, Input };
  struct TBox {
    TBoxKind Kind = TBoxKind::Message;
    std::string Caption, Text, Answer;
    bool Done = false, Ok = false;
    // The text field of an input box held the keyboard in the last frame.
    bool FieldActive = false;
    int Frames = 0;
    int MaxCells = 0;
  };
  // An arrow key the input box keeps from ImGui's keyboard navigation.
  bool KeptFromNavigation(SDL_Scancode code) const;
  bool Run(TBox& box);
  void StepAlone();
  void DrawOverlay();
  void DrawBox(TBox& box, int depth);
  void DrawCaption(const std::string& caption);
  void DrawQuestionMark();
  void DrawButtons(TBox& box, bool withCancel);
  void ReleaseHeldKeys();

  TSdlDisplay& Display;
  std::unique_ptr<TImGuiLayer> Layer;
  TModalHost* Host = nullptr;
  std::vector<TBox*> Stack;  // nested boxes: the last one is shown and answers
  std::vector<SDL_Scancode> DownThisFrame;
  std::vector<SDL_Event> HeldReleases;
  // Keys pressed since the box opened. The auto-repeat of a key held from before (Down, as the piece
  // fell when the name box came up) belongs to the game: passed on, it would walk the keyboard focus
  // from the text field to the buttons.
  std::vector<SDL_Scancode> PressedInBox;
  // The controller button pressed last while a dialog was open, for the controls dialog's capture.
  int ButtonDown = -1;
};
