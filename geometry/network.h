#pragma once
// Network: a region whose polygons are generated from a graph of road nodes
// and edges each time it renders.
#include <optional>

#include "geometry/edge.h"
#include "geometry/graph.h"
#include "geometry/region.h"

namespace Varnok::Geometry {

class Network final : public Region {
  VARNOK_OBJECT(Network, Region)
 public:
  std::vector<Engine::Ref<Edge>> edges;

  // Rebuilds the polygons from the edges, then renders as a region. Does
  // nothing at all (old polygons kept) when there are no edges or an edge or
  // one of its nodes is missing.
  void Render() override;
  // The polygons the edges make, without rendering; none when Render would
  // do nothing.
  std::optional<std::vector<Polygon>> BuildPolygons() const;

  const IGraphFactory& GetGraphFactory() const { return graphFactory_; }

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("edges", edges);
  }

 private:
  GraphFactory graphFactory_;
};

}  // namespace Varnok::Geometry
