#pragma once
// RegionBody: the filled surface of a region's polygons. Each hole is
// bridged into its outer contour along an axis-aligned ray so that ear
// clipping sees one simple outline.
#include "geometry/region_renderer.h"

namespace Varnok::Geometry {

class RegionBody final : public RegionRenderer {
  VARNOK_OBJECT(RegionBody, RegionRenderer)
 public:
  // Length of the rays that look for the contour from a hole.
  static constexpr float kInfiniteDistance = 1000.0f;

  // No mesh at all when some hole cannot be bridged.
  void Render(const std::vector<Polygon>& polygons, float interval) override;

  // Joins hole holes[index] into outline; false when every ray is blocked by
  // another hole or the chosen ray meets no outline edge.
  static bool Bridge(Points& outline, const std::vector<Contour>& holes, size_t index);

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
  }
};

}  // namespace Varnok::Geometry
