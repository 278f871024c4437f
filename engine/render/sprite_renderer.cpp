/*
 * Turns one sprite into a textured, tinted quad of four world-space vertices. Collect resolves the
 * sprite name through slot_, works out the size and the object's world matrix, then hands the
 * corners to the draw context between Begin and End; without a sprite or texture it draws nothing.
 */
#include "engine/render/sprite_renderer.h"

#include "engine/scene/scene_object.h"
#include "engine/core/type_impl.h"
#include "engine/render/draw_context.h"
#include "engine/render/sprite.h"
#include "engine/render/world_matrix.h"

namespace Varnok::Engine {

VARNOK_DEFINE_TYPE(SpriteRenderer)

void SpriteRenderer::Collect(DrawContext& ctx) {
  const Sprite* s = slot_.Get(sprite, GetSceneObject());
  if (!s || !s->texture) return;
  // Both sides of size must be positive to count. Otherwise a sprite 256 pixels wide at 100 pixels
  // per unit becomes 2.56 units wide.
  Vector2 world = size.x > 0 && size.y > 0 ? size : s->size / (s->pixelsPerUnit > 0 ? s->pixelsPerUnit : 100.0f);
  WorldMatrix m = WorldMatrix::Of(GetTransform());
  if (billboard) {
    // The camera's right and up, scaled as the object is.
    const CameraView& view = ctx.View();
    m = {view.right * m.x.Magnitude(), view.up * m.y.Magnitude(), view.forward * m.z.Magnitude(), m.t};
  }
  // The pivot is a fraction of the size: 0.5 on a width of 2 gives x from -1 to 1.
  const float x0 = -s->pivot.x * world.x, x1 = x0 + world.x;
  const float y0 = -s->pivot.y * world.y, y1 = y0 + world.y;
  const Color32 c = Color32::From(color);
  auto uv = [&](float tx, float ty) { return s->UVAt({flipX ? 1 - tx : tx, flipY ? 1 - ty : ty}); };
  ctx.Begin(s->texture.Get(), GetSortingLayerValue(), sortingOrder, ctx.View().Depth(m.t));
  uint32_t bl = ctx.WorldVertex(m.Point({x0, y0, 0}), c, uv(0, 0));
  uint32_t br = ctx.WorldVertex(m.Point({x1, y0, 0}), c, uv(1, 0));
  uint32_t tr = ctx.WorldVertex(m.Point({x1, y1, 0}), c, uv(1, 1));
  uint32_t tl = ctx.WorldVertex(m.Point({x0, y1, 0}), c, uv(0, 1));
  ctx.Quad(bl, br, tr, tl);
  ctx.End();
}

}  // namespace Varnok::Engine
