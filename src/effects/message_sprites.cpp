// Messages that keep clear of one another and fade, and floating scores that rise, sway and fade.
#include "effects/message_sprites.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "effects/bitmap_text.h"
#include "platform/numbers.h"

namespace {

constexpr int MessageZ = 5;
constexpr int ScoreZ = 100;

// A huge lag count against a short lifetime must not push the opacity sum past what an int holds.
int32_t RoundClamped(double v) { return RoundEven(std::clamp(v, -1e9, 1e9)); }


// Moves a message's wanted top edge down until it overlaps no fading message already on screen.
int KeepClear(const TSpriteEngine& engine, const TSprite* self, int y, int height) {
  for (int i = 0; i < engine.Count(); ++i) {
    const auto* other = dynamic_cast<const TFadeMessageSprite*>(engine[i]);
    if (!other || other == self) continue;
    const double top = other->Y, bottom = other->Y + other->Height;
    if (y < bottom && y + height > top) y = RoundClamped(bottom + height / 2);
  }
  return y;
}

} // namespace

TMessageSprite::TMessageSprite(TSpriteEngine& engine, const std::string& text, int lifetime, int x, int y,
                               int alignment, const TPictureItem& font)
    : TImageSprite(engine), Lifetime(lifetime), Text(text) {
  Image = &font;
  Height = CharHeight(font);
  Width = static_cast<int>(text.size()) * CharWidth(font);
  if (alignment == AlignRight)
    X = x - Width;
  else if (alignment == AlignCenter)
    X = x - Width / 2.0;
  else
    X = x;
  Y = KeepClear(engine, this, y, Height);
}

void TMessageSprite::Render() {
  if (!Image || !Engine.SurfacePtr()) return;
  DrawTextAlpha(Surface(), RoundEven(X), RoundEven(Y), Alpha, *Image, Text);
}

void TMessageSprite::Advance(int lagCount) {
  Elapsed += lagCount;
  if (Elapsed > Lifetime) Dead();
}

void TFadeMessageSprite::Advance(int lagCount) {
  TMessageSprite::Advance(lagCount);
  // A lifetime of 0 or less counts as used up from the start: such a message is invisible for the one
  // tick it lives instead of dividing by zero.
  if (Lifetime <= 0)
    Alpha = 0;
  else
    Alpha = std::max(0, RoundClamped((1.0 - static_cast<double>(Elapsed) / Lifetime) * 255));
}

TScoreSprite::TScoreSprite(TSpriteEngine& engine, int points, int x, int y, int lifetime,
                           const TPictureItem& font)
    : TImageSprite(engine), Lifetime(lifetime), Text(IntToStr(points)), BaseX(x) {
  Image = &font;
  X = x;
  Y = y;
  Width = CharWidth(font);
  Height = CharHeight(font);
}

TScoreSprite::TScoreSprite(TSpriteEngine& engine, int points, int multiplier, int x, int y, int lifetime,
                           const TPictureItem& font)
    : TScoreSprite(engine, points, x, y, lifetime, font) {
  Text = IntToStr(multiplier) + "x" + Text;
}

void TScoreSprite::Render() {
  if (!Image || !Engine.SurfacePtr()) return;
  DrawTextAlpha(Surface(), RoundEven(X), RoundEven(Y), Alpha, *Image, Text);
}

void TScoreSprite::Advance(int lagCount) {
  Y -= 0.2 * lagCount;
  // The sway follows the height, not the clock, so scores at one height sway in step.
  X = BaseX + 5 * std::sin(Y / std::numbers::pi);
  Elapsed += lagCount;
  Alpha = Lifetime <= 0 ? 0 : 255 - RoundClamped(static_cast<double>(Elapsed) * 255 / Lifetime);
  if (Elapsed > Lifetime) Dead();
}

TFadeMessageSprite* NewFadeMessage(TSpriteEngine& engine, const std::string& text, int lifetime, int x, int y,
                                   int alignment, const TPictureItem& font) {
  return engine.Add<TFadeMessageSprite>(MessageZ, text, lifetime, x, y, alignment, font);
}

TScoreSprite* NewScoreSprite(TSpriteEngine& engine, int points, int x, int y, int lifetime,
                             const TPictureItem& font) {
  return engine.Add<TScoreSprite>(ScoreZ, points, x, y, lifetime, font);
}

TScoreSprite* NewScoreSprite(TSpriteEngine& engine, int points, int multiplier, int x, int y, int lifetime,
                             const TPictureItem& font) {
  return engine.Add<TScoreSprite>(ScoreZ, points, multiplier, x, y, lifetime, font);
}
