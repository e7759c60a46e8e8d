// Sprite lists and the move, draw and free passes.
#include "platform/sprite_engine.h"

#include <algorithm>

#include "platform/numbers.h"

// Keeps owned sprites in creation order beside a Z-sorted list of plain pointers; moving walks the
// first, drawing and settling the second. Inserting and freeing update both. Marking a sprite dead
// only sets a flag, which the engine's Dead pass acts on.
TSurface& TSprite::Surface() { return *Engine.Target; }

void TSprite::SetZ(int z) {
  if (z == ZOrder) return;
  auto& list = Engine.DrawList;
  auto it = std::find(list.begin(), list.end(), this);
  ZOrder = z;
  // A sprite still under construction is not listed yet, and Insert will overwrite this Z.
  if (it == list.end()) return;
  // Taken out before placing again, since the binary search needs a sorted list.
  list.erase(it);
  Engine.PlaceInDrawList(this);
}

void TImageSprite::Render() {
  if (!Image || !Engine.SurfacePtr()) return;
  Image->Draw(Surface(), RoundEven(X), RoundEven(Y), AnimPos);
}

TSpriteEngine::~TSpriteEngine() {
  // Owners hear of every sprite going away, even at shutdown.
  while (!Sprites.empty()) Free(Sprites.size() - 1);
}

void TSpriteEngine::PlaceInDrawList(TSprite* s) {
  // Finds the first Z not below the new one: adding 5 to 3, 5, 8 gives index 1.
  auto pos = std::lower_bound(DrawList.begin(), DrawList.end(), s->ZOrder,
                              [](const TSprite* a, int z) { return a->ZOrder < z; });
  DrawList.insert(pos, s);
}

void TSpriteEngine::Insert(std::unique_ptr<TSprite> sprite, int z) {
  sprite->ZOrder = z;
  PlaceInDrawList(sprite.get());
  Sprites.push_back(std::move(sprite));
  ++AddedCount;
}

void TSpriteEngine::Free(size_t index) {
  TSprite* s = Sprites[index].get();
  if (OnFree) OnFree(s);
  DrawList.erase(std::remove(DrawList.begin(), DrawList.end(), s), DrawList.end());
  Sprites.erase(Sprites.begin() + static_cast<long>(index));
}

void TSpriteEngine::Dead() {
  // Backwards, so an erase shifts only sprites already checked.
  for (size_t i = Sprites.size(); i-- > 0;)
    if (Sprites[i]->Deaded) Free(i);
}

void TSpriteEngine::Move(int lagCount) {
  // Sprites added during the pass wait for the next one.
  const size_t n = Sprites.size();
  for (size_t i = 0; i < n && i < Sprites.size(); ++i) Sprites[i]->Advance(lagCount);
}

void TSpriteEngine::Draw() {
  if (!Target) return;
  // A sprite may not create or free sprites while rendering, so the list is stable here.
  for (TSprite* s : DrawList)
    if (s->Visible) s->Render();
}

void TSpriteEngine::Settle() {
  if (!Target) return;
  for (TSprite* s : DrawList)
    if (s->Visible) s->Settle();
}

void TSpriteEngine::KillImageSprites() {
  for (auto& s : Sprites)
    if (s->IsImageSprite()) s->Dead();
}
