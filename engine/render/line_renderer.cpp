/*
 * Turns a polyline into camera-facing quads, one per segment, inside a single draw item, so the
 * whole line sorts as one.
 */
#include "engine/render/line_renderer.h"

#include "engine/core/type_impl.h"
#include "engine/render/draw_context.h"

namespace Varnok::Engine {

VARNOK_DEFINE_TYPE_NAMED(LineRenderer, "Varnok.Engine.LineRenderer")

void LineRenderer::Collect(DrawContext& ctx) {
  // Written as a negation so that a NaN width is rejected too.
  if (!visible || points.size() < 2 || !(width > 0)) return;
  const CameraView& view = ctx.View();
  const Color32 c = Color32::From(color);
  Vector3 centre = (points.front() + points.back()) * 0.5f;
  ctx.Begin(nullptr, GetSortingLayerValue(), sortingOrder, view.Depth(centre));
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    Vector3 a = points[i], b = points[i + 1];
    // Across the segment, in the plane facing the camera.
    Vector3 side = Vector3::Cross(b - a, view.forward);
    float len = side.Magnitude();
    // Repeated points, or a segment running straight along the view direction, have no sideways
    // direction, and dividing by this length would blow up.
    if (len < 1e-8f) continue;
    side = side * (width * 0.5f / len);
    uint32_t a0 = ctx.WorldVertex(a - side, c, {0, 0}), a1 = ctx.WorldVertex(a + side, c, {0, 0});
    uint32_t b0 = ctx.WorldVertex(b - side, c, {0, 0}), b1 = ctx.WorldVertex(b + side, c, {0, 0});
    ctx.Quad(a0, b0, b1, a1);
  }
  ctx.End();
}

}  // namespace Varnok::Engine
