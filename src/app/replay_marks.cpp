// Placing and drawing the marks of a game shown that nobody plays: a watched replay's, a demo's.
#include "app/replay_marks.h"

#include <algorithm>
#include <string_view>

#include "app/game.h"
#include "effects/bitmap_text.h"

namespace {

constexpr int Margin = 6;

bool Overlap(const TRect& a, const TRect& b) {
  return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

// Everything a game in progress draws outside the well's frame lives in these boxes; the stack
// markers stand just right of the well.
std::vector<TRect> TakenBoxes(TGame& game) {
  const TRect& w = game.WellRect;
  const int markerWidth = std::max({game.Image("brickmax").Width(), game.Image("brickcur").Width(),
                                    game.Image("bricktarget").Width()});
  const int markerHeight = std::max({game.Image("brickmax").Height(), game.Image("brickcur").Height(),
                                     game.Image("bricktarget").Height()});
  return {w,
          {w.Right, w.Top - markerHeight, w.Right + markerWidth, w.Bottom + markerHeight},
          game.NextBlockBox,
          game.BlitzBonusBox,
          game.StatusBox};
}

int LongestLine(const std::vector<const char*>& lines) {
  size_t longest = 0;
  for (const char* line : lines) longest = std::max(longest, std::string_view(line).size());
  return static_cast<int>(longest);
}

} // namespace

TRect FreePlace(const std::vector<TRect>& taken, int width, int height, int surfaceWidth, int surfaceHeight,
                int margin) {
  for (int x = margin; x + width <= surfaceWidth; x += 2)
    for (int y = margin; y + height <= surfaceHeight; y += 2) {
      const TRect around{x - margin, y - margin, x + width + margin, y + height + margin};
      if (std::none_of(taken.begin(), taken.end(), [&](const TRect& box) { return Overlap(around, box); }))
        return {x, y, x + width, y + height};
    }
  return {};
}

std::vector<const char*> ReplayMarkLines(const TWatchState& state) {
  std::vector<const char*> lines{"REPLAY"};
  if (state.Paused) lines.push_back("PAUSED");
  if (state.Speed > 1) lines.push_back("x4");
  return lines;
}

TRect ReplayMarksPlace(TGame& game, bool& big) {
  const std::vector<TRect> taken = TakenBoxes(game);
  // Room is sought for all three lines, so the marks stand still when PAUSED or x4 comes and goes.
  const int longest = LongestLine(ReplayMarkLines({true, 4}));
  const int lines = static_cast<int>(ReplayMarkLines({true, 4}).size());
  const TSurface& s = game.Platform.Display.Surface();
  for (const bool tryBig : {true, false}) {
    const TPictureItem& font = game.Image(tryBig ? "textbig" : "texton");
    const int w = longest * CharWidth(font), h = lines * (CharHeight(font) + 2);
    const TRect place = FreePlace(taken, w, h, s.Width(), s.Height(), Margin);
    if (place.Width() > 0) {
      big = tryBig;
      return place;
    }
  }
  big = false;
  return {};
}

void DrawReplayMarks(TGame& game, TSurface& surface, const TWatchState& state) {
  bool big = false;
  const TRect place = ReplayMarksPlace(game, big);
  const TPictureItem& font = game.Image(big ? "textbig" : "texton");
  // A skin that leaves no room anywhere gets the marks in the top left corner all the same: a replay
  // must say so.
  int y = place.Top;
  for (const char* line : ReplayMarkLines(state)) {
    DrawText(surface, place.Left, y, font, line);
    y += CharHeight(font) + 2;
  }
}

void TGame::ShowWatchState(const TWatchState& state) {
  if (Watching == state) return;
  Watching = state;
  if (ComposeFrames && Platform.Display.CanDraw()) {
    DrawFrame();
    Platform.Display.Flip();
  }
}

void TGame::DrawDemoMark(TSurface& s) {
  // A panel of its own, so that no skin's picture hides it, where the replay's marks would go.
  const TPictureItem& big = Image("textbig");
  const TPictureItem& small = Image("texton");
  const int labelWidth = 4 * CharWidth(big) + 8, labelHeight = CharHeight(big) + 8;
  const int w = std::max(labelWidth, 7 * CharWidth(small)), h = labelHeight + 6 + 2 * CharHeight(small);
  TRect place = FreePlace(TakenBoxes(*this), w, h, s.Width(), s.Height(), Margin);
  if (place.Width() == 0) place = {Margin, Margin, Margin + w, Margin + h};
  const int x = place.Left + (w - labelWidth) / 2, y = place.Top, centre = place.Left + w / 2;
  s.FillRect({x - 2, y - 2, x + labelWidth + 2, y + labelHeight + 2}, 0xFFFFFF);
  s.FillRect({x, y, x + labelWidth, y + labelHeight}, 0xB00000);
  DrawText(s, x + 4, y + 4, big, "DEMO");
  DrawTextAligned(s, centre, y + labelHeight + 6, AlignCenter, small, "Any key");
  DrawTextAligned(s, centre, y + labelHeight + 6 + CharHeight(small), AlignCenter, small, "to stop");
}
