// The menu of the idle screen: what a newcomer sees first, one line for each thing the program can do
// from there, chosen with the arrow keys and Enter, the mouse, or a controller's pad and A button.
// The model knows its lines, the chosen one and where each is drawn; who acts on a choice is the host.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/image_list.h"
#include "platform/surface.h"

enum class TMenuChoice : uint8_t {
  NewGame,
  WatchComputer,
  Race,
  WatchLast,
  HighScores,
  HowToPlay,
  Settings,
  Controls,
  Quit,
};

// What a key or button does to the menu.
enum class TMenuMove : uint8_t { None, Up, Down, Choose };

// The goal in one line: the blast size of the difficulty (6, 8, 10), or the full row of the classic style.
std::string GoalLine(bool colorRules, int groupSize);
// Words put into lines of at most cells characters (a longer word keeps a line of its own).
std::vector<std::string> WrapWords(const std::string& text, size_t cells);

class TIdleMenu {
public:
  // Only the player's own game has a menu: a replay watched, a demo and the tests show the classic screens.
  bool Enabled = false;
  // The race line says whether a game started here is raced by the computer.
  bool RaceOn = false;

  bool Shown() const { return Enabled && Visible; }
  void Show() { Visible = true; }
  void Hide() { Visible = false; }

  const std::vector<TMenuChoice>& Items() const { return Lines; }
  size_t Selected() const { return Chosen; }
  TMenuChoice Current() const { return Lines[Chosen]; }
  // Up and Down wrap around; Choose gives the chosen line.
  std::optional<TMenuChoice> Apply(TMenuMove move);
  // A click: the line under the surface pixel (x, y) is chosen and given; nothing elsewhere.
  std::optional<TMenuChoice> Click(int x, int y, const TRect& well, int charHeight);
  std::string Label(TMenuChoice choice) const;
  // Before the very first game and after "How to play": the goal of the game in place of the title.
  bool GoalShown = false;
  std::string Goal;
  // A line of news under the menu ("No game to watch yet") in place of the hint, until the next move.
  std::string Note;

  // Where line i sits on the surface, inside the well, for a font charHeight tall.
  TRect LineRect(size_t i, const TRect& well, int charHeight) const;
  // Every line together: the part of the picture that is buttons while the menu shows.
  TRect Area(const TRect& well, int charHeight) const;
  // The title in the big font, each line in the dim font and the chosen one lit, with a marker beside it.
  void Draw(TSurface& s, const TRect& well, const TPictureItem& title, const TPictureItem& on,
            const TPictureItem& off, const TPictureItem& marker) const;

private:
  // The daily game needs a score server, which no configuration names yet: it has no line.
  std::vector<TMenuChoice> Lines{TMenuChoice::NewGame,  TMenuChoice::WatchComputer, TMenuChoice::Race,
                                 TMenuChoice::WatchLast, TMenuChoice::HighScores,   TMenuChoice::HowToPlay,
                                 TMenuChoice::Settings, TMenuChoice::Controls,      TMenuChoice::Quit};
  size_t Chosen = 0;
  bool Visible = true;
};
