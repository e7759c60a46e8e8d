// The computer at play in the window: the demo (F7, --demo, or by itself after the idle screen stood a
// minute when the player asked for that) is a session of its own on the program's display and sound,
// driven by the computer player as a person's keys would; nothing is recorded, ranked or written, and
// any key, button or click ends it.
#include <algorithm>

#include "bot/bot_player.h"
#include "host/borrowed_display.h"
#include "platform/app_title.h"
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
  TNoInput input;
  // Nobody is asked anything in a demo: its boxes are never shown.
  TUnseenDialogs quiet;
  quiet.ConfirmAnswer = false;
  TBorrowedDisplay display(Display);
  TSession demo(TPlatform{display, quiet, Sound, input, Clock, Session->AppFolder(), Session->UserFolder()},
                TSessionKind::Shown, false);
  Guarded([&] { demo.Create(); });
  Guarded([&] { demo.Show(); });
  display.Mark = [&](TSurface& s) { demo.DrawDemoMark(s); };
  TBotPlayer bot(DemoPace);
  const TGameView& game = demo.View();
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
    // The demo may stand still between its frames: an exposed window is painted at once.
    if (HandleWindow(e, true)) return;
    switch (e.Kind) {
      case TWindowEvent::TKind::FocusGained: focused = Focused = true; break;
      case TWindowEvent::TKind::FocusLost:
        if (focused) focusLost = leave = true;
        focused = Focused = false;
        break;
      case TWindowEvent::TKind::KeyUp:
        focused = Focused = true;  // only a window with the focus hears keys
        // F10 switches the window as ever; the demo goes on in the new mode.
        if (e.Key == VkF10) Guarded([this] { Session->Port().KeyReleased(VkF10); });
        break;
      case TWindowEvent::TKind::KeyDown:
        if (e.Key != VkF10) leave = true;
        break;
      case TWindowEvent::TKind::ButtonDown:
      case TWindowEvent::TKind::MouseDown: leave = true; break;
      default: break;
    }
  };
  while (!leave && !QuitRequested() && !game.WantsClose()) {
    const uint64_t now = Clock.NowMs();
    const uint64_t due =
        std::max(demo.Timer().MsUntilDue(now), lastTick + DemoFrameMs > now ? lastTick + DemoFrameMs - now : 0);
    const uint32_t wait = static_cast<uint32_t>(std::min<uint64_t>(due, DemoWaitMs));
    Pump.WaitAndDispatch(wait, false, hear, [&] { return leave || QuitRequested(); }, [this] { return Clock.NowMs(); });
    if (leave || QuitRequested()) break;
    if (Clock.NowMs() < lastTick + DemoFrameMs) continue;
    const int lag = demo.Timer().Poll(Clock.NowMs());
    if (lag <= 0) continue;
    lastTick = Clock.NowMs();
    // One game: F2 starts it, and when it is over and back at the idle screen the demo ends.
    if (!started) {
      Guarded([&] { demo.StartConfigured(); });
      started = true;
    } else if (game.State() == TGameState::Idle) {
      break;
    }
    Guarded([&] { demo.Step(bot, lag); });
  }
  LastInputMs = Clock.NowMs();
  Display.SetDraggable(true);
  Session->TakeBackDisplay();
  if (focusLost) SetActive(false);
}
