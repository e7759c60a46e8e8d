// The computer at play in the window: the demo (F7, --demo, or by itself after the idle screen stood a
// minute when the player asked for that) is a game of its own on the program's display and sound, driven
// by the computer player through the game's port as a person's keys would; nothing is recorded, ranked or
// written, and any key, button or click ends it.
#include <algorithm>

#include "app/game.h"
#include "bot/bot_player.h"
#include "effects/bitmap_text.h"
#include "host/borrowed_display.h"
#include "host/host.h"
#include "platform/headless_platform.h"

namespace {
// Ticks the computer waits after each steering step in the demo: slow enough for a person to follow.
constexpr int DemoPace = 2;
constexpr uint32_t DemoWaitMs = 100;
// The demo is a show nobody steers, so it is drawn at every other refresh of a 60 Hz screen: most of a
// frame's cost is drawing and sending it, and a computer that moves on every frame would otherwise cost
// more than a person's game. The game itself moves by the time that passed, as on a slow machine.
constexpr uint64_t DemoFrameMs = 33;

}  // namespace

void THost::Demo() {
  TBotInput input;
  // Nobody is asked anything in a demo: its boxes are never shown.
  TUnseenDialogs quiet;
  quiet.ConfirmAnswer = false;
  TBorrowedDisplay display(Display);
  TGame game(TPlatform{display, quiet, Sound, input, Clock, Game->AppFolder, Game->UserFolder()});
  game.KeepUserFiles = true;
  Guarded([&] { game.FormCreate(); });
  Guarded([&] { game.ShowForm(); });
  display.Mark = [&](TSurface& s) { game.DrawDemoMark(s); };
  TBotPlayer bot(DemoPace);
  // A click ends the demo rather than moving the window.
  Display.SetDraggable(false);
  Display.SetCaption(std::string(AppTitle) + " [Demo]");

  bool leave = false, focusLost = false, started = false;
  // A focus loss ends the demo only when the demo saw the window hold the focus first: as the window
  // comes up, a window manager may take the focus away before it ever arrived (or before the demo
  // began to look), and that is not the player leaving.
  bool focused = Focused;
  uint64_t lastTick = 0;
  const auto hear = [&](const TWindowEvent& e) {
    switch (e.Kind) {
      case TWindowEvent::TKind::Quit: QuitPending = true; break;
      case TWindowEvent::TKind::Exposed:
        Display.Invalidate();
        if (Display.CanDraw()) Display.Redraw();
        break;
      case TWindowEvent::TKind::FocusGained: focused = Focused = true; break;
      case TWindowEvent::TKind::FocusLost:
        if (focused) focusLost = leave = true;
        focused = Focused = false;
        break;
      case TWindowEvent::TKind::KeyUp:
        focused = Focused = true;  // only a window with the focus hears keys
        // F10 switches the window as ever; the demo goes on in the new mode.
        if (e.Key == VkF10) Guarded([this] { Recorder.KeyReleased(VkF10); });
        break;
      case TWindowEvent::TKind::KeyDown:
        if (e.Key != VkF10) leave = true;
        break;
      case TWindowEvent::TKind::ButtonDown:
      case TWindowEvent::TKind::MouseDown: leave = true; break;
      default: break;
    }
  };
  while (!leave && !QuitRequested() && !game.WantClose) {
    const uint64_t now = Clock.NowMs();
    const uint64_t due = std::max(game.DXTimer.MsUntilDue(now), lastTick + DemoFrameMs > now ? lastTick + DemoFrameMs - now : 0);
    const uint32_t wait = static_cast<uint32_t>(std::min<uint64_t>(due, DemoWaitMs));
    Pump.WaitAndDispatch(wait, false, hear, [&] { return leave || QuitRequested(); }, [this] { return Clock.NowMs(); });
    if (leave || QuitRequested()) break;
    if (Clock.NowMs() < lastTick + DemoFrameMs) continue;
    const int lag = game.DXTimer.Poll(Clock.NowMs());
    if (lag <= 0) continue;
    lastTick = Clock.NowMs();
    // One game: F2 starts it, and when it is over and back at the idle screen the demo ends.
    if (!started) {
      Guarded([&] { game.KeyReleased(VkF2); });
      started = true;
    } else if (game.GameState == TGameState::Idle) {
      break;
    }
    const TBotCommands commands = bot.Decide(game);
    input.States = commands.States;
    Guarded([&] {
      if (commands.Typed) game.KeyTyped(commands.Typed);
      game.Tick(lag);
    });
  }
  LastInputMs = Clock.NowMs();
  Display.SetDraggable(true);
  Game->TakeBackDisplay();
  if (focusLost) SetActive(false);
}
