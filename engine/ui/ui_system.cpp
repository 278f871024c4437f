/*
 * Lays out the root canvases, then turns graphics into draw items. BeforeDraw has to run first,
 * because the drawing methods read the sizes and positions it settles. DrawOverlay and
 * CollectWorld choose the canvases, and both go through DrawCanvas, which walks one canvas, to
 * DrawGraphic, which builds, clips, tints and emits one graphic. A null camera marks the overlay
 * path, where world coordinates are used as screen coordinates. mesh_ and order_ are scratch
 * storage, refilled before each use.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/draw_context.h"
#include "engine/render/screen.h"
#include "engine/render/sorting_layers.h"
#include "engine/render/world_matrix.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/canvas_walk.h"
#include "engine/ui/layout.h"

namespace Varnok::Engine {

namespace {
// Canvases that draw on their own: roots, and nested ones that sort apart.
bool DrawsApart(Canvas& c) { return c.IsRootCanvas() || c.overrideSorting; }
// A nested canvas that does not override sorting takes its root's order.
int OrderOf(Canvas& c) { return c.overrideSorting || c.IsRootCanvas() ? c.sortingOrder : c.GetRootCanvas()->sortingOrder; }
}  // namespace

UISystem::UISystem() { RenderSystem::AddPass(this); }
UISystem::~UISystem() { RenderSystem::RemovePass(this); }

void UISystem::BeforeDraw() {
  // Copied: laying out may enable or disable canvases.
  order_.assign(Canvas::All().begin(), Canvas::All().end());
  for (Canvas* c : order_) {
    if (!c->IsRootCanvas()) continue;
    if (auto* scaler = c->GetComponent<CanvasScaler>(); scaler && scaler->IsActiveAndEnabled()) {
      scaler->Handle();
    } else {
      c->FitToScreen();
    }
    // Comes after the fit, so that the layout works with the size the canvas was just given.
    if (RectTransform* rt = c->GetRectTransform()) LayoutRebuilder::ForceRebuildLayoutImmediate(*rt);
  }
}

void UISystem::DrawOverlay(DrawContext& ctx) {
  order_.clear();
  for (Canvas* c : Canvas::All())
    if (DrawsApart(*c) && c->EffectiveRenderMode() == RenderMode::ScreenSpaceOverlay) order_.push_back(c);
  // Ascending sorting order, ties in the order they were enabled.
  for (size_t i = 1; i < order_.size(); ++i)
    for (size_t j = i; j > 0 && OrderOf(*order_[j]) < OrderOf(*order_[j - 1]); --j) std::swap(order_[j], order_[j - 1]);
  for (Canvas* c : order_) DrawCanvas(ctx, *c, nullptr, 0, 0, 0);
}

void UISystem::CollectWorld(DrawContext& ctx, const Camera& camera) {
  for (Canvas* c : Canvas::All()) {
    if (!DrawsApart(*c)) continue;
    const RenderMode mode = c->EffectiveRenderMode();
    if (mode == RenderMode::ScreenSpaceOverlay) continue;
    if (mode == RenderMode::ScreenSpaceCamera && c->GetEventCamera() != &camera) continue;
    // The layer is a bit number in the mask: a canvas on layer 5 is drawn when bit 5 (value 32) is
    // set.
    if (!((static_cast<uint32_t>(camera.cullingMask) >> static_cast<uint32_t>(c->GetSceneObject()->GetLayer())) & 1u))
      continue;
    Canvas* sortBy = c->overrideSorting || c->IsRootCanvas() ? c : c->GetRootCanvas();
    // The depth is that of the canvas's own position, so all its graphics share it, wherever they
    // lie.
    DrawCanvas(ctx, *c, &camera, SortingLayers::ValueOf(sortBy->sortingLayerName), sortBy->sortingOrder,
               ctx.View().Depth(c->GetTransform().GetPosition()));
  }
}

void UISystem::DrawCanvas(DrawContext& ctx, Canvas& canvas, const Camera* camera, int layer, int order, float depth) {
  WalkCanvas(canvas, masks_, [&](Graphic& g, const CanvasWalkState& state) {
    DrawGraphic(ctx, g, state, camera, layer, order, depth);
  });
}

void UISystem::DrawGraphic(DrawContext& ctx, Graphic& g, const CanvasWalkState& state, const Camera* camera, int layer,
                           int order, float depth) {
  const Color tint = g.GetTint();
  // The walk's alpha and the tint's multiply: 0.5 and 0.4 give 0.2. At zero nothing would show, so
  // the mesh is not even built.
  const float alpha = state.alpha * tint.a;
  if (alpha <= 0) return;
  mesh_.Clear();
  // A graphic that throws is logged and skipped, and the walk goes on with the rest of the canvas.
  try {
    g.PopulateMesh(mesh_);
  } catch (const std::exception& e) {
    Log::Error(std::string("drawing failed: ") + e.what(), g.GetSceneObject());
    return;
  }
  if (mesh_.indices.empty()) return;
  // Each effect works on the result of the one before and may change the vertex count, so the mesh
  // is read only afterwards.
  for (Component* c : g.GetSceneObject()->Components())
    if (auto* effect = dynamic_cast<BaseMeshEffect*>(c); effect && effect->IsActiveAndEnabled()) effect->ModifyMesh(mesh_);

  // The clip of the masks above: their rectangles on screen, intersected.
  ClipRect clip;
  if (!state.masks->empty()) {
    // Starts unbounded and shrinks with each mask: x ranges 0..100 and 60..200 leave 60..100. A
    // rotated mask clips by the upright box around its corners.
    float x0 = -FloatMath::Infinity, y0 = -FloatMath::Infinity, x1 = FloatMath::Infinity, y1 = FloatMath::Infinity;
    for (const RectTransform* m : *state.masks) {
      Vector3 corners[4];
      m->GetWorldCorners(corners);
      float mx0 = FloatMath::Infinity, my0 = FloatMath::Infinity, mx1 = -FloatMath::Infinity, my1 = -FloatMath::Infinity;
      for (const Vector3& w : corners) {
        Vector3 s = camera ? camera->WorldToScreenPoint(w) : w;
        mx0 = std::min(mx0, s.x);
        my0 = std::min(my0, s.y);
        mx1 = std::max(mx1, s.x);
        my1 = std::max(my1, s.y);
      }
      x0 = std::max(x0, mx0);
      y0 = std::max(y0, my0);
      x1 = std::min(x1, mx1);
      y1 = std::min(y1, my1);
    }
    if (x1 <= x0 || y1 <= y0) return;  // clipped away
    clip = ctx.ScreenClip(x0, y0, x1, y1);
  }

  const WorldMatrix m = WorldMatrix::Of(g.GetTransform());
  // Mesh indices count from 0, but the list already holds earlier vertices: with 40 there, index 2
  // becomes 42. Read before this graphic's vertices are added.
  const uint32_t base = static_cast<uint32_t>(ctx.List().VertexCount());
  for (const UIVertex& v : mesh_.vertices) {
    Color c = v.color.ToColor();
    Color32 col = Color32::From({c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * alpha});
    Vector3 w = m.Point({v.position.x, v.position.y, 0});
    if (camera) {
      ctx.WorldVertex(w, col, v.uv);
    } else {
      ctx.ScreenVertex({w.x, w.y}, col, v.uv);
    }
  }
  // One item per texture run, in order.
  const size_t segments = mesh_.segments.empty() ? 1 : mesh_.segments.size();
  for (size_t s = 0; s < segments; ++s) {
    const Texture* tex = mesh_.segments.empty() ? g.GetMainTexture() : mesh_.segments[s].texture;
    const size_t from = mesh_.segments.empty() ? 0 : mesh_.segments[s].firstIndex;
    // A run ends where the next one starts: starts 0, 6, 6 with 12 indices give 0..6, an empty run
    // that is skipped, and 6..12.
    const size_t to = mesh_.segments.empty() || s + 1 == mesh_.segments.size() ? mesh_.indices.size()
                                                                                 : mesh_.segments[s + 1].firstIndex;
    if (to <= from) continue;
    ctx.Begin(tex, layer, order, depth, clip);
    for (size_t i = from; i + 2 < to; i += 3)
      ctx.Triangle(base + mesh_.indices[i], base + mesh_.indices[i + 1], base + mesh_.indices[i + 2]);
    ctx.End();
  }
}

}  // namespace Varnok::Engine
