// TImGuiLayer: the Dear ImGui context that draws the modal boxes inside the game window: its SDL
// backends, the game's dark look and the Liberation Sans fonts, sized for the window's scale.
#pragma once
#include <SDL.h>

struct ImFont;

class TImGuiLayer {
public:
  TImGuiLayer(SDL_Window* window, SDL_Renderer* renderer);
  ~TImGuiLayer();
  TImGuiLayer(const TImGuiLayer&) = delete;
  TImGuiLayer& operator=(const TImGuiLayer&) = delete;

  // Modal loops: an event for the open box.
  void ProcessEvent(const SDL_Event& event);
  // Opening a box: keys pressed or released while no box listened must not reach it.
  void ForgetInput();
  // Starts a frame for a drawing area scaled by the given factor (fonts and sizes follow it).
  void NewFrame(float scale);
  // Ends the frame and draws it with the renderer (in window pixels).
  void Render();

  ImFont* TextFont = nullptr;
  ImFont* TitleFont = nullptr;

private:
  void Restyle(float scale);

  SDL_Renderer* Renderer;
  float StyledScale = 0;
  bool HalfPixelShift = false;
};
