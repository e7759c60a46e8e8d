// The configuration dialog in Dear ImGui: every control drawn at its layout place (scaled with the
// window), the focus moved in the tab order, and the keys a dialog of this kind answers.
#include "platform/sdl/config_dialog_view.h"

#include <imgui.h>
#include <imgui_impl_sdlrenderer.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/config_dialog.h"
#include "platform/files.h"
#include "platform/sdl/imgui_layer.h"
#include "platform/sdl/sdl_display.h"

namespace {

// The layout was made for a 13-pixel dialog font; its boxes only fit text of that size.
constexpr float FontPixels = 13.0f;
// AddFont stores these names in the atlas and FindFont looks them up again. Both must fit
// ImFontConfig's fixed name array: a name cut short there would never match, and the font would
// count as missing on every frame.
constexpr const char* RegularFontName = "config dialog regular";
constexpr const char* BoldFontName = "config dialog bold";
constexpr float CheckSize = 13.0f;   // the square of a check box
constexpr float ArrowWidth = 17.0f;  // the drop-down button of a list
// The thumb is wider than a tick, so the first and last positions stay this far inside the control
// to keep the thumb within its bounds.
constexpr float TrackMargin = 10.0f; // from a slider's ends to its first and last position
// How many positions Page Up and Page Down move a slider.
constexpr int TrackPageSize = 2;
const ImVec4 CaptionColor(1.00f, 0.84f, 0.40f, 1.00f);  // the boxes' caption colour

// Derives the regular face from the configured bold one by swapping the last "-Bold" in the path,
// so "X-Bold.ttf" becomes "X-Regular.ttf". When no such file exists the configured font serves for
// both faces.
std::string RegularFontFile() {
  std::string path = GLINTFALL_FONT_FILE;
  const auto bold = path.rfind("-Bold");
  if (bold != std::string::npos) path.replace(bold, 5, "-Regular");
  return FileExists(path) ? path : std::string(GLINTFALL_FONT_FILE);
}

// The exact comparison of sizes works because EnsureFonts and PickFonts ask for whole pixel sizes
// worked out by the same formula. Gives nullptr when the atlas holds no font of that name and
// size.
ImFont* FindFont(const char* name, float pixels) {
  for (ImFont* font : ImGui::GetIO().Fonts->Fonts)
    if (font->ConfigData && std::strcmp(font->ConfigData->Name, name) == 0 && font->FontSize == pixels) return font;
  return nullptr;
}

// Adds a font under the given name. When the file is absent or cannot be loaded, ImGui's built-in
// font goes in under the same name and size, so FindFont still succeeds and EnsureFonts does not
// add another on every frame.
void AddFont(const char* name, const std::string& path, float pixels) {
  ImFontConfig config;
  std::snprintf(config.Name, sizeof config.Name, "%s", name);
  ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
  if (FileExists(path) && atlas.AddFontFromFileTTF(path.c_str(), pixels, &config)) return;
  config.SizePixels = pixels;
  atlas.AddFontDefault(&config);
}

// With repeat on, a held key counts again at ImGui's repeat rate, which suits moving and stepping;
// actions that must happen once per press pass false.
bool Pressed(ImGuiKey key, bool repeat = true) { return ImGui::IsKeyPressed(ImGui::GetKeyIndex(key), repeat); }

ImU32 Color(ImGuiCol which, float alpha = 1.0f) { return ImGui::GetColorU32(which, alpha); }

}  // namespace

TConfigDialogView::TConfigDialogView(TConfigDialogModel& form, TImGuiLayer& layer, TSdlDisplay& display)
    : Form(form), Layer(layer), Display(display) {}

TConfigDialogView::~TConfigDialogView() = default;

// Runs the dialog as a nested loop: each pass installs the overlay and calls step, and DrawOverlay
// changes the form until a button or key sets ModalResult. Returns true only for Ok. quit is asked
// before each step, so a program that is closing does not start another one.
bool TConfigDialogView::Run(const std::function<void()>& step, const std::function<bool()>& quit,
                            const std::function<void()>& frameDone) {
  // A result left from an earlier run would end the loop before its first pass.
  Form.ModalResult = TModalResult::None;
  // Drops input gathered before the dialog opened, so that the key or click that opened it does
  // not also act inside it.
  Layer.ForgetInput();
  while (Form.ModalResult == TModalResult::None && !quit()) {
    // Set on every pass: a box opened meanwhile (an error of the tick underneath) takes the overlay
    // while it is open and clears it when it closes.
    Display.SetOverlay([this, &frameDone] {
      DrawOverlay();
      if (frameDone) frameDone();
    });
    // ModalResult can change during this call, yet the rest of the pass still runs before the loop
    // looks at it.
    step();
    // The controls dialog runs its own loop, between two frames of this one.
    if (Form.TakeControlsRequest() && Form.OnControls) {
      Form.OnControls();
      // The other dialog's loop used the same input layer, so its closing key or click must not
      // reach this one.
      Layer.ForgetInput();
    }
  }
  // The overlay captures this view and, by reference, the frameDone parameter. It has to be gone
  // before Run returns, or a later frame would call into objects that no longer exist.
  Display.SetOverlay(nullptr);
  // Still None means that quit ended the loop; that counts as a cancel, so the caller keeps the
  // old options.
  if (Form.ModalResult == TModalResult::None) Form.ModalResult = TModalResult::Cancel;
  return Form.ModalResult == TModalResult::Ok;
}

// The focus is kept as an index into the form's tab order, not as a pointer. The order must
// therefore not be empty and FocusIndex must stay within it.
const TControl* TConfigDialogView::Focused() const {
  const std::vector<TControl*> order = Form.TabOrder();
  return order[static_cast<size_t>(FocusIndex)];
}

// Makes sure both faces exist at the size this scale needs: 13 times the scale, rounded, and at
// least 8. Scale 1.5 gives 19.5 and so 20 pixels; scale 0.5 gives 7, raised to 8. PickFonts must
// use the same formula, or it would look for sizes that were never added.
void TConfigDialogView::EnsureFonts(float scale) {
  // Fonts can only be added between frames.
  const float pixels = std::max(8.0f, std::round(FontPixels * scale));
  if (FindFont(RegularFontName, pixels) && FindFont(BoldFontName, pixels)) return;
  AddFont(RegularFontName, RegularFontFile(), pixels);
  AddFont(BoldFontName, GLINTFALL_FONT_FILE, pixels);
  // The renderer's texture still shows the atlas without the new glyphs, so it is thrown away and
  // built again before the frame that draws with them.
  ImGui_ImplSDLRenderer_DestroyFontsTexture();
  ImGui_ImplSDLRenderer_CreateFontsTexture();
}

// Centres the dialog in the display's area and stores the scale and origin that At and the two
// InWindow methods work from. It runs on every frame before anything is placed, so a resized
// window moves the dialog at once.
void TConfigDialogView::Place(float scale) {
  Scale = scale;
  const SDL_Rect a = Display.AreaInWindow();
  // Whole pixels, so the one-pixel lines of the boxes stay sharp.
  OriginX = std::floor(a.x + (a.w - TConfigDialogModel::OuterWidth * scale) * 0.5f);
  OriginY = std::floor(a.y + (a.h - TConfigDialogModel::OuterHeight * scale) * 0.5f);
}

// Turns a point of the client area, in layout units, into window pixels; (0, 0) lies inside the
// frame and below the caption bar, so a negative y reaches up into the bar. Rounding each point by
// itself makes controls that share an edge in the layout share it on screen too.
ImVec2 TConfigDialogView::At(float x, float y) const {
  return ImVec2(std::round(OriginX + (FrameWidth + x) * Scale),
                std::round(OriginY + (FrameWidth + CaptionHeight + y) * Scale));
}

// Answers from the scale and origin of the latest Place, so it describes the dialog as last drawn.
SDL_Rect TConfigDialogView::DialogInWindow() const {
  return SDL_Rect{static_cast<int>(OriginX), static_cast<int>(OriginY),
                  static_cast<int>(std::round(TConfigDialogModel::OuterWidth * Scale)),
                  static_cast<int>(std::round(TConfigDialogModel::OuterHeight * Scale))};
}

// The size is the distance between two rounded corners, not a rounded width, so the rectangle
// matches the one the Draw methods fill to the pixel.
SDL_Rect TConfigDialogView::ControlInWindow(const TControl& control) const {
  const TControlPlace p = control.ClientPlace();
  const ImVec2 a = At(static_cast<float>(p.Left), static_cast<float>(p.Top));
  const ImVec2 b = At(static_cast<float>(p.Left + p.Width), static_cast<float>(p.Top + p.Height));
  return SDL_Rect{static_cast<int>(a.x), static_cast<int>(a.y), static_cast<int>(b.x - a.x), static_cast<int>(b.y - a.y)};
}

// Draws one frame of the dialog and answers its input. The order matters: fonts are added before
// NewFrame, picked after it because the layer may have emptied the atlas, and Place sets the scale
// before the first At.
void TConfigDialogView::DrawOverlay() {
  const float scale = Display.Scale();
  EnsureFonts(scale);
  Layer.NewFrame(scale);
  PickFonts(scale);
  Place(scale);
  DrawDimming();
  ImGui::SetNextWindowPos(ImVec2(OriginX, OriginY));
  ImGui::SetNextWindowSize(ImVec2(std::round(TConfigDialogModel::OuterWidth * Scale), std::round(TConfigDialogModel::OuterHeight * Scale)));
  // While a list is open the focus stays with its popup: ImGui closes popups that lie above a
  // window taking the focus.
  if (!ListOpen) ImGui::SetNextWindowFocus();
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, Px(6));
  // Opaque: the busy help and score screens under the dialog must not show through its text.
  ImVec4 background = ImGui::GetStyleColorVec4(ImGuiCol_WindowBg);
  background.w = 1.0f;
  ImGui::PushStyleColor(ImGuiCol_WindowBg, background);
  ImGui::PushStyleColor(ImGuiCol_PopupBg, background);
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                 ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoNav |
                                 ImGuiWindowFlags_NoScrollWithMouse;
  ImGui::Begin("##configuration", nullptr, flags);
  ImGui::PushFont(TextFont);
  // Gives 1 with the dialog's own font. With the layer's font standing in, it stretches the text
  // to the wanted size: a 10-pixel font where 20 is wanted gives 2.
  ImGui::SetWindowFontScale(FontSize / TextFont->FontSize);
  // Comes before the controls are drawn, because DrawComboBox uses up the FocusText request this
  // may set.
  KeepFocusEnabled();
  DrawChrome();
  for (TControl* control : Form.Controls()) DrawControl(*control);
  // Comes after the controls, so text typed in this frame is already in the list's model when
  // Enter presses OK. What the keys change shows in the next frame.
  HandleKeys();
  ImGui::PopFont();
  ImGui::End();
  // The counts must match the pushes above, two colours and three style variables; a mismatch
  // would leak into whatever ImGui draws next.
  ImGui::PopStyleColor(2);
  ImGui::PopStyleVar(3);
  Layer.Render();
  // Counts drawn frames, the clock by which KeepFocusEnabled spaces its focus requests.
  ++Frames;
}

// Looks the fonts up by name on every frame instead of keeping the pointers, which dangle once the
// atlas is emptied.
void TConfigDialogView::PickFonts(float scale) {
  // The layer empties the atlas when the scale changes; for that one frame the layer's own font
  // stands in at the dialog's size, and the next frame has the dialog's fonts again.
  FontSize = std::max(8.0f, std::round(FontPixels * scale));
  TextFont = FindFont(RegularFontName, FontSize);
  BoldFont = FindFont(BoldFontName, FontSize);
  if (!TextFont) TextFont = Layer.TextFont;
  if (!BoldFont) BoldFont = TextFont;
}

void TConfigDialogView::DrawDimming() {
  // The game goes on underneath, darker, so the dialog reads as the thing to answer now.
  const SDL_Rect a = Display.AreaInWindow();
  ImGui::GetBackgroundDrawList()->AddRectFilled(ImVec2(static_cast<float>(a.x), static_cast<float>(a.y)),
                                                ImVec2(static_cast<float>(a.x + a.w), static_cast<float>(a.y + a.h)),
                                                IM_COL32(0, 0, 10, 120));
}

void TConfigDialogView::DrawChrome() {
  ImDrawList* draw = ImGui::GetWindowDrawList();
  const float size = FontSize;
  const ImVec2 text = BoldFont->CalcTextSizeA(size, FLT_MAX, 0, Form.Caption.c_str());
  // The caption is measured in the bold face it is drawn with and centred on the full outer width,
  // frame included.
  const float middle = OriginX + std::round(TConfigDialogModel::OuterWidth * Scale * 0.5f);
  const float top = OriginY + std::round((FrameWidth + (CaptionHeight - FontPixels) * 0.5f) * Scale);
  draw->AddText(BoldFont, size, ImVec2(std::round(middle - text.x * 0.5f), top), ImGui::GetColorU32(CaptionColor),
                Form.Caption.c_str());
  // Filled rectangles, not lines: ImGui centres lines on the pixel grid's edges, which blurs them.
  const float line = At(0, -2).y;
  draw->AddRectFilled(ImVec2(At(0, 0).x, line), ImVec2(At(TConfigDialogModel::ClientWidth, 0).x, line + std::max(1.0f, std::round(Scale))),
                      Color(ImGuiCol_Separator));
}

void TConfigDialogView::DrawControl(TControl& control) {
  // The controls reuse fixed ids such as "##button" and "##text", so the control's name sets them
  // apart. Two controls with one name would share their ImGui state.
  ImGui::PushID(control.Name.c_str());
  switch (control.Kind) {
    case TControlKind::GroupBox: DrawGroupBox(control); break;
    case TControlKind::Label: DrawLabel(control); break;
    case TControlKind::Button: DrawButton(control); break;
    case TControlKind::CheckBox: DrawCheckBox(control); break;
    case TControlKind::ComboBox: DrawComboBox(control); break;
    case TControlKind::TrackBar: DrawTrackBar(control); break;
  }
  ImGui::PopID();
}

void TConfigDialogView::DrawGroupBox(const TControl& box) {
  ImDrawList* draw = ImGui::GetWindowDrawList();
  const TControlPlace p = box.ClientPlace();
  const float size = FontSize;
  // The frame runs through the middle of the caption, which sits on a gap in it.
  const float mid = FontPixels * 0.5f;
  draw->AddRect(At(static_cast<float>(p.Left), p.Top + mid), At(static_cast<float>(p.Left + p.Width), static_cast<float>(p.Top + p.Height)),
                Color(ImGuiCol_Border), Px(4), 0, std::max(1.0f, std::round(Scale)));
  const ImVec2 text = BoldFont->CalcTextSizeA(size, FLT_MAX, 0, box.Caption.c_str());
  const ImVec2 at = At(p.Left + 8.0f, static_cast<float>(p.Top));
  // Painted over the frame and under the caption, in that order: this patch in the window's colour
  // makes the gap in the line, reaching a little past the text on both sides.
  draw->AddRectFilled(ImVec2(at.x - Px(3), at.y), ImVec2(at.x + text.x + Px(3), at.y + text.y), Color(ImGuiCol_WindowBg, 1.0f));
  draw->AddText(BoldFont, size, at, Color(ImGuiCol_Text), box.Caption.c_str());
}

void TConfigDialogView::DrawLabel(const TControl& label) {
  const auto& l = static_cast<const TLabel&>(label);
  const TControlPlace p = label.ClientPlace();
  const float size = FontSize;
  ImVec2 at = At(static_cast<float>(p.Left), static_cast<float>(p.Top));
  if (l.RightAligned) {
    // The text is measured at its drawn size, so it ends exactly at the control's right edge
    // whatever its length.
    const float width = TextFont->CalcTextSizeA(size, FLT_MAX, 0, label.Caption.c_str()).x;
    at.x = At(static_cast<float>(p.Left + p.Width), 0).x - std::round(width);
  }
  ImGui::GetWindowDrawList()->AddText(TextFont, size, at, Color(ImGuiCol_Text), label.Caption.c_str());
}

// Draws nothing unless the control has the focus, so each focusable kind can call it
// unconditionally. width is in layout units and cut to the control's own: a check box 200 wide
// whose line takes 79 gets a ring from 2 before its left edge to 81 after it.
void TConfigDialogView::DrawFocusRing(const TControl& control, float width) {
  if (Focused() != &control) return;
  const TControlPlace p = control.ClientPlace();
  const ImVec2 a = At(p.Left - 2.0f, p.Top - 2.0f);
  const ImVec2 b = At(p.Left + std::min(width, static_cast<float>(p.Width)) + 2.0f, p.Top + p.Height + 2.0f);
  ImGui::GetWindowDrawList()->AddRect(a, b, Color(ImGuiCol_NavHighlight), Px(3), 0, std::max(1.0f, Scale));
}

// ImGui's invisible button does only the hit testing; the look is drawn by hand on top of it.
void TConfigDialogView::DrawButton(TControl& control) {
  auto& button = static_cast<TButton&>(control);
  const TControlPlace p = control.ClientPlace();
  const ImVec2 a = At(static_cast<float>(p.Left), static_cast<float>(p.Top));
  const ImVec2 b = At(static_cast<float>(p.Left + p.Width), static_cast<float>(p.Top + p.Height));
  ImGui::SetCursorScreenPos(a);
  // Called for enabled controls too, with false, so that the EndDisabled below always has its
  // partner. A disabled button never reports a click.
  ImGui::BeginDisabled(!control.Enabled);
  const bool clicked = ImGui::InvisibleButton("##button", ImVec2(b.x - a.x, b.y - a.y));
  const ImGuiCol fill = ImGui::IsItemActive() ? ImGuiCol_ButtonActive : ImGui::IsItemHovered() ? ImGuiCol_ButtonHovered : ImGuiCol_Button;
  ImDrawList* draw = ImGui::GetWindowDrawList();
  draw->AddRectFilled(a, b, Color(fill), Px(3));
  // The default button is the one Enter presses: it carries a light rim.
  if (button.Default) draw->AddRect(a, b, Color(ImGuiCol_Text, 0.55f), Px(3), 0, std::max(1.0f, Scale));
  const float size = FontSize;
  const ImVec2 text = TextFont->CalcTextSizeA(size, FLT_MAX, 0, control.Caption.c_str());
  draw->AddText(TextFont, size, ImVec2(std::round((a.x + b.x - text.x) * 0.5f), std::round((a.y + b.y - text.y) * 0.5f)),
                Color(control.Enabled ? ImGuiCol_Text : ImGuiCol_TextDisabled), control.Caption.c_str());
  ImGui::EndDisabled();
  DrawFocusRing(control, static_cast<float>(p.Width));
  if (clicked) {
    // The handler runs last, after the disabled block is closed and the button is fully drawn, so
    // whatever it changes on the form cannot disturb this button's drawing. The focus moves first,
    // as it would had the button been reached with Tab.
    FocusControl(control);
    button.Click();
  }
}

void TConfigDialogView::DrawCheckBox(TControl& control) {
  auto& check = static_cast<TCheckBox&>(control);
  const TControlPlace p = control.ClientPlace();
  const float size = FontSize;
  // Measured in pixels and divided by the scale, because the width below is in layout units: 90
  // pixels at scale 1.5 are 60 units, and the line is then 13 + 4 + 60 + 2 = 79 units wide.
  const float captionWidth = TextFont->CalcTextSizeA(size, FLT_MAX, 0, control.Caption.c_str()).x / Scale;
  // The whole line takes the click, as far as its caption reaches.
  const float width = std::min(static_cast<float>(p.Width), CheckSize + 4.0f + captionWidth + 2.0f);
  const ImVec2 a = At(static_cast<float>(p.Left), static_cast<float>(p.Top));
  const ImVec2 b = At(p.Left + width, static_cast<float>(p.Top + p.Height));
  ImGui::SetCursorScreenPos(a);
  ImGui::BeginDisabled(!control.Enabled);
  const bool clicked = ImGui::InvisibleButton("##check", ImVec2(b.x - a.x, b.y - a.y));
  const ImGuiCol fill = ImGui::IsItemActive() ? ImGuiCol_FrameBgActive : ImGui::IsItemHovered() ? ImGuiCol_FrameBgHovered : ImGuiCol_FrameBg;
  ImDrawList* draw = ImGui::GetWindowDrawList();
  const float top = p.Top + (p.Height - CheckSize) * 0.5f;
  const ImVec2 boxA = At(static_cast<float>(p.Left), top);
  const ImVec2 boxB = At(p.Left + CheckSize, top + CheckSize);
  const float alpha = control.Enabled ? 1.0f : 0.45f;
  draw->AddRectFilled(boxA, boxB, Color(fill, alpha), Px(2));
  draw->AddRect(boxA, boxB, Color(ImGuiCol_Border, alpha), Px(2));
  if (check.Checked()) {
    const float s = boxB.x - boxA.x;
    // The mark's three points are fractions of the square's side, so it keeps its shape at every
    // scale.
    const ImVec2 mark[3] = {ImVec2(boxA.x + s * 0.22f, boxA.y + s * 0.52f), ImVec2(boxA.x + s * 0.42f, boxA.y + s * 0.72f),
                            ImVec2(boxA.x + s * 0.78f, boxA.y + s * 0.28f)};
    draw->AddPolyline(mark, 3, Color(ImGuiCol_CheckMark, alpha), 0, std::max(1.5f, Px(2)));
  }
  draw->AddText(TextFont, size, At(p.Left + CheckSize + 4.0f, p.Top + (p.Height - FontPixels) * 0.5f),
                Color(control.Enabled ? ImGuiCol_Text : ImGuiCol_TextDisabled), control.Caption.c_str());
  ImGui::EndDisabled();
  DrawFocusRing(control, width);
  if (clicked && control.Enabled) {
    FocusControl(control);
    // Mouse and space bar both toggle through SetChecked, so the model sees the same call either
    // way.
    check.SetChecked(!check.Checked());
  }
}

void TConfigDialogView::DrawComboBox(TControl& control) {
  auto& combo = static_cast<TComboBox&>(control);
  const TControlPlace p = control.ClientPlace();
  const ImVec2 a = At(static_cast<float>(p.Left), static_cast<float>(p.Top));
  const ImVec2 b = At(static_cast<float>(p.Left + p.Width), static_cast<float>(p.Top + p.Height));
  const ImVec2 arrowA = At(p.Left + p.Width - ArrowWidth, static_cast<float>(p.Top));
  ImGui::BeginDisabled(!control.Enabled);

  ImGuiInputTextFlags textFlags = 0;
  if (FocusText && Focused() == &control) {
    // Applies to the next widget submitted, so it has to stay ahead of the InputText call.
    ImGui::SetKeyboardFocusHere();
    // Remembered so that KeepFocusEnabled lets the request arrive: after one in frame 40 it asks
    // again in frame 42 at the earliest.
    TextRequestFrame = Frames;
    if (SelectAllText) textFlags |= ImGuiInputTextFlags_AutoSelectAll;
    // Each request is good for one frame; left standing, it would take the keyboard back again and
    // again.
    FocusText = SelectAllText = false;
  }
  ImGui::SetCursorScreenPos(a);
  ImGui::SetNextItemWidth(arrowA.x - a.x);
  // ImGui makes a text field as high as its font plus twice this padding. With a 32-pixel box and
  // 20-pixel text the padding is 6, and 20 + 2 × 6 fills the box exactly.
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(Px(4), std::round(((b.y - a.y) - FontSize) * 0.5f)));
  ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 0.0f);
  // Typing counts: the text field writes every change into the list's text at once.
  std::string text = combo.Text();
  if (ImGui::InputText("##text", &text, textFlags)) combo.SetText(text);
  if (ImGui::IsItemActivated()) {
    if (ImGui::IsMouseDown(ImGuiMouseButton_Left))
      FocusControl(control);  // clicked into the text
    else if (Focused() != &control)
      ImGui::ClearActiveID();  // a focus request that arrives after the keys already left this list
  }
  ImGui::PopStyleVar(2);

  ImGui::SetCursorScreenPos(arrowA);
  // Answers when the mouse button goes down, not when it is released.
  const bool arrow = ImGui::InvisibleButton("##arrow", ImVec2(b.x - arrowA.x, b.y - a.y), ImGuiButtonFlags_PressedOnClick);
  const ImGuiCol fill = ImGui::IsItemActive() ? ImGuiCol_ButtonActive : ImGui::IsItemHovered() ? ImGuiCol_ButtonHovered : ImGuiCol_Button;
  ImDrawList* draw = ImGui::GetWindowDrawList();
  const float alpha = control.Enabled ? 1.0f : 0.45f;
  draw->AddRectFilled(arrowA, b, Color(fill, alpha));
  const float cx = std::round((arrowA.x + b.x) * 0.5f), cy = std::round((a.y + b.y) * 0.5f);
  const float r = Px(3.5f);
  draw->AddTriangleFilled(ImVec2(cx - r, cy - r * 0.5f), ImVec2(cx + r, cy - r * 0.5f), ImVec2(cx, cy + r * 0.6f),
                          Color(ImGuiCol_Text, alpha));
  draw->AddRect(a, b, Color(ImGuiCol_Border, alpha), 0, 0, std::max(1.0f, std::round(Scale)));
  ImGui::EndDisabled();
  DrawFocusRing(control, static_cast<float>(p.Width));
  if (arrow && control.Enabled) {
    FocusControl(control);
    // A second press on the arrow folds the list up again without taking over the highlighted row.
    if (ListOpen == &combo)
      CloseList(false);
    else
      OpenList(combo);
  }
  if (ListOpen == &combo) DrawComboList(combo);
}

void TConfigDialogView::DrawComboList(TComboBox& combo) {
  const TControlPlace p = combo.ClientPlace();
  const float row = std::round(Px(FontPixels + 4.0f));
  // An empty list still opens as a box one row high.
  const int rows = std::max<int>(1, static_cast<int>(combo.Items.size()));
  const ImVec2 at = At(static_cast<float>(p.Left), static_cast<float>(p.Top + p.Height));
  const float width = At(static_cast<float>(p.Left + p.Width), 0).x - at.x;
  const std::string id = "##list";
  if (!ImGui::IsPopupOpen(id.c_str())) ImGui::OpenPopup(id.c_str());
  ImGui::SetNextWindowPos(at);
  // Room for all rows plus the padding above and below, so nothing needs scrolling. Before
  // scaling, three items take 3 × 17 + 2 × 2 = 55 units.
  ImGui::SetNextWindowSize(ImVec2(width, rows * row + 2 * Px(2)));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(Px(2), Px(2)));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_SelectableTextAlign, ImVec2(0.0f, 0.5f));
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                                 ImGuiWindowFlags_NoScrollbar;
  if (ImGui::BeginPopup(id.c_str(), flags)) {
    ImGui::SetWindowFontScale(FontSize / TextFont->FontSize);
    for (size_t i = 0; i < combo.Items.size(); ++i) {
      const int index = static_cast<int>(i);
      ImGui::PushID(index);
      ImGui::SetCursorPosX(Px(6));
      if (ImGui::Selectable(combo.Items[i].c_str(), index == ListHighlight, 0, ImVec2(width - Px(10), row))) {
        // CloseList picks whatever is highlighted, so the clicked row has to become the highlight
        // first.
        ListHighlight = index;
        CloseList(true);
      }
      // Only a moving mouse takes the highlight. A pointer merely resting on a row would otherwise
      // pull it back on every frame while the arrow keys move it.
      if (ImGui::IsItemHovered() && ImGui::GetIO().MouseDelta.x * ImGui::GetIO().MouseDelta.x +
                                            ImGui::GetIO().MouseDelta.y * ImGui::GetIO().MouseDelta.y > 0)
        ListHighlight = index;
      ImGui::PopID();
    }
    // A click on a row has just cleared ListOpen, so ImGui's own record of the popup is closed
    // along with it.
    if (ListOpen != &combo) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
  } else if (!ListJustOpened) {
    // A click elsewhere closed it.
    ListOpen = nullptr;
  }
  ListJustOpened = false;
  ImGui::PopStyleVar(4);
}

void TConfigDialogView::DrawTrackBar(TControl& control) {
  auto& track = static_cast<TTrackBar&>(control);
  const TControlPlace p = control.ClientPlace();
  const ImVec2 a = At(static_cast<float>(p.Left), static_cast<float>(p.Top));
  const ImVec2 b = At(static_cast<float>(p.Left + p.Width), static_cast<float>(p.Top + p.Height));
  const float first = At(p.Left + TrackMargin, 0).x;
  const float last = At(p.Left + p.Width - TrackMargin, 0).x;
  // At least 1, because the formulas below divide by it and a slider whose Min equals Max has no
  // steps.
  const int steps = std::max(1, track.Max - track.Min);
  // The pixel of a position's tick: with Min 0, Max 10 and ends at 100 and 300, position 3 lies at
  // 160.
  auto xOf = [&](int position) { return std::round(first + (last - first) * (position - track.Min) / steps); };

  ImGui::SetCursorScreenPos(a);
  ImGui::BeginDisabled(!control.Enabled);
  ImGui::InvisibleButton("##track", ImVec2(b.x - a.x, b.y - a.y));
  const bool hovered = ImGui::IsItemHovered(), active = ImGui::IsItemActive();
  if (ImGui::IsItemActivated()) FocusControl(control);
  if (active && control.Enabled) {
    const float mouse = ImGui::GetIO().MousePos.x;
    // The reverse of xOf, to the nearest position: with the same numbers the mouse at 166 gives
    // 3.3 and so 3. A drag may leave the control, and the mouse at 80 gives -1; nothing is clamped
    // here, so the range rests with SetPosition.
    track.SetPosition(track.Min + static_cast<int>(std::lround((mouse - first) / (last - first) * steps)));
  }
  ImDrawList* draw = ImGui::GetWindowDrawList();
  // The channel, a tick under every position, and the thumb pointing at the ticks.
  const ImVec2 channelA(first - Px(4), At(0, p.Top + 6.0f).y), channelB(last + Px(4), At(0, p.Top + 10.0f).y);
  draw->AddRectFilled(channelA, channelB, Color(ImGuiCol_FrameBg), Px(2));
  draw->AddRect(channelA, channelB, Color(ImGuiCol_Border), Px(2));
  const float tickTop = At(0, p.Top + 20.0f).y, tickBottom = At(0, p.Top + 24.0f).y;
  const float tickWidth = std::max(1.0f, std::round(Scale));
  for (int position = track.Min; position <= track.Max; ++position) {
    const float x = xOf(position);
    draw->AddRectFilled(ImVec2(x, tickTop), ImVec2(x + tickWidth, tickBottom), Color(ImGuiCol_Text, 0.75f));
  }
  const float x = xOf(track.Position()) + tickWidth * 0.5f;  // over its tick
  const float half = Px(5.5f);
  const float top = At(0, p.Top + 1.0f).y, shoulder = At(0, p.Top + 13.0f).y, tip = At(0, p.Top + 18.0f).y;
  const ImVec2 thumb[5] = {ImVec2(x - half, top), ImVec2(x + half, top), ImVec2(x + half, shoulder), ImVec2(x, tip),
                           ImVec2(x - half, shoulder)};
  const ImGuiCol fill = active ? ImGuiCol_ButtonActive : hovered ? ImGuiCol_ButtonHovered : ImGuiCol_Button;
  draw->AddConvexPolyFilled(thumb, 5, Color(fill));
  draw->AddPolyline(thumb, 5, Color(ImGuiCol_Text, 0.7f), ImDrawFlags_Closed, std::max(1.0f, Scale));
  ImGui::EndDisabled();
  DrawFocusRing(control, static_cast<float>(p.Width));
}

// Answers at most one of its cases per frame, the first that applies. An open list takes the keys
// before all else, so Escape then folds the list and does not cancel the dialog.
void TConfigDialogView::HandleKeys() {
  if (ListOpen) {
    HandleListKeys(*ListOpen);
    return;
  }
  if (Pressed(ImGuiKey_Escape, false)) {
    // Goes through the button, as a mouse click would, so whatever its click does also happens for
    // the key.
    Form.CancelButton().Click();
    return;
  }
  TControl& focused = *Form.TabOrder()[static_cast<size_t>(FocusIndex)];
  if (Pressed(ImGuiKey_Enter, false) || Pressed(ImGuiKey_KeyPadEnter, false)) {
    // Enter presses the focused button, and the default button from any other control.
    if (focused.Kind == TControlKind::Button)
      static_cast<TButton&>(focused).Click();
    else
      Form.OkButton().Click();
    return;
  }
  if (Pressed(ImGuiKey_Tab)) {
    MoveFocus(ImGui::GetIO().KeyShift ? -1 : 1);
    return;
  }
  HandleControlKey(focused);
}

// Handles the keys whose meaning depends on the focused control. For a list, left and right do
// nothing here and remain with the text field, which moves its caret by them.
void TConfigDialogView::HandleControlKey(TControl& control) {
  const bool back = Pressed(ImGuiKey_LeftArrow) || Pressed(ImGuiKey_UpArrow);
  const bool forward = Pressed(ImGuiKey_RightArrow) || Pressed(ImGuiKey_DownArrow);
  switch (control.Kind) {
    case TControlKind::CheckBox:
    case TControlKind::Button:
      if (Pressed(ImGuiKey_Space, false)) {
        if (control.Kind == TControlKind::Button)
          static_cast<TButton&>(control).Click();
        else
          static_cast<TCheckBox&>(control).SetChecked(!static_cast<TCheckBox&>(control).Checked());
      } else if (back || forward) {
        // Arrows walk between buttons and check boxes as Tab does; if both directions arrive in
        // one frame, back wins.
        MoveFocus(back ? -1 : 1);
      }
      break;
    case TControlKind::TrackBar: {
      auto& track = static_cast<TTrackBar&>(control);
      if (back) track.SetPosition(track.Position() - 1);
      if (forward) track.SetPosition(track.Position() + 1);
      // Page Up lowers the position, the same direction as the up arrow.
      if (Pressed(ImGuiKey_PageUp)) track.SetPosition(track.Position() - TrackPageSize);
      if (Pressed(ImGuiKey_PageDown)) track.SetPosition(track.Position() + TrackPageSize);
      if (Pressed(ImGuiKey_Home, false)) track.SetPosition(track.Min);
      if (Pressed(ImGuiKey_End, false)) track.SetPosition(track.Max);
      break;
    }
    case TControlKind::ComboBox: {
      auto& combo = static_cast<TComboBox&>(control);
      const bool alt = ImGui::GetIO().KeyAlt;
      // Tested before the plain arrows, because Alt with an arrow also counts as that arrow and
      // would change the item instead of opening the list. F4 is asked for by its SDL scancode,
      // not through Pressed.
      if ((alt && (Pressed(ImGuiKey_DownArrow, false) || Pressed(ImGuiKey_UpArrow, false))) ||
          ImGui::IsKeyPressed(SDL_SCANCODE_F4, false))
        OpenList(combo);
      else if (Pressed(ImGuiKey_UpArrow))
        SelectNeighbour(combo, -1);
      else if (Pressed(ImGuiKey_DownArrow))
        SelectNeighbour(combo, 1);
      break;
    }
    default: break;
  }
}

void TConfigDialogView::HandleListKeys(TComboBox& combo) {
  // This is -1 for an empty list. Home and End then set the highlight to -1, which CloseList takes
  // as nothing to pick.
  const int last = static_cast<int>(combo.Items.size()) - 1;
  if (Pressed(ImGuiKey_Escape, false)) {
    CloseList(false);
  } else if (Pressed(ImGuiKey_Enter, false) || Pressed(ImGuiKey_KeyPadEnter, false) ||
             ImGui::IsKeyPressed(SDL_SCANCODE_F4, false) ||
             (ImGui::GetIO().KeyAlt && Pressed(ImGuiKey_UpArrow, false))) {
    CloseList(true);
  } else if (Pressed(ImGuiKey_Tab)) {
    // The list closes first, because CloseList asks for the text focus. MoveFocus then renews that
    // request for another list or withdraws it for any other control; the other way round, the
    // request would outlive the move.
    CloseList(true);
    MoveFocus(ImGui::GetIO().KeyShift ? -1 : 1);
  } else if (Pressed(ImGuiKey_UpArrow)) {
    ListHighlight = std::max(0, ListHighlight - 1);
  } else if (Pressed(ImGuiKey_DownArrow)) {
    ListHighlight = std::min(last, ListHighlight + 1);
  } else if (Pressed(ImGuiKey_Home, false)) {
    ListHighlight = std::min(0, last);
  } else if (Pressed(ImGuiKey_End, false)) {
    ListHighlight = last;
  }
}

void TConfigDialogView::OpenList(TComboBox& combo) {
  ListOpen = &combo;
  // Starts on the current item. With a negative index no row is highlighted, and closing at once
  // leaves the text as it is.
  ListHighlight = combo.ItemIndex();
  ListJustOpened = true;
}

// Folds the open list and, when pick is set, makes the highlighted row its item. Without an open
// list it does nothing, not even ask for the text focus.
void TConfigDialogView::CloseList(bool pick) {
  if (!ListOpen) return;
  if (pick && ListHighlight >= 0) ListOpen->SetItemIndex(ListHighlight);
  ListOpen = nullptr;
  // Back to the text field, showing the picked text whole and selected.
  FocusText = SelectAllText = true;
}

void TConfigDialogView::SelectNeighbour(TComboBox& combo, int step) {
  if (combo.Items.empty()) return;
  const int last = static_cast<int>(combo.Items.size()) - 1;
  // Without a current item, down starts at the first and up at the last. Otherwise the step stops
  // at the ends instead of wrapping: with three items, down from index 2 gives 3, clamped back to
  // 2.
  const int index = combo.ItemIndex() < 0 ? (step > 0 ? 0 : last) : std::clamp(combo.ItemIndex() + step, 0, last);
  combo.SetItemIndex(index);
  // The active text field keeps its own copy: let it go and take it again with the new text.
  ImGui::ClearActiveID();
  FocusText = SelectAllText = true;
}

// Steps through the tab order, skipping disabled controls and wrapping at both ends. The loop
// makes at most n tries, so with every control disabled it ends where it began instead of running
// forever.
void TConfigDialogView::MoveFocus(int step) {
  const std::vector<TControl*> order = Form.TabOrder();
  const int n = static_cast<int>(order.size());
  int index = FocusIndex;
  for (int tries = 0; tries < n; ++tries) {
    // Adding n keeps the left side of % from going negative: from index 0 of 5, a step of -1 gives
    // (0 - 1 + 5) % 5 = 4.
    index = (index + step + n) % n;
    if (order[static_cast<size_t>(index)]->Enabled) break;
  }
  FocusIndex = index;
  if (order[static_cast<size_t>(index)]->Kind == TControlKind::ComboBox) {
    FocusText = SelectAllText = true;
  } else {
    FocusText = false;
    // Takes the keyboard from the text field being left, which would otherwise go on receiving
    // what is typed.
    ImGui::ClearActiveID();
  }
}

// Moves the focus to a clicked control. One that is not in the tab order leaves the focus where it
// was.
void TConfigDialogView::FocusControl(const TControl& control) {
  const std::vector<TControl*> order = Form.TabOrder();
  const auto found = std::find(order.begin(), order.end(), &control);
  if (found != order.end()) FocusIndex = static_cast<int>(found - order.begin());
}

void TConfigDialogView::KeepFocusEnabled() {
  const std::vector<TControl*> order = Form.TabOrder();
  // The focused control can become disabled between frames, so the focus moves on to the next
  // enabled one. FocusIndex is read again below because MoveFocus may have changed it.
  if (!order[static_cast<size_t>(FocusIndex)]->Enabled) MoveFocus(1);
  // A click on the dialog's background takes the keys from the focused list's text: give them back.
  const TControl* focused = order[static_cast<size_t>(FocusIndex)];
  // (A request takes a frame to arrive: no second one meanwhile.)
  if (focused->Kind == TControlKind::ComboBox && !ListOpen && Frames > TextRequestFrame + 1 && ImGui::GetActiveID() == 0 &&
      !ImGui::IsMouseDown(ImGuiMouseButton_Left))
    FocusText = true;
}
