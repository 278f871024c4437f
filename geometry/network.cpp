#include "geometry/network.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/type_impl.h"
#include "engine/scene/scene_object.h"

namespace Varnok::Geometry {

VARNOK_DEFINE_TYPE_NAMED(Network, "Varnok.Geometry.Network")

namespace {
// The edges as graph edges; false when an edge or one of its nodes is missing.
bool CollectEdges(const std::vector<Engine::Ref<Edge>>& edges, std::vector<IEdge*>& list) {
  for (const Engine::Ref<Edge>& e : edges) {
    Edge* edge = e.Get();
    if (!edge || !edge->GetFirst() || !edge->GetSecond()) return false;
    list.push_back(edge);
  }
  return !list.empty();
}
}  // namespace

std::optional<std::vector<Polygon>> Network::DrawPolygons() const {
  std::vector<IEdge*> list;
  if (!CollectEdges(edges, list) || !(sampleInterval > 0.0f)) return std::nullopt;
  std::unique_ptr<IGraph> graph = graphFactory_.CreateGraph(list);
  return graph->Draw(sampleInterval).value_or(std::vector<Polygon>{});
}

void Network::Render() {
  std::vector<IEdge*> list;
  if (!CollectEdges(edges, list)) return;
  if (!(sampleInterval > 0.0f)) {
    Engine::Log::Error(fmt::format("network '{}': sampleInterval must be positive, got {}", GetSceneObject()->GetName(),
                                   sampleInterval),
                       GetSceneObject());
    return;
  }
  polygons = *DrawPolygons();
  RenderPolygons();
}

}  // namespace Varnok::Geometry
