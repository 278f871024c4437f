#pragma once
// RectMask2D: clips everything below it to its rectangle, for drawing and
// for the pointer (a scroll view's viewport).
#include "engine/scene/behaviour.h"

namespace Varnok::Engine {

class RectMask2D final : public Behaviour {
  VARNOK_OBJECT(RectMask2D, Behaviour)
 public:
  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
  }
};

}  // namespace Varnok::Engine
