// What the special blocks do at touch-down, while sinking and when they land. Their effects (digging,
// pushing, infecting, exploding, surprises) are not written yet: until then every special kind rests,
// locks and is stamped into the well as a plain grey block, so games with special blocks stay playable.
#include "app/game.h"
#include "playfield/block_sprite.h"

bool TBlockSprite::SpecialTouchDown(int /*lagCount*/) { return false; }

// Nothing sinks while the digger is plain; a digger that did would land where it is.
void TBlockSprite::SinkDigger(int /*lagCount*/) {
  Y = TargetY;
  Land();
}

void TBlockSprite::LeaveSmokeTrail() {}

bool TBlockSprite::LandSpecial(int col, int row) {
  LandPlain(col, row);
  return false;
}
