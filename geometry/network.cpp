#include "geometry/network.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/type_impl.h"
#include "engine/scene/scene_object.h"

namespace Varnok::Geometry {

VARNOK_DEFINE_TYPE_NAMED(Network, "Varnok.Geometry.Network")

void Network::Render() {
  if (edges.empty()) return;
  std::vector<IEdge*> list;
  for (const Engine::Ref<Edge>& e : edges) {
    Edge* edge = e.Get();
    if (!edge || !edge->GetFirst() || !edge->GetSecond()) return;
    list.push_back(edge);
  }
  if (!(sampleInterval > 0.0f)) {
    Engine::Log::Error(fmt::format("network '{}': sampleInterval must be positive, got {}", GetSceneObject()->GetName(),
                                   sampleInterval),
                       GetSceneObject());
    return;
  }
  std::unique_ptr<IGraph> graph = graphFactory_.CreateGraph(list);
  polygons = graph->Draw(sampleInterval).value_or(std::vector<Polygon>{});
  RenderPolygons();
}

}  // namespace Varnok::Geometry
