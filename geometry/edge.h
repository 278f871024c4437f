/*
 * A scene component that keeps the two ends of a road strip as references, hands them out as plain
 * node pointers through IEdge, and passes both to a field visitor by name.
 */
#pragma once
// Edge: joins two nodes of a road network.
#include "engine/core/ref.h"
#include "engine/scene/behaviour.h"
#include "geometry/i_edge.h"
#include "geometry/node.h"

namespace Varnok::Geometry {

class Edge final : public Engine::Behaviour, public IEdge {
  VARNOK_OBJECT(Edge, Engine::Behaviour)
 public:
  Engine::Ref<Node> first;
  Engine::Ref<Node> second;

  INode* GetFirst() const override { return first.Get(); }
  INode* GetSecond() const override { return second.Get(); }

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("first", first);
    v("second", second);
  }
};

}  // namespace Varnok::Geometry
