// Frame composition: the backdrop pictures (play and idle), the pause image, the HUD, the sprites and
// the save bricks; and the two attract screens.
#include <algorithm>
#include <cstdio>

#include "app/game.h"
#include "effects/bitmap_text.h"
#include "platform/numbers.h"
#include "playfield/game_contents.h"
#include "scores/score_table.h"

namespace {

// The credit line of the idle screen in its stored form (see ScrambleText); its length is explicit because
// a stored byte may be 0.
constexpr unsigned char StoredCredit[] = {
    0x36, 0x5a, 0x56, 0x5a, 0x5f, 0x50, 0x4a, 0x54, 0x53, 0x06, 0x12, 0x04, 0x4f, 0x4b, 0x4f, 0x45, 0xff,
    0x52, 0x45, 0x41, 0x48, 0xfa, 0x4e, 0x48, 0x03, 0xf6, 0x41, 0x3d, 0x3a, 0x3a, 0x45, 0xf0, 0x43, 0x36,
    0x32, 0x39, 0xeb, 0x3f, 0x39, 0xf6, 0xe7, 0x0e, 0x26, 0x3a, 0x28, 0xe2, 0x27, 0x35, 0x2d, 0xdf};

// Unscrambling raises each character's code by ScrambleOffset plus its position, modulo ScrambleModulus.
constexpr int ScrambleOffset = 17;
constexpr int ScrambleModulus = 256;

std::string Shift(const std::string& text, int sign) {
  std::string out = text;
  for (size_t i = 0; i < out.size(); ++i) {
    const int step = (ScrambleOffset + static_cast<int>(i)) % ScrambleModulus;
    const int c = static_cast<unsigned char>(out[i]);
    out[i] = static_cast<char>((c + sign * step + ScrambleModulus) % ScrambleModulus);
  }
  return out;
}

// The inverse of the fill, except that an inverse close to mid grey on every channel would hardly stand
// out from the fill: white then.
TColor CreditColor(TColor background) {
  const int r = 255 - ColorR(background), g = 255 - ColorG(background), b = 255 - ColorB(background);
  const auto nearGrey = [](int v) { return v > 64 && v < 192; };
  return nearGrey(r) && nearGrey(g) && nearGrey(b) ? MakeColor(255, 255, 255) : MakeColor(r, g, b);
}

// The table's rows run across the well's and the boxes' borders: a plate of the idle colour under them
// keeps bright borders (the HighContrast skin's) from crossing the text.
void DimUnderTable(TSurface& s, size_t rows, int charHeight, TColor fill) {
  const int top = std::max(0, charHeight - 3);
  const int bottom = std::min(s.Height(), 2 * charHeight + 13 + static_cast<int>(rows) * (charHeight + 5));
  if (bottom <= top) return;
  const TSurface plate(s.Width(), bottom - top, fill);
  s.DrawAlpha({0, top, s.Width(), bottom}, plate, {0, 0, plate.Width(), plate.Height()}, 208, false, 0);
}

} // namespace

std::string TGame::UnscrambleText(const std::string& stored) { return Shift(stored, 1); }

std::string TGame::ScrambleText(const std::string& plain) { return Shift(plain, -1); }

void TGame::BuildIdleBackdrop() {
  // Nobody looks at a game that composes no frames (a replay check, a headless game): its idle screen,
  // table and help are not painted (a tick of the largest lag would paint them every time).
  if (Backdrop.Empty() || !ComposeFrames) return;
  Backdrop.Fill(IdleBGColor);
  const std::string credit =
      UnscrambleText(std::string(reinterpret_cast<const char*>(StoredCredit), sizeof StoredCredit));
  int tw = 0, th = 0;
  TSurface::TextExtent(credit, 8, tw, th);
  Backdrop.TextOut(200 - tw / 2, 600 - th, credit, 8, CreditColor(IdleBGColor));
  Image("background").DrawAlpha(Backdrop, {0, 0, Backdrop.Width(), Backdrop.Height()}, 0, 128);
  IdleBackdropBuilt = true;
}

void TGame::DrawTable() {
  DimUnderTable(Backdrop, HighScores.size(), CharHeight(Image("texton")), IdleBGColor);
  DrawScoreTable(Backdrop, HighScores, Image("texton"), HighlightRank);
}

void TGame::RepaintIdlePage() {
  if (Backdrop.Empty() || !ComposeFrames) return;
  if (IdlePage == TIdlePage::Table) DrawTable();
  if (IdlePage == TIdlePage::Help) DrawKeyHelp(Backdrop, WellRect, Image("texton"), HelpKeys());
}

void TGame::ShowMenu() {
  KillImageSprites();
  IdlePage = TIdlePage::Plain;
  BuildIdleBackdrop();
  Menu.Show();
  AttractTimer = 1000;
}

void TGame::ShowHighScores() {
  Menu.Hide();
  KillImageSprites();
  IdlePage = TIdlePage::Table;
  BuildIdleBackdrop();
  if (!Backdrop.Empty() && ComposeFrames) DrawTable();
  AttractTimer = 1000;
}

std::array<std::string, 3> TGame::HelpKeys() const {
  const TCommandTable defaults = TCommandTable::Defaults();
  std::array<std::string, 3> keys;
  const TCommand shown[3] = {TCommand::Pause, TCommand::Sound, TCommand::Music};
  for (size_t i = 0; i < keys.size(); ++i) {
    const TCommandBinding& mine = Commands.Binding(shown[i]);
    // A row keeps its classic text until the player changes that command's keys; then it shows the
    // first of them, or a dash for a command left without any.
    if (mine.Keys == defaults.Binding(shown[i]).Keys)
      keys[i] = KeyShortName(mine.Keys[0]);
    else
      keys[i] = mine.Keys[0] ? KeyShortName(mine.Keys[0]) : "-";
  }
  return keys;
}

void TGame::ShowHelp() {
  Menu.Hide();
  KillImageSprites();
  IdlePage = TIdlePage::Help;
  BuildIdleBackdrop();
  if (!Backdrop.Empty() && ComposeFrames) DrawKeyHelp(Backdrop, WellRect, Image("texton"), HelpKeys());
  AttractTimer = 1000;
}

namespace {

// The combo window in seconds with one decimal; a value halfway between tenths goes to the even tenth.
std::string ComboTimerText(int comboTimer) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", RoundEven(comboTimer / 10.0) / 10.0);
  return buf;
}

// Each marker's middle sits on the top edge of its row.
void DrawStackMarkers(TGame& g, TSurface& s) {
  const auto marker = [&](const char* name, int row) {
    const TPictureItem& m = g.Image(name);
    m.Draw(s, g.WellRect.Right, g.WellRect.Top + 20 * row - m.Height() / 2, 0);
  };
  marker("brickmax", g.PeakRow);
  marker("brickcur", g.TopRow);
  // The row the stack must sink to, shown only while the cleanup bonus can still be won.
  const int d = g.CurrentOptions.Difficulty;
  if (g.PeakRow < 7 - d) marker("bricktarget", d + 17);
}

void DrawStatusLines(TGame& g, TSurface& s, const TPictureItem& font) {
  const int x = g.StatusBox.Right - 10, step = RoundEven(1.2 * CharHeight(font));
  int y = g.StatusBox.Top + 40;
  DrawTextAligned(s, x, y, AlignRight, font, "Score : " + IntToStr(g.ShownScore));
  y += step;
  DrawTextAligned(s, x, y, AlignRight, font, "Lines :" + IntToStr(g.TotalLines));
  // The bricks across the top of the well are the saves in hand (Space spends one): named here.
  if (g.CurrentOptions.SpecialBlockChance > 0) {
    int saves = 0;
    for (const int32_t slot : g.Saves) saves += slot != 0 ? 1 : 0;
    DrawText(s, g.StatusBox.Left + 10, y, font, "Saves : " + IntToStr(saves));
  }
  if (g.CurrentOptions.ColorRules) {
    y += step;
    const int percent = RoundEven(g.ColorProgress * 100.0 / 25);
    DrawTextAligned(s, x, y, AlignRight, font, "Colors :" + IntToStr(percent) + " %");
  }
  if (const std::optional<TRaceStatus>& race = g.RaceShown()) {
    y += step;
    DrawTextAligned(s, x, y, AlignRight, font, "Computer : " + IntToStr(race->RivalScore));
  }
}

// Who won a race, under the end of the game's messages.
void DrawRaceVerdict(TGame& g, TSurface& s, const TPictureItem& font) {
  const std::optional<TRaceStatus>& race = g.RaceShown();
  if (!race || race->Verdict.empty()) return;
  DrawTextAligned(s, g.WellCenterX(), s.Height() / 2 + 2 * CharHeight(font), AlignCenter, font, race->Verdict);
}

// Colour 1 rightmost; a colour not blasted since the last new colour shows as the grey block.
void DrawSwatches(TGame& g, TSurface& s) {
  for (int i = std::min(g.CurrentOptions.ColorCount, 7); i >= 1; --i) {
    const int index = g.ColorCleared[static_cast<size_t>(i)];
    if (index >= 0 && index < g.ImageList.Count())
      g.ImageList[index].Draw(s, g.StatusBox.Right - RoundEven((i + 0.5) * 20), g.StatusBox.Top + 10, 0);
  }
}

} // namespace

void TGame::DrawCombo() {
  TSurface& s = Platform.Display.Surface();
  const TPictureItem& on = Image("texton");
  const int cw = CharWidth(on), ch = CharHeight(on);
  const std::string word = "COMBO";
  const int lit = std::max(0, std::min(ComboCount, 5));
  const TRect& box = BlitzBonusBox;
  // The word and the timer below it form one block, centred in the box.
  const int x1 = RoundEven(box.Left + (box.Right - box.Left - 5 * cw) / 2.0);
  const int y1 = RoundEven(box.Top + (box.Bottom - box.Top - (2 * ch + 1)) / 2.0);
  DrawText(s, x1, y1, on, word.substr(0, static_cast<size_t>(lit)));
  DrawText(s, x1 + cw * lit, y1, Image("textoff"), word.substr(static_cast<size_t>(lit)));
  const std::string t = ComboTimerText(ComboTimer);
  const int tx = RoundEven((box.Right - box.Left - cw * static_cast<double>(t.size())) / 2 + box.Left);
  DrawText(s, tx, y1 + ch + 1, on, t);
}

void TGame::DrawSaves() {
  const TPictureItem& brick = Image("brick");
  const int w = WellRect.Right - WellRect.Left;
  if (w <= 0) return;
  // Ten bricks across the top of the well, wrapping when the well is narrower than ten cells.
  for (int i = 0; i < 10; ++i)
    if (Saves[static_cast<size_t>(i)] != 0)
      brick.Draw(Platform.Display.Surface(), WellRect.Left + (20 * i) % w,
                 WellRect.Top + brick.Height() * ((20 * i) / w), 0);
}

void TGame::DrawHud() {
  TSurface& s = Platform.Display.Surface();
  const TPictureItem& font = Image("texton");
  DrawText(s, NextBlockBox.Left + 10, NextBlockBox.Top + 10, font, "Next :");
  DrawStackMarkers(*this, s);
  DrawStatusLines(*this, s, font);
  const bool running = GameState == TGameState::PieceInPlay || GameState == TGameState::Resolving;
  if (CurrentOptions.ColorRules && running) DrawSwatches(*this, s);
  DrawCombo();
}

void TGame::DrawFrame() {
  TSurface& s = Platform.Display.Surface();
  // Most frames differ from the last in a few small places: the screen draws only those, from the
  // same list of draws, when the frame is shown.
  s.BeginFrame();
  if (GameState == TGameState::Idle || GameState == TGameState::Tally) {
    if (DisplayReady && !IdleBackdropBuilt) {
      BuildIdleBackdrop();
      if (GameState == TGameState::Idle) RepaintIdlePage();
    }
  } else if (DisplayReady && !GameBackdropBuilt) {
    if (!Backdrop.Empty()) Image("background").Draw(Backdrop, 0, 0, 0);
    GameBackdropBuilt = true;
    if (Playfield) Playfield->Invalidate();
  }
  if (!Backdrop.Empty()) s.Draw(0, 0, Backdrop);
  if (GameState != TGameState::Idle) Menu.GoalShown = false;
  const int d = ConfiguredOptions.Difficulty;
  Menu.Goal = Menu.GoalShown ? GoalLine(ConfiguredOptions.ColorRules, d >= 1 && d <= 3 ? DifficultyTable[d].GroupSize : 8) : "";
  if (GameState == TGameState::Idle && Menu.Shown() && DisplayReady)
    Menu.Draw(s, WellRect, Image("textbig"), Image("texton"), Image("textoff"), Image("brickcur"));
  if (Paused && GameState != TGameState::Idle) {
    const TPictureItem& p = Image("pause");
    const int w = p.Width(), h = p.Height();
    const int left = WellRect.Left + RoundEven((WellRect.Right - WellRect.Left - w) / 2.0);
    const int top = WellRect.Top + RoundEven((WellRect.Bottom - WellRect.Top - h) / 2.0);
    p.DrawAdd(s, {left, top, left + w, top + h}, 0, 128);
  }
  const bool inPlay = GameState == TGameState::PieceInPlay || GameState == TGameState::Resolving ||
                      GameState == TGameState::GameOver || GameState == TGameState::Aborted;
  if (inPlay) DrawHud();
  if (GameState == TGameState::Tally) {
    const TPictureItem& font = Image("texton");
    DrawTextAligned(s, s.Width() / 2, s.Height() / 2 - CharHeight(font), AlignCenter, font,
                    "Final score : " + IntToStr(ShownScore) + " points");
  }
  if (GameState == TGameState::GameOver || GameState == TGameState::Aborted || GameState == TGameState::Tally)
    DrawRaceVerdict(*this, s, Image("texton"));
  if (!Paused) {
    DXSpriteEngine.Draw();
    DrawSaves();
  }
  // Only the game itself is marked: the idle screen and the tally have their own texts where the marks
  // would go.
  if (Watching && inPlay) DrawReplayMarks(*this, s, *Watching);
}
