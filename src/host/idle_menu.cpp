// The idle screen's menu on the player's game: the keys, controller buttons and clicks that move
// through it, and what each line does (mostly what its F-key does, sent the same way).
#include <SDL.h>

#include <cstdio>

#include "host/host.h"
#include "platform/ini_file.h"
#include "replay/replay_store.h"

namespace {
constexpr uint16_t VkF1 = 0x70, VkF3 = 0x72, VkF5 = 0x74;

TMenuMove MoveOfKey(const TWindowEvent& e) {
  if (e.Key == VkUp) return TMenuMove::Up;
  if (e.Key == VkDown) return TMenuMove::Down;
  // Up and Down repeat while held, but a held Enter chooses once: its repeats are no move, so
  // MenuEvent hands them back to DispatchKey.
  if (e.Typed == '\r' && !e.Repeat) return TMenuMove::Choose;
  return TMenuMove::None;
}

TMenuMove MoveOfButton(int button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return TMenuMove::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return TMenuMove::Down;
    case SDL_CONTROLLER_BUTTON_A: return TMenuMove::Choose;
    default: return TMenuMove::None;
  }
}
}  // namespace

void THost::SetUpMenu() {
  TIdleMenu& menu = Session->Menu();
  menu.Enabled = true;
  // A player with no game behind them is told what the game is about.
  menu.GoalShown = Session->NoScoresYet() && LatestReplay(Session->UserFolder() + "replays/").empty();
  // A copy of the host's setting, so Start runs ReadComputerOptions first; otherwise the menu
  // would begin with the race off whatever the file says.
  menu.RaceOn = RaceOn;
  // State and area are looked up at each call, since the menu comes and goes after this set-up.
  Display.SetButtonTest([this](int x, int y) {
    if (Session->View().State() != TGameState::Idle || !Session->Menu().Shown()) return false;
    const TRect r = Session->Menu().Area(Session->View().Rectangles().Well, Session->MenuLineHeight());
    // Right and bottom edges lie outside: an area from 100 to 300 takes x 100 to 299.
    return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
  });
}

void THost::TellOnMenu(const std::string& text) {
  Guarded([this] { Session->ShowMenu(); });
  Session->Menu().Note = text;
}

bool THost::MenuEvent(const TWindowEvent& event) {
  TIdleMenu& menu = Session->Menu();
  if (Session->View().State() != TGameState::Idle || !menu.Enabled) return false;
  TMenuMove move = TMenuMove::None;
  bool click = false;
  switch (event.Kind) {
    case TWindowEvent::TKind::KeyDown: move = MoveOfKey(event); break;
    case TWindowEvent::TKind::ButtonDown: move = MoveOfButton(event.Button); break;
    case TWindowEvent::TKind::MouseDown: click = true; break;
    default: break;
  }
  // Key releases end here too, as they never give a move, so F6, F7 and the game's own keys still
  // work in DispatchKey with the menu up.
  if (move == TMenuMove::None && !click) return false;
  // On the key help or the table a first press brings the menu back; clicks there move the window.
  if (!menu.Shown()) {
    if (click) return false;
    Guarded([&] { Session->ShowMenu(); });
    return true;
  }
  std::optional<TMenuChoice> choice;
  int x = 0, y = 0;
  if (!click)
    choice = menu.Apply(move);
  else if (Display.PicturePoint(event.X, event.Y, x, y))
    choice = menu.Click(x, y, Session->View().Rectangles().Well, Session->MenuLineHeight());
  if (choice) RunMenuChoice(*choice);
  // Taken even when nothing was chosen; otherwise an arrow key bound to a command would also be
  // typed into the game.
  return true;
}

void THost::RunMenuChoice(TMenuChoice choice) {
  // Goes through the port as a real key release does. The demo and the last replay are called
  // directly, because DispatchKey handles their keys itself.
  const auto release = [this](uint16_t key) { Guarded([this, key] { Session->Port().KeyReleased(key); }); };
  switch (choice) {
    case TMenuChoice::NewGame: release(VkF2); break;
    case TMenuChoice::WatchComputer: Demo(); break;
    case TMenuChoice::Race: {
      RaceOn = !RaceOn;
      // Both copies change before the write, so a failed write still switches the race for this
      // run and only the next start reads the old value.
      Session->Menu().RaceOn = RaceOn;
      TIniFile ini(Session->ConfigFileName());
      if (!ini.WriteInteger("Computer", "Race", RaceOn ? 1 : 0))
        std::fprintf(stderr, "Glintfall: the race setting was not kept: %s\n", ini.LastError().c_str());
      break;
    }
    case TMenuChoice::WatchLast: WatchLatest(); break;
    case TMenuChoice::HighScores: release(VkF5); break;
    case TMenuChoice::HowToPlay:
      release(VkF1);
      Session->Menu().GoalShown = true;
      break;
    case TMenuChoice::Settings: release(VkF3); break;
    case TMenuChoice::Controls:
      Guarded([this] { Session->OpenControls(); });
      break;
    // 27 is the Escape character, sent as typed, not as a released key.
    case TMenuChoice::Quit: Guarded([this] { Session->Port().KeyTyped(27); }); break;
  }
  // DispatchKey returns once the menu takes an event and skips its own call, so a game just
  // started is followed here without waiting for a tick.
  FollowRace();
}
