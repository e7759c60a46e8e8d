// The ImGui message, question and text-input boxes and their nested loop.
#include "platform/sdl/sdl_dialogs.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>

#include "platform/app_title.h"
#include "platform/font_text.h"
#include "platform/sdl/config_dialog_view.h"
#include "platform/sdl/controls_dialog_view.h"
#include "platform/sdl/imgui_layer.h"
#include "platform/sdl/modal_host.h"
#include "platform/sdl/sdl_display.h"

namespace {

constexpr float BoxWidth = 330.0f;
constexpr float ButtonWidth = 96.0f;
constexpr float IconRadius = 15.0f;

bool KeyPressed(ImGuiKey key) { return ImGui::IsKeyPressed(ImGui::GetKeyIndex(key), false); }

// After every edit of a limited field: what went past the limit (typed at the end, pasted, or pushed
// out by an insertion) is dropped from the end, so the field never holds more than the table shows.
int KeepWithinCells(ImGuiInputTextCallbackData* data) {
  const int cells = *static_cast<const int*>(data->UserData);
  const std::string text(data->Buf, static_cast<size_t>(data->BufTextLen));
  const size_t keep = FontTextFit(text, cells);
  if (keep < text.size()) data->DeleteChars(static_cast<int>(keep), data->BufTextLen - static_cast<int>(keep));
  return 0;
}

}  // namespace

TSdlDialogs::TSdlDialogs(TSdlDisplay& display) : Display(display) {
  if (Display.Ok()) Layer = std::make_unique<TImGuiLayer>(Display.Window, Display.Renderer);
}

TSdlDialogs::~TSdlDialogs() { Display.SetOverlay(nullptr); }

void TSdlDialogs::ShowMessage(const std::string& text) {
  TBox box;
  box.Kind = TBoxKind::Message;
  box.Caption = AppTitle;
  box.Text = text;
  Run(box);
}

void TSdlDialogs::ShowHaltingMessage(const std::string& text) {
  if (!Host) return ShowMessage(text);
  const bool held = Host->HoldTicks;
  Host->HoldTicks = true;
  ShowMessage(text);
  Host->HoldTicks = held;
}

bool TSdlDialogs::Confirm(const std::string& text) {
  TBox box;
  box.Kind = TBoxKind::Question;
  box.Caption = "Confirm";
  box.Text = text;
  return Run(box);
}

std::string TSdlDialogs::InputBox(const std::string& caption, const std::string& prompt, const std::string& def) {
  TBox box;
  box.Kind = TBoxKind::Input;
  box.Caption = caption;
  box.Text = prompt;
  box.Answer = def;
  box.MaxCells = AnswerCells ? AnswerCells() : 0;
  return Run(box) ? box.Answer : def;
}

bool TSdlDialogs::EditOptions(TConfigDialogModel& form) {
  // The dialog draws its own window, in the boxes' loop and with their events.
  if (!Layer || (Host && Host->QuitRequested())) return false;
  TConfigDialogView view(form, *Layer, Display);
  PressedInBox.clear();
  return view.Run([this] { Host ? Host->ModalStep() : StepAlone(); }, [this] { return Host && Host->QuitRequested(); },
                  [this] { ReleaseHeldKeys(); });
}

bool TSdlDialogs::EditControls(TControlsDialogModel& form) {
  if (!Layer || (Host && Host->QuitRequested())) return false;
  TControlsDialogView view(form, *Layer, Display);
  PressedInBox.clear();
  ButtonDown = -1;
  return view.Run([this] { Host ? Host->ModalStep() : StepAlone(); }, [this] { return Host && Host->QuitRequested(); },
                  [this] { ReleaseHeldKeys(); },
                  [this] {
                    const int button = ButtonDown;
                    ButtonDown = -1;
                    return button;
                  });
}

void TSdlDialogs::ProcessEvent(const SDL_Event& event) {
  if (!Layer) return;
  if (event.type == SDL_CONTROLLERBUTTONDOWN) ButtonDown = event.cbutton.button;
  // ImGui reads the keys' state once per frame: a key pressed and released between two frames (a
  // quick tap, or a key sent by a tool) would never be seen down. Such a release waits one frame.
  if (event.type == SDL_KEYDOWN) {
    const SDL_Scancode code = event.key.keysym.scancode;
    if (KeptFromNavigation(code)) return;
    const bool pressedHere = std::find(PressedInBox.begin(), PressedInBox.end(), code) != PressedInBox.end();
    if (event.key.repeat && !pressedHere) return;
    if (!pressedHere) PressedInBox.push_back(code);
    DownThisFrame.push_back(code);
  }
  if (event.type == SDL_KEYUP &&
      std::find(DownThisFrame.begin(), DownThisFrame.end(), event.key.keysym.scancode) != DownThisFrame.end()) {
    HeldReleases.push_back(event);
    return;
  }
  Layer->ProcessEvent(event);
}

bool TSdlDialogs::KeptFromNavigation(SDL_Scancode code) const {
  if (Stack.empty() || Stack.back()->Kind != TBoxKind::Input) return false;
  // The arrow keys belong to the name: Down, the fast-fall key a player is likely still pressing, must
  // not walk the focus to OK and leave the letters typed after it with nowhere to go. The single-line
  // field has no use for Up and Down; Left and Right move its caret, and only while it has the keyboard
  // (after Tab or a click took it elsewhere they would move the focus between the buttons instead).
  switch (code) {
    case SDL_SCANCODE_UP:
    case SDL_SCANCODE_DOWN: return true;
    case SDL_SCANCODE_LEFT:
    case SDL_SCANCODE_RIGHT: return !Stack.back()->FieldActive;
    default: return false;
  }
}

void TSdlDialogs::ReleaseHeldKeys() {
  DownThisFrame.clear();
  for (const SDL_Event& event : HeldReleases) Layer->ProcessEvent(event);
  HeldReleases.clear();
}

bool TSdlDialogs::Run(TBox& box) {
  if (!Layer || (Host && Host->QuitRequested())) return false;
  Layer->ForgetInput();
  DownThisFrame.clear();
  HeldReleases.clear();
  PressedInBox.clear();
  Stack.push_back(&box);
  Display.SetOverlay([this] { DrawOverlay(); });
  while (!box.Done && !(Host && Host->QuitRequested())) {
    if (Host)
      Host->ModalStep();
    else
      StepAlone();
  }
  Stack.pop_back();
  if (Stack.empty()) Display.SetOverlay(nullptr);
  return box.Done && box.Ok;
}

void TSdlDialogs::StepAlone() {
  SDL_Event event;
  if (SDL_WaitEventTimeout(&event, 16)) {
    ProcessEvent(event);
    while (SDL_PollEvent(&event)) ProcessEvent(event);
  }
  Display.Redraw();
}

void TSdlDialogs::DrawOverlay() {
  if (Stack.empty()) return;
  Layer->NewFrame(Display.Scale());
  const SDL_Rect a = Display.AreaInWindow();
  // Dim the game under the box so the box reads as the thing to answer now.
  ImGui::GetBackgroundDrawList()->AddRectFilled(ImVec2(static_cast<float>(a.x), static_cast<float>(a.y)),
                                                ImVec2(static_cast<float>(a.x + a.w), static_cast<float>(a.y + a.h)),
                                                IM_COL32(0, 0, 10, 120));
  DrawBox(*Stack.back(), static_cast<int>(Stack.size()));
  Layer->Render();
  ReleaseHeldKeys();
}

void TSdlDialogs::DrawQuestionMark() {
  const float s = Display.Scale();
  const float r = IconRadius * s;
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const ImVec2 centre(at.x + r, at.y + r);
  ImDrawList* draw = ImGui::GetWindowDrawList();
  draw->AddCircleFilled(centre, r, IM_COL32(56, 110, 220, 255), 32);
  draw->AddCircle(centre, r, IM_COL32(150, 190, 255, 255), 32, 1.5f * s);
  ImGui::PushFont(Layer->TitleFont);
  const ImVec2 size = ImGui::CalcTextSize("?");
  draw->AddText(ImVec2(centre.x - size.x * 0.5f, centre.y - size.y * 0.5f), IM_COL32(255, 255, 255, 255), "?");
  ImGui::PopFont();
  ImGui::Dummy(ImVec2(2 * r, 2 * r));
}

void TSdlDialogs::DrawCaption(const std::string& caption) {
  // Our own caption line in the bold face: ImGui's title bar can only use the window's font.
  ImGui::PushFont(Layer->TitleFont);
  const float left = ImGui::GetWindowContentRegionMin().x;
  const float right = ImGui::GetWindowContentRegionMax().x;
  const float width = ImGui::CalcTextSize(caption.c_str()).x;
  ImGui::SetCursorPosX(left + std::max(0.0f, (right - left - width) * 0.5f));
  ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1.00f, 0.84f, 0.40f, 1.00f));
  ImGui::TextUnformatted(caption.c_str());
  ImGui::PopStyleColor();
  ImGui::PopFont();
  ImGui::Separator();
}

void TSdlDialogs::DrawButtons(TBox& box, bool withCancel) {
  const float s = Display.Scale();
  const float width = ButtonWidth * s;
  const float gap = ImGui::GetStyle().ItemSpacing.x;
  const float total = withCancel ? 2 * width + gap : width;
  const float left = ImGui::GetWindowContentRegionMin().x;
  const float right = ImGui::GetWindowContentRegionMax().x;
  ImGui::SetCursorPosX(left + (right - left - total) * 0.5f);
  if (ImGui::Button("OK", ImVec2(width, 0))) box.Done = box.Ok = true;
  if (box.Frames == 0 && box.Kind != TBoxKind::Input) ImGui::SetItemDefaultFocus();
  bool cancelFocused = false;
  if (withCancel) {
    ImGui::SameLine();
    if (ImGui::Button("Cancel", ImVec2(width, 0))) box.Done = true;
    cancelFocused = ImGui::IsItemFocused();
  }
  // Enter presses the focused button, OK being the default one; Escape always cancels.
  if (KeyPressed(ImGuiKey_Enter) || KeyPressed(ImGuiKey_KeyPadEnter)) {
    box.Done = true;
    box.Ok = !cancelFocused;
  }
  if (KeyPressed(ImGuiKey_Escape)) {
    box.Done = true;
    box.Ok = false;
  }
}

void TSdlDialogs::DrawBox(TBox& box, int depth) {
  const float s = Display.Scale();
  const SDL_Rect a = Display.AreaInWindow();
  const float width = std::min(static_cast<float>(a.w) - 24.0f * s, BoxWidth * s);
  ImGui::SetNextWindowPos(ImVec2(a.x + a.w * 0.5f, a.y + a.h * 0.5f), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  ImGui::SetNextWindowSize(ImVec2(width, 0.0f));
  ImGui::SetNextWindowFocus();
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                                 ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoScrollbar |
                                 ImGuiWindowFlags_NoTitleBar;
  const std::string id = "##box" + std::to_string(depth);
  ImGui::Begin(id.c_str(), nullptr, flags);
  DrawCaption(box.Caption);

  if (box.Kind == TBoxKind::Question) {
    const float top = ImGui::GetCursorPosY();
    DrawQuestionMark();
    ImGui::SameLine();
    ImGui::SetCursorPosY(top + IconRadius * s - ImGui::GetTextLineHeight() * 0.5f);
  }
  ImGui::PushTextWrapPos(0.0f);
  ImGui::TextUnformatted(box.Text.c_str());
  ImGui::PopTextWrapPos();

  if (box.Kind == TBoxKind::Input) {
    if (box.Frames == 0) ImGui::SetKeyboardFocusHere();
    ImGui::SetNextItemWidth(-FLT_MIN);
    ImGuiInputTextFlags fieldFlags = ImGuiInputTextFlags_EnterReturnsTrue;
    if (box.MaxCells > 0) fieldFlags |= ImGuiInputTextFlags_CallbackEdit;
    if (ImGui::InputText("##answer", &box.Answer, fieldFlags, KeepWithinCells, &box.MaxCells)) box.Done = box.Ok = true;
    box.FieldActive = ImGui::IsItemActive();
  }
  ImGui::Spacing();
  DrawButtons(box, box.Kind != TBoxKind::Message);
  ImGui::End();
  ++box.Frames;
}
