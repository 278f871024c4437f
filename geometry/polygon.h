#pragma once
// Region outlines: a contour is a closed ring of ground-plane points; a
// polygon is an outer contour with holes inside it.
#include <vector>

#include "geometry/points.h"

namespace Varnok::Geometry {

struct Contour {
  Points points;

  template <class V>
  void Fields(V& v) {
    v("points", points);
  }
};

struct Polygon {
  Contour polygon;
  std::vector<Contour> holes;

  template <class V>
  void Fields(V& v) {
    v("polygon", polygon);
    v("holes", holes);
  }
};

}  // namespace Varnok::Geometry
