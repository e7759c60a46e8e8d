// Smoke puffs and bomb flashes: growth, fading, drift and their additive drawing.
#include "effects/smoke_sprites.h"

#include <algorithm>
#include <string>

#include "platform/image_list.h"
#include "platform/numbers.h"

namespace {

constexpr int SmokeLife = 200;
constexpr double CloudPeak = 200;  // the cloud never outshines the ring at its brightest

const TPictureItem* Picture(const TImageList& images, const std::string& name) {
  const TPictureItem* item = images.Find(name);
  return item && !item->Picture.Empty() ? item : nullptr;
}

} // namespace

TGrowingEffectSprite::TGrowingEffectSprite(TSpriteEngine& engine, int x, int y, int maxSize, int lifetime)
    : TImageSprite(engine), Lifetime(lifetime), Remaining(lifetime), MaxSize(maxSize) {
  X = x;
  Y = y;
}

double TGrowingEffectSprite::LifeLeft() const {
  if (Lifetime <= 0) return 0;
  return std::clamp(static_cast<double>(Remaining) / Lifetime, 0.0, 1.0);
}

TRect TGrowingEffectSprite::Square() const {
  const int side = RoundEven((1 - LifeLeft()) * MaxSize);
  const int half = side / 2;
  const int left = RoundEven(X) - half, top = RoundEven(Y) - half;
  return {left, top, left + side, top + side};
}

void TGrowingEffectSprite::AddPicture(const TPictureItem* picture, double strength) {
  TSurface* surface = Engine.SurfacePtr();
  const TRect square = Square();
  if (!picture || !surface || square.Width() <= 0) return;
  picture->DrawAdd(*surface, square, 0, RoundEven(strength));
}

TSmokeSprite::TSmokeSprite(TSpriteEngine& engine, const TImageList& images, int x, int y, int maxSize, int number)
    : TGrowingEffectSprite(engine, x, y, maxSize, SmokeLife) {
  Image = Picture(images, "smoke" + std::to_string(number));
  Width = Image ? Image->Width() : 0;
  Height = Image ? Image->Height() : 0;
}

TSmokeSprite::TSmokeSprite(TSpriteEngine& engine, const TImageList& images, int x, int y, int maxSize, int lifetime,
                           int number, double vx, double vy)
    : TSmokeSprite(engine, images, x, y, maxSize, number) {
  Lifetime = lifetime;
  Remaining = lifetime;
  VX = vx;
  VY = vy;
}

void TSmokeSprite::Advance(int lagCount) {
  Remaining -= lagCount;
  if (Remaining <= 0) {
    // It dies where it is: no drift on its last tick.
    Dead();
    return;
  }
  Y += lagCount * VY;
  X += lagCount * VX;
}

void TSmokeSprite::Render() { AddPicture(Image, LifeLeft() * 255); }

TBoomSprite::TBoomSprite(TSpriteEngine& engine, const TImageList& images, int x, int y, int maxSize)
    : TGrowingEffectSprite(engine, x, y, maxSize, Life) {
  Image = Picture(images, "boom1");
  Cloud = Picture(images, "boom2");
  Width = Image ? Image->Width() : 0;
  Height = Image ? Image->Height() : 0;
}

void TBoomSprite::Advance(int lagCount) {
  Remaining -= lagCount;
  if (Remaining <= 0) Dead();
}

int TBoomSprite::RingStrength() const { return RoundEven(LifeLeft() * 255); }

// With the life left held within 0..1, a long last tick brings the cloud to its peak and no further: a
// strength of 255 or more would copy the picture, black background and all, over the well.
int TBoomSprite::CloudStrength() const { return RoundEven((1 - LifeLeft()) * CloudPeak); }

void TBoomSprite::Render() {
  AddPicture(Image, RingStrength());
  AddPicture(Cloud, CloudStrength());
}
