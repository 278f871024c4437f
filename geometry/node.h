#pragma once
// Node: a hand-placed point of a road or road network; its position is the
// (x, z) of its scene object, its width the road's half-width there.
#include "engine/scene/behaviour.h"
#include "geometry/i_node.h"

namespace Varnok::Geometry {

class Node final : public Engine::Behaviour, public INode {
  VARNOK_OBJECT(Node, Engine::Behaviour)
 public:
  float width = 1.0f;

  Engine::Vector2 GetPosition() const override;
  float GetWidth() const override { return width; }

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("width", width);
  }
};

}  // namespace Varnok::Geometry
