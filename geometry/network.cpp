/*
 * Draws a region's polygons from its road edges, keeping "cannot build" (no value) apart from
 * "built, but empty" (an empty list), since Render replaces the old polygons only in the second
 * case.
 */
#include "geometry/network.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/type_impl.h"
#include "engine/scene/scene_object.h"

namespace Varnok::Geometry {

VARNOK_DEFINE_TYPE_NAMED(Network, "Varnok.Geometry.Network")

std::optional<std::vector<Polygon>> Network::BuildPolygons() const {
  if (edges.empty()) return std::nullopt;
  std::vector<IEdge*> list;
  for (const Engine::Ref<Edge>& e : edges) {
    Edge* edge = e.Get();
    if (!edge || !edge->GetFirst() || !edge->GetSecond()) return std::nullopt;
    list.push_back(edge);
  }
  // The negated test also catches NaN.
  if (!(sampleInterval > 0.0f)) {
    Engine::Log::Error(fmt::format("network '{}': sampleInterval must be positive, got {}", GetSceneObject()->GetName(),
                                   sampleInterval),
                       GetSceneObject());
    return std::nullopt;
  }
  std::unique_ptr<IGraph> graph = graphFactory_.CreateGraph(list);
  // A graph that fails to draw counts as an empty result, so Render then clears the polygons
  // instead of keeping the old ones.
  return graph->Draw(sampleInterval).value_or(std::vector<Polygon>{});
}

void Network::Render() {
  std::optional<std::vector<Polygon>> built = BuildPolygons();
  if (!built) return;
  polygons = std::move(*built);
  RenderPolygons();
}

}  // namespace Varnok::Geometry
