#pragma once
// LineRenderer: a polyline in world space that the renderer draws while it is
// visible. Writers set the points each step; the list keeps its capacity, so
// redrawing the same number of points allocates nothing.
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace Varnok::Engine {

class LineRenderer final : public Component {
  VARNOK_OBJECT(LineRenderer, Component)
 public:
  std::vector<Vector3> points;  // world positions, in drawing order
  bool visible = true;
  float width = 0.1f;
  Color color = Color::White();

  int GetPointCount() const { return static_cast<int>(points.size()); }
  void SetPointCount(int count) { points.resize(count > 0 ? static_cast<size_t>(count) : 0); }
  // Ignored outside [0, count).
  void SetPoint(int index, Vector3 p) {
    if (index >= 0 && index < GetPointCount()) points[static_cast<size_t>(index)] = p;
  }
  Vector3 GetPoint(int index) const {
    return index >= 0 && index < GetPointCount() ? points[static_cast<size_t>(index)] : Vector3();
  }
  bool IsVisible() const { return visible; }
  void SetVisible(bool v) { visible = v; }

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("points", points);
    v("visible", visible);
    v("width", width);
    v("color", color);
  }
};

}  // namespace Varnok::Engine
