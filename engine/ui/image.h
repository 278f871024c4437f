#pragma once
// Image: a rectangle filled with a colour or a sprite; also the panel behind
// popups and the full-screen input blocker (raycastTarget stops pointer input
// from reaching what lies below).
#include <string>

#include "engine/core/math.h"
#include "engine/scene/behaviour.h"

namespace Varnok::Engine {

class Image : public Behaviour {
  VARNOK_OBJECT(Image, Behaviour)
 public:
  std::string sprite;  // address of the picture; empty for a plain colour
  Color color{1.0f, 1.0f, 1.0f, 1.0f};
  bool raycastTarget = true;
  float fillAmount = 1.0f;  // the part shown, 0 to 1 (progress bars)

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("sprite", sprite);
    v("color", color);
    v("raycastTarget", raycastTarget);
    v("fillAmount", fillAmount);
  }
};

}  // namespace Varnok::Engine
