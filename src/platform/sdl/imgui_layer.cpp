// The ImGui context, its look and its fonts.
#include "platform/sdl/imgui_layer.h"

#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>

#include <cmath>
#include <cstring>
#include <string>

#include "platform/files.h"

namespace {

// Runs one ImGui context on the SDL window and renderer, and keeps its colours, sizes and fonts
// matched to the drawing scale. The constructor sets up the context, then both backends, then a
// first style at scale 1. After that a frame is NewFrame, the caller's widgets, then Render, with
// events fed in through ProcessEvent. Restyle sets TextFont and TitleFont, so pointers to them
// must not be kept across a change of scale.
constexpr float TextPixels = 16.0f;
constexpr float TitlePixels = 17.0f;

// The bold face draws the game's own text; boxes read better in the regular face beside it.
std::string RegularFontFile() {
  // Only the last "-Bold" is replaced, so a folder with that text earlier in the path keeps its
  // name: "x-Bold.ttf" becomes "x-Regular.ttf". Without a regular face on disk the bold one serves
  // for both.
  std::string path = GLINTFALL_FONT_FILE;
  const auto bold = path.rfind("-Bold");
  if (bold != std::string::npos) path.replace(bold, 5, "-Regular");
  return FileExists(path) ? path : std::string(GLINTFALL_FONT_FILE);
}

// Names are typed in the boxes: ImGui's own ranges stop at Latin-1, and a "Ł" or a "ź" showed as "?".
// The Latin letters of every European language, and the punctuation a name may hold.
constexpr ImWchar NameGlyphs[] = {0x0020, 0x024F, 0x1E00, 0x1EFF, 0x2000, 0x206F, 0};

ImFont* AddFont(const std::string& path, float pixels) {
  ImGuiIO& io = ImGui::GetIO();
  if (FileExists(path)) {
    if (ImFont* font = io.Fonts->AddFontFromFileTTF(path.c_str(), pixels, nullptr, NameGlyphs)) return font;
  }
  ImFontConfig config;
  config.SizePixels = pixels;
  return io.Fonts->AddFontDefault(&config);
}

void SetColors(ImGuiStyle& style) {
  ImGui::StyleColorsDark(&style);
  ImVec4* c = style.Colors;
  c[ImGuiCol_Text] = ImVec4(0.93f, 0.94f, 0.98f, 1.00f);
  c[ImGuiCol_WindowBg] = ImVec4(0.08f, 0.09f, 0.16f, 0.97f);
  c[ImGuiCol_Border] = ImVec4(0.42f, 0.52f, 0.86f, 0.70f);
  c[ImGuiCol_TitleBg] = ImVec4(0.15f, 0.19f, 0.38f, 1.00f);
  c[ImGuiCol_TitleBgActive] = ImVec4(0.17f, 0.23f, 0.48f, 1.00f);
  c[ImGuiCol_FrameBg] = ImVec4(0.14f, 0.16f, 0.27f, 1.00f);
  c[ImGuiCol_FrameBgHovered] = ImVec4(0.19f, 0.22f, 0.36f, 1.00f);
  c[ImGuiCol_FrameBgActive] = ImVec4(0.22f, 0.26f, 0.43f, 1.00f);
  c[ImGuiCol_Button] = ImVec4(0.20f, 0.31f, 0.60f, 1.00f);
  c[ImGuiCol_ButtonHovered] = ImVec4(0.28f, 0.42f, 0.78f, 1.00f);
  c[ImGuiCol_ButtonActive] = ImVec4(0.35f, 0.52f, 0.92f, 1.00f);
  c[ImGuiCol_TextSelectedBg] = ImVec4(0.35f, 0.52f, 0.92f, 0.55f);
  c[ImGuiCol_NavHighlight] = ImVec4(1.00f, 0.80f, 0.30f, 1.00f);
}

void SetSizes(ImGuiStyle& style, float scale) {
  style.WindowRounding = 7.0f;
  style.FrameRounding = 4.0f;
  style.WindowBorderSize = 1.5f;
  style.FrameBorderSize = 0.0f;
  style.WindowPadding = ImVec2(16.0f, 14.0f);
  style.FramePadding = ImVec2(10.0f, 6.0f);
  style.ItemSpacing = ImVec2(10.0f, 12.0f);
  style.WindowTitleAlign = ImVec2(0.5f, 0.5f);
  // Must come last, since it multiplies the values already set: at 1.5 the 16 by 14 window padding
  // becomes 24 by 21. Border sizes are not scaled.
  style.ScaleAllSizes(scale);
}

}  // namespace

TImGuiLayer::TImGuiLayer(SDL_Window* window, SDL_Renderer* renderer) : Renderer(renderer) {
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // the program writes no files of its own beside the game's
  io.LogFilename = nullptr;
  io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
  ImGui_ImplSDL2_InitForSDLRenderer(window);
  ImGui_ImplSDLRenderer_Init(renderer);
  SDL_RendererInfo info;
  // The name is read only after the query succeeded, as info is uninitialised until then.
  HalfPixelShift = SDL_GetRendererInfo(renderer, &info) == 0 && info.name && std::strcmp(info.name, "software") == 0;
  Restyle(1.0f);
}

TImGuiLayer::~TImGuiLayer() {
  // Both backends go before the context that holds their state, and the font texture is freed
  // here, so the SDL renderer must outlive this object.
  ImGui_ImplSDLRenderer_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
}

void TImGuiLayer::ProcessEvent(const SDL_Event& event) { ImGui_ImplSDL2_ProcessEvent(&event); }

void TImGuiLayer::ForgetInput() {
  ImGuiIO& io = ImGui::GetIO();
  // A key released while no box was listening sent no release here and would still count as down.
  for (bool& down : io.KeysDown) down = false;
  io.KeyCtrl = io.KeyShift = io.KeyAlt = io.KeySuper = false;
  io.ClearInputCharacters();
}

void TImGuiLayer::Restyle(float scale) {
  StyledScale = scale;
  ImGuiStyle& style = ImGui::GetStyle();
  // Starts from ImGui's defaults because scaling multiplies: sizes that SetSizes does not assign
  // would otherwise grow again with each restyle.
  style = ImGuiStyle();
  SetColors(style);
  SetSizes(style, scale);
  ImGuiIO& io = ImGui::GetIO();
  // Frees the fonts that TextFont, TitleFont and FontDefault point to, so nothing may draw until
  // they are set again below.
  io.Fonts->Clear();
  // Whole pixel sizes keep the glyphs crisp.
  TextFont = AddFont(RegularFontFile(), std::round(TextPixels * scale));
  TitleFont = AddFont(GLINTFALL_FONT_FILE, std::round(TitlePixels * scale));
  io.FontDefault = TextFont;
  // The old texture holds the previous glyphs; the new one can be made only once both fonts are in
  // the atlas.
  ImGui_ImplSDLRenderer_DestroyFontsTexture();
  ImGui_ImplSDLRenderer_CreateFontsTexture();
}

void TImGuiLayer::NewFrame(float scale) {
  // Runs before the frame starts, because ImGui locks the font atlas during one. The comparison is
  // with the last styled scale, so small steps add up: from 1.0, 1.005 changes nothing and 1.02
  // rebuilds. A zero or negative scale keeps the current style.
  if (scale > 0 && std::fabs(scale - StyledScale) > 0.01f) Restyle(scale);
  ImGui_ImplSDLRenderer_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
}

void TImGuiLayer::Render() {
  ImGui::Render();
  ImDrawData* data = ImGui::GetDrawData();
  if (HalfPixelShift) {
    // SDL's software rasteriser samples triangles half a pixel off the pixel centres OpenGL uses: the
    // shift puts edges and glyphs where the GPU path draws them.
    for (int i = 0; i < data->CmdListsCount; ++i)
      for (ImDrawVert& vertex : data->CmdLists[i]->VtxBuffer) {
        // ImGui generates the vertices anew each frame, so the shift does not build up.
        vertex.pos.x += 0.5f;
        vertex.pos.y += 0.5f;
      }
  }
  ImGui_ImplSDLRenderer_RenderDrawData(data);
}
