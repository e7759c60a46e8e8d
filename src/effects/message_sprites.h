// Messages and floating scores: text sprites that keep clear of one another, fade, rise and sway.
#pragma once
#include <string>

#include "platform/image_list.h"
#include "platform/sprite_engine.h"

class TMessageSprite : public TImageSprite {
public:
  // Y is the wanted top edge; alignment as DrawTextAligned. Created with Z 5 by the factory below.
  TMessageSprite(TSpriteEngine& engine, const std::string& text, int lifetime, int x, int y, int alignment,
                 const TPictureItem& font);
  void Render() override;
  void Advance(int lagCount) override;

  int32_t Lifetime = 0;
  int32_t Elapsed = 0;
  std::string Text;
  int32_t Alpha = 0;
};

class TFadeMessageSprite : public TMessageSprite {
public:
  using TMessageSprite::TMessageSprite;
  void Advance(int lagCount) override;
};

class TScoreSprite : public TImageSprite {
public:
  TScoreSprite(TSpriteEngine& engine, int points, int x, int y, int lifetime, const TPictureItem& font);
  TScoreSprite(TSpriteEngine& engine, int points, int multiplier, int x, int y, int lifetime,
               const TPictureItem& font);
  void Render() override;
  void Advance(int lagCount) override;

  int32_t Alpha = 0;
  int32_t Lifetime = 0;
  int32_t Elapsed = 0;
  std::string Text;
  int32_t BaseX = 0;
};

// The game only ever creates fading messages (Z 5) and score sprites (Z 100) through these.
TFadeMessageSprite* NewFadeMessage(TSpriteEngine& engine, const std::string& text, int lifetime, int x, int y,
                                   int alignment, const TPictureItem& font);
TScoreSprite* NewScoreSprite(TSpriteEngine& engine, int points, int x, int y, int lifetime, const TPictureItem& font);
TScoreSprite* NewScoreSprite(TSpriteEngine& engine, int points, int multiplier, int x, int y, int lifetime,
                             const TPictureItem& font);
