#pragma once
// Atlas: named regions of one texture page, as skeletons and interface
// sprites use them ("anim/soldier_atlas.asset.json"). A region is given in
// pixels from the page's top-left corner; a rotated region is stored turned
// a quarter clockwise, so it covers `height` x `width` pixels of the page.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/data/assets.h"
#include "engine/render/texture.h"

namespace Varnok::Engine {

struct AtlasRegion {
  std::string name;
  int x = 0, y = 0;
  int width = 0, height = 0;  // the picture's size, before any rotation
  bool rotate = false;
  Vector2 pivot{0.5f, 0.5f};  // of the upright picture, (0, 0) bottom-left
  // Sliced drawing: the unstretched margins in pixels (left, bottom, right, top).
  Vector4 border;

  template <class V>
  void Fields(V& v) {
    v("name", name);
    v("x", x);
    v("y", y);
    v("width", width);
    v("height", height);
    v("rotate", rotate);
    v("pivot", pivot);
    v("border", border);
  }
};

class Atlas : public DataAsset {
  VARNOK_OBJECT(Atlas, DataAsset)
 public:
  Ref<Texture> texture;
  std::vector<AtlasRegion> regions;
  float pixelsPerUnit = 100;  // picture pixels per world unit, for sprites in the world

  // Null when there is no region of that name.
  const AtlasRegion* FindRegion(std::string_view name) const;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("texture", texture);
    v("regions", regions);
    v("pixelsPerUnit", pixelsPerUnit);
  }
};

}  // namespace Varnok::Engine
