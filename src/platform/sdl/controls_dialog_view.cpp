// The controls and sound dialog in Dear ImGui: a row of key and button slots per command, the two
// volume sliders, and Defaults, Cancel and OK.
#include "platform/sdl/controls_dialog_view.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "platform/controls_dialog.h"
#include "platform/sdl/imgui_layer.h"
#include "platform/sdl/key_map.h"
#include "platform/sdl/sdl_display.h"

namespace {

// The 392 equals the 400-pixel picture less the 8 pixels DrawOverlay keeps free. At scale 1 the
// last of the four slots ends at 90 + 4 * 66 + 3 * 6 = 372 from the window's left edge, so
// widening a column or the item spacing soon runs out of room.
constexpr float DialogWidth = 392.0f;
constexpr float NameWidth = 90.0f;  // the commands' column
constexpr float SlotWidth = 66.0f;
// Nine rows of five columns must fit the 400 x 600 picture: smaller text and tighter spacing than the
// other boxes.
constexpr float TextPixels = 14.0f;
constexpr float BottomButtonWidth = 70.0f;
const ImVec4 CaptionColor(1.00f, 0.84f, 0.40f, 1.00f);
const ImVec4 NoteColor(1.00f, 0.70f, 0.35f, 1.00f);

// The false turns key repeat off, so holding Enter or Escape acts once.
bool Pressed(ImGuiKey key) { return ImGui::IsKeyPressed(ImGui::GetKeyIndex(key), false); }

// Reads the item ImGui submitted last, so it must be called straight after the widget it measures.
SDL_Rect ItemRect() {
  const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
  return SDL_Rect{static_cast<int>(a.x), static_cast<int>(a.y), static_cast<int>(b.x - a.x), static_cast<int>(b.y - a.y)};
}

// What a slot's button shows: its key or button, a dash when empty, a prompt while capturing.
std::string SlotLabel(const TControlsDialogModel& form, TCommand command, int slot, float s) {
  if (form.CapturingSlot(command, slot)) return slot == TControlsDialogModel::ButtonSlot ? "Press..." : "Key...";
  // The width check below uses the font scale in force, so this has to run inside the window after
  // SetWindowFontScale. At scale 1 a name may take 66 - 2 * 4 - 2 = 56 pixels before the short
  // form replaces it.
  const std::string text = form.SlotText(command, slot);
  if (text.empty()) return std::string(1, '-');
  // A long key name gives way to its short form rather than being cut.
  if (slot < TControlsDialogModel::ButtonSlot &&
      ImGui::CalcTextSize(text.c_str()).x > SlotWidth * s - 2 * ImGui::GetStyle().FramePadding.x - 2 * s)
    return KeyShortName(form.Table().Binding(command).Keys[static_cast<size_t>(slot)]);
  return text;
}

}  // namespace

TControlsDialogView::TControlsDialogView(TControlsDialogModel& form, TImGuiLayer& layer, TSdlDisplay& display)
    : Form(form), Layer(layer), Display(display) {}

// Draws nothing itself: it installs DrawOverlay as the display's overlay and lets step() run. The
// loop goes on while Form.Result is None, and quit() is asked before each pass, so a program
// already ending gets Cancel without a step.
bool TControlsDialogView::Run(const std::function<void()>& step, const std::function<bool()>& quit,
                              const std::function<void()>& frameDone, const std::function<int()>& takeButton) {
  // A result left from an earlier showing would end the loop before its first pass.
  Form.Result = TControlsDialogModel::TModalResult::None;
  // Kept in a member because HandleCapture polls it from inside the overlay, where Run's
  // parameters are out of reach.
  TakeButton = takeButton;
  Layer.ForgetInput();
  while (Form.Result == TControlsDialogModel::TModalResult::None && !quit()) {
    Display.SetOverlay([this, &frameDone] {
      DrawOverlay();
      // Calling an empty std::function throws, hence the test.
      if (frameDone) frameDone();
    });
    step();
  }
  // The overlay holds a reference to Run's frameDone parameter, so it must be gone before Run
  // returns.
  Display.SetOverlay(nullptr);
  if (Form.Result == TControlsDialogModel::TModalResult::None) Form.Result = TControlsDialogModel::TModalResult::Cancel;
  return Form.Result == TControlsDialogModel::TModalResult::Ok;
}

// Indices outside the table give an empty rectangle, as does a slot before the first frame has
// been drawn.
SDL_Rect TControlsDialogView::SlotInWindow(int command, int slot) const {
  if (command < 0 || command >= CommandCount || slot < 0 || slot >= TControlsDialogModel::SlotCount) return SDL_Rect{};
  return Slots[command][slot];
}

void TControlsDialogView::DrawOverlay() {
  const float s = Display.Scale();
  Layer.NewFrame(s);
  const SDL_Rect a = Display.AreaInWindow();
  // The game goes on underneath, darker.
  ImGui::GetBackgroundDrawList()->AddRectFilled(ImVec2(static_cast<float>(a.x), static_cast<float>(a.y)),
                                                ImVec2(static_cast<float>(a.x + a.w), static_cast<float>(a.y + a.h)),
                                                IM_COL32(0, 0, 10, 120));
  // A picture 400 wide at scale 1 gives min(392, 392); a narrower area shrinks the dialog instead
  // of letting it overhang.
  const float width = std::min(static_cast<float>(a.w) - 8.0f * s, DialogWidth * s);
  // The 0.5 pivot puts the window's middle at this point, and setting it every frame keeps the
  // dialog centred when its height changes.
  ImGui::SetNextWindowPos(ImVec2(a.x + a.w * 0.5f, a.y + a.h * 0.5f), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  ImGui::SetNextWindowSize(ImVec2(std::floor(width), 0.0f));
  ImGui::SetNextWindowFocus();
  ImVec4 background = ImGui::GetStyleColorVec4(ImGuiCol_WindowBg);
  background.w = 1.0f;
  ImGui::PushStyleColor(ImGuiCol_WindowBg, background);
  // Padding has to be pushed before Begin, which reads it. These three values and the background
  // colour stay pushed until after End, where the pops must match them in number.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(std::round(10 * s), std::round(8 * s)));
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(std::round(4 * s), std::round(3 * s)));
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(std::round(6 * s), std::round(5 * s)));
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                                 ImGuiWindowFlags_NoNav | ImGuiWindowFlags_AlwaysAutoResize;
  ImGui::Begin("##controls", nullptr, flags);
  ImGui::PushFont(Layer.TitleFont);
  const float captionWidth = ImGui::CalcTextSize(Form.Caption.c_str()).x;
  ImGui::SetCursorPosX(std::max(0.0f, (ImGui::GetWindowWidth() - captionWidth) * 0.5f));
  ImGui::TextColored(CaptionColor, "%s", Form.Caption.c_str());
  ImGui::PopFont();
  // Set after PopFont, so GetFont() is the text font and not the title's. The factor brings that
  // font to 14 * s pixels: one loaded at 28 gets 0.5 at scale 1.
  ImGui::SetWindowFontScale(TextPixels * s / ImGui::GetFont()->FontSize);
  ImGui::Separator();
  // Keys first: a key that completes a capture must not also press a button of the dialog.
  HandleCapture();
  DrawTable(s);
  ImGui::Spacing();
  // Wrapped at the dialog's edge (a refusal names a key and the game's own keys, too long for one line),
  // with room for two lines at all times, so the dialog keeps its height when a message comes and goes.
  ImGui::PushStyleColor(ImGuiCol_Text, NoteColor);
  const float top = ImGui::GetCursorPosY();
  ImGui::PushTextWrapPos(0.0f);
  ImGui::TextUnformatted(Form.Message().empty() ? "Click a slot, then press a key. Right-click empties it."
                                                : Form.Message().c_str());
  ImGui::PopTextWrapPos();
  Note = ItemRect();
  // With 14-pixel text and spacing 5, room is 2 * 19 = 38. A one-line message uses 19, so the
  // filler is 38 - 19 - 5 = 14 high, and the spacing ImGui adds after it makes up the rest.
  const float used = ImGui::GetCursorPosY() - top, room = 2 * ImGui::GetTextLineHeightWithSpacing();
  if (used < room) ImGui::Dummy(ImVec2(0.0f, room - used - ImGui::GetStyle().ItemSpacing.y));
  ImGui::PopStyleColor();
  ImGui::Separator();
  DrawVolumes(s);
  ImGui::Separator();
  DrawButtons(s);
  const ImVec2 p = ImGui::GetWindowPos(), z = ImGui::GetWindowSize();
  Dialog = SDL_Rect{static_cast<int>(p.x), static_cast<int>(p.y), static_cast<int>(z.x), static_cast<int>(z.y)};
  ImGui::End();
  ImGui::PopStyleVar(3);
  ImGui::PopStyleColor();
  Layer.Render();
}

// Works in two modes. With no capture running, Escape and Enter close the dialog; during a capture
// they are offered to the model like other keys, and the early return keeps one press from doing
// both.
void TControlsDialogView::HandleCapture() {
  if (!Form.Capturing()) {
    if (TakeButton) TakeButton();  // a button pressed while nothing listens is nobody's
    if (Pressed(ImGuiKey_Escape)) Form.btnCancelClick();
    if (Pressed(ImGuiKey_Enter) || Pressed(ImGuiKey_KeyPadEnter)) Form.btnOkClick();
    return;
  }
  if (TakeButton) {
    const int button = TakeButton();
    if (button >= 0) Form.CaptureButton(static_cast<TButtonCode>(button));
  }
  // The backend keeps one down state per scancode; the key's meaning follows the keyboard layout.
  for (int code = 0; code < SDL_NUM_SCANCODES && Form.Capturing(); ++code) {
    if (!ImGui::IsKeyPressed(code, false)) continue;
    // Goes from the physical key through the current layout to a virtual key: on a French keyboard
    // the key at the Q position yields A. A key with no virtual code gives zero and leaves the
    // capture waiting.
    const uint16_t vk = VirtualKeyFromSdl(SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(code)));
    if (vk) Form.CaptureKey(vk);
  }
}

void TControlsDialogView::DrawTable(float s) {
  const ImGuiStyle& style = ImGui::GetStyle();
  const char* heads[TControlsDialogModel::SlotCount + 1] = {"Command", "Key", "Key", "Key", "Button"};
  for (int col = 0; col <= TControlsDialogModel::SlotCount; ++col) {
    // Same formula as the slots below with col - 1 for slot, so headings sit over their buttons:
    // at scale 1 column 2 starts at 90 + 72 = 162.
    if (col > 0) ImGui::SameLine(NameWidth * s + (col - 1) * (SlotWidth * s + style.ItemSpacing.x));
    ImGui::TextDisabled("%s", heads[col]);
  }
  for (int i = 0; i < CommandCount; ++i) {
    const TCommand command = static_cast<TCommand>(i);
    // Many slots can show the same text, such as a dash, so the command and slot numbers are
    // pushed to give each button its own ImGui ID.
    ImGui::PushID(i);
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(CommandName(command).c_str());
    for (int slot = 0; slot < TControlsDialogModel::SlotCount; ++slot) {
      ImGui::SameLine(NameWidth * s + slot * (SlotWidth * s + style.ItemSpacing.x));
      ImGui::PushID(slot);
      // Read once before the button, because a click starts a capture and changes the answer; the
      // colour's push and pop must see the same value.
      const bool capturing = Form.CapturingSlot(command, slot);
      if (capturing) ImGui::PushStyleColor(ImGuiCol_Button, ImGui::GetStyleColorVec4(ImGuiCol_ButtonActive));
      const std::string text = SlotLabel(Form, command, slot, s);
      if (ImGui::Button((text + "##slot").c_str(), ImVec2(SlotWidth * s, 0))) Form.StartCapture(command, slot);
      // Refers to the button just drawn. Any capture in progress ends first, even one on another
      // slot, so the dialog isn't left listening after the slot is emptied.
      if (ImGui::IsItemClicked(ImGuiMouseButton_Right)) {
        Form.CancelCapture();
        Form.ClearSlot(command, slot);
      }
      Slots[i][slot] = ItemRect();
      if (capturing) ImGui::PopStyleColor();
      ImGui::PopID();
    }
    ImGui::PopID();
  }
}

void TControlsDialogView::DrawVolumes(float s) {
  // The sliders edit these local copies, and the model hears of a value only when a slider reports
  // a change.
  int effects = Form.Volume().Effects, music = Form.Volume().Music;
  ImGui::TextDisabled("Volume");
  const float sliderWidth = ImGui::GetContentRegionAvail().x - NameWidth * s;
  ImGui::AlignTextToFramePadding();
  ImGui::TextUnformatted("Effects");
  ImGui::SameLine(NameWidth * s);
  ImGui::SetNextItemWidth(sliderWidth);
  if (ImGui::SliderInt("##effects", &effects, 0, 100, "%d %%")) Form.SetEffectsVolume(effects);
  ImGui::AlignTextToFramePadding();
  ImGui::TextUnformatted("Music");
  ImGui::SameLine(NameWidth * s);
  ImGui::SetNextItemWidth(sliderWidth);
  if (ImGui::SliderInt("##music", &music, 0, 100, "%d %%")) Form.SetMusicVolume(music);
}

void TControlsDialogView::DrawButtons(float s) {
  const float width = BottomButtonWidth * s;
  const float gap = ImGui::GetStyle().ItemSpacing.x;
  if (ImGui::Button("Defaults", ImVec2(width, 0))) Form.btnDefaultsClick();
  // Places Cancel so that OK ends at the right content edge: at scale 1 that edge is 382, so
  // Cancel starts at 382 - 140 - 6 = 236 and OK at 312.
  ImGui::SameLine(ImGui::GetWindowContentRegionMax().x - 2 * width - gap);
  if (ImGui::Button("Cancel", ImVec2(width, 0))) Form.btnCancelClick();
  ImGui::SameLine();
  if (ImGui::Button("OK", ImVec2(width, 0))) Form.btnOkClick();
}
