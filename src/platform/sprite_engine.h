// A small sprite engine: sprites advance in creation order, draw in ascending Z (a sprite added with a
// Z equal to existing ones goes before them, so the newest is drawn underneath), and sprites marked
// dead are freed at the next Dead() pass, before the next move pass.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/image_list.h"
#include "platform/surface.h"

class TSpriteEngine;

class TSprite {
public:
  explicit TSprite(TSpriteEngine& engine) : Engine(engine) {}
  virtual ~TSprite() = default;
  TSprite(const TSprite&) = delete;
  TSprite& operator=(const TSprite&) = delete;

  virtual void Advance(int /*lagCount*/) {}
  // What drawing a frame leaves in the sprite besides its picture (a cache repainted and counted, a fade
  // worked out at draw time). Render does it first; a frame nobody looks at does only this.
  virtual void Settle() {}
  virtual void Render() {}
  // Image sprites are what KillImageSprites clears; the playfield is a plain sprite.
  virtual bool IsImageSprite() const { return false; }

  void Dead() { Deaded = true; }
  bool IsDead() const { return Deaded; }

  double X = 0, Y = 0;
  int Width = 0, Height = 0;
  bool Visible = true;
  int Z() const { return ZOrder; }
  void SetZ(int z);

protected:
  TSpriteEngine& Engine;
  TSurface& Surface();

private:
  friend class TSpriteEngine;
  int ZOrder = 0;
  bool Deaded = false;
};

class TImageSprite : public TSprite {
public:
  using TSprite::TSprite;
  bool IsImageSprite() const override { return true; }
  const TPictureItem* Image = nullptr;
  int AnimPos = 0;
  // Draws the current pattern at the rounded position (what a plain image sprite shows).
  void Render() override;
};

class TSpriteEngine {
public:
  explicit TSpriteEngine(TSurface* surface = nullptr) : Target(surface) {}
  ~TSpriteEngine();

  // Creates a sprite owned by the engine; z is its draw order.
  template <typename T, typename... Args>
  T* Add(int z, Args&&... args) {
    static_assert(std::is_base_of_v<TSprite, T>);
    auto p = std::make_unique<T>(*this, std::forward<Args>(args)...);
    T* raw = p.get();
    Insert(std::move(p), z);
    return raw;
  }

  // Frees every sprite marked dead.
  void Dead();
  // Advances every sprite (present when the pass starts) in creation order.
  void Move(int lagCount);
  // Renders every visible sprite in draw order.
  void Draw();
  // Draw without the pictures: settles every sprite Draw would render, in the same order.
  void Settle();
  // Marks every image sprite dead; plain sprites (the playfield) survive.
  void KillImageSprites();

  int Count() const { return static_cast<int>(Sprites.size()); }
  // Sprites added since the engine was made. Those added since an earlier reading that are still alive
  // are the last ones in creation order, so an observer need not look at the older ones again.
  uint64_t Added() const { return AddedCount; }
  TSprite* operator[](int i) const { return Sprites.at(static_cast<size_t>(i)).get(); }
  // Sprites in draw order (ascending Z, newest first among equals).
  const std::vector<TSprite*>& DrawOrder() const { return DrawList; }

  void SetSurface(TSurface* s) { Target = s; }
  TSurface* SurfacePtr() const { return Target; }
  // Called for every sprite just before it is freed, so owners can drop their references.
  std::function<void(TSprite*)> OnFree;

private:
  friend class TSprite;
  void Insert(std::unique_ptr<TSprite> sprite, int z);
  void PlaceInDrawList(TSprite* s);
  void Free(size_t index);

  TSurface* Target;
  uint64_t AddedCount = 0;
  std::vector<std::unique_ptr<TSprite>> Sprites;  // creation order
  std::vector<TSprite*> DrawList;
};
