#pragma once
// LineRenderer: a polyline in world space, drawn while it is visible as a
// band `width` units wide that faces the camera. Writers set the points each
// step; the list keeps its capacity, so redrawing the same number of points
// allocates nothing.
#include <vector>

#include "engine/core/math.h"
#include "engine/render/renderer.h"

namespace Varnok::Engine {

class LineRenderer final : public Renderer {
  VARNOK_OBJECT(LineRenderer, Renderer)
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
  void Collect(DrawContext& ctx) override;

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
