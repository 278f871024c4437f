#pragma once
// SpriteRenderer: a picture standing in the world (towers, projectiles,
// effects): a quad in the object's x-y plane, or facing the camera when
// `billboard` is set, sized by the sprite's pixels per unit (or `size` when
// set) and the object's scale, placed by its pivot.
#include <string>

#include "engine/core/math.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"

namespace Varnok::Engine {

class SpriteRenderer final : public Renderer {
  VARNOK_OBJECT(SpriteRenderer, Renderer)
 public:
  std::string sprite;  // "texture" or "atlas#region"
  Color color = Color::White();
  bool flipX = false;
  bool flipY = false;
  Vector2 size;  // world units; (0, 0): from the sprite
  bool billboard = false;

  const std::string& GetSprite() const { return sprite; }
  void SetSprite(std::string name) { sprite = std::move(name); }
  void Collect(DrawContext& ctx) override;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("sprite", sprite);
    v("color", color);
    v("flipX", flipX);
    v("flipY", flipY);
    v("size", size);
    v("billboard", billboard);
  }

 private:
  SpriteSlot slot_;
};

}  // namespace Varnok::Engine
