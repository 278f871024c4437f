#pragma once
// Sprite: a picture to draw: a whole texture, or one region of an atlas.
// Content names sprites by text: "art/ui/panel" is the texture at that
// address, "anim/soldier_atlas#head" the region "head" of that atlas.
#include <string>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/render/texture.h"

namespace Varnok::Engine {

struct AtlasRegion;
class Atlas;
class Object;

struct Sprite {
  Ref<Texture> texture;
  // Texture coordinates (u right, v down, 0..1) of the upright picture's
  // bottom-left, bottom-right, top-right and top-left corners: a rotated
  // region's corners come turned back here.
  Vector2 uv[4];
  Vector2 size;  // upright picture in pixels
  Vector2 pivot{0.5f, 0.5f};
  Vector4 border;  // left, bottom, right, top margins in pixels (sliced drawing)
  float pixelsPerUnit = 100;

  // Texture coordinates at a point of the upright picture ((0, 0)
  // bottom-left, (1, 1) top-right).
  Vector2 UVAt(Vector2 t) const;

  static Sprite OfTexture(Texture& texture);
  static Sprite OfRegion(const Atlas& atlas, const AtlasRegion& region);
};

// A sprite a component names by text: resolved on first use and again when
// the name changes; a name that fails is logged once, with the component's
// object, and then reads as no sprite until the name changes.
class SpriteSlot {
 public:
  const Sprite* Get(const std::string& name, const Object* context);
  // The last resolved sprite (null when none).
  const Sprite* Current() const { return resolved_ && resolved_->texture ? resolved_ : nullptr; }

 private:
  const Sprite* resolved_ = nullptr;
  std::string name_;
  bool failed_ = false;
};

class Sprites {
 public:
  // The sprite a text names; null for "". Throws ContentError naming the
  // text when there is no such texture, atlas or region. Results are kept
  // while their texture lives.
  static const Sprite* Find(const std::string& name);
};

}  // namespace Varnok::Engine
