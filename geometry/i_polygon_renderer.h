#pragma once
#include <vector>

#include "geometry/polygon.h"

namespace Varnok::Geometry {

// Turns a region's polygons into a mesh on its scene object.
class IPolygonRenderer {
 public:
  virtual ~IPolygonRenderer() = default;
  virtual void Render(const std::vector<Polygon>& polygons, float interval) = 0;
};

}  // namespace Varnok::Geometry
