#pragma once
// DrawContext: what a renderer draws into during one camera's pass (or the
// screen overlay pass): the draw list, the camera's projection and the
// render target's size. World vertices are projected here; screen vertices
// (pixels of the window, origin bottom-left) are scaled to the render
// resolution.
#include <cstdint>

#include "engine/render/camera_view.h"
#include "engine/render/draw_list.h"

namespace Varnok::Engine {

class Texture;

class DrawContext {
 public:
  DrawContext(DrawList& list, const CameraView& view, float targetWidth, float targetHeight, float renderScale)
      : list_(list), view_(view), width_(targetWidth), height_(targetHeight), scale_(renderScale) {}

  const CameraView& View() const { return view_; }
  DrawList& List() { return list_; }
  float TargetWidth() const { return width_; }
  float TargetHeight() const { return height_; }

  void Begin(const Texture* texture, int32_t layer, int32_t order, float depth, ClipRect clip = {}) {
    list_.BeginItem(texture, layer, order, depth, clip);
  }
  uint32_t WorldVertex(Vector3 world, Color32 color, Vector2 uv) {
    Vector3 v = view_.WorldToViewport(world);
    return list_.AddVertex({v.x * width_, (1.0f - v.y) * height_, color, uv.x, uv.y});
  }
  uint32_t ScreenVertex(Vector2 screen, Color32 color, Vector2 uv) {
    return list_.AddVertex({screen.x * scale_, height_ - screen.y * scale_, color, uv.x, uv.y});
  }
  void Triangle(uint32_t a, uint32_t b, uint32_t c) { list_.AddTriangle(a, b, c); }
  // Two triangles split top-left to bottom-right. SDL's software renderer
  // takes a pair of triangles that forms an exactly upright rectangle for a
  // blit, which it rounds its own way and, mirrored, allocates for: the
  // top-left corner moves by a 512th of a pixel so the test never holds.
  void Quad(uint32_t bl, uint32_t br, uint32_t tr, uint32_t tl) {
    list_.MutableVertex(tl).x += 1.0f / 512.0f;
    list_.AddTriangle(tl, bl, br);
    list_.AddTriangle(tl, br, tr);
  }
  void End() { list_.EndItem(); }
  // A clip rectangle given in window pixels (origin bottom-left).
  ClipRect ScreenClip(float xMin, float yMin, float xMax, float yMax) const;

 private:
  DrawList& list_;
  CameraView view_;
  float width_, height_, scale_;
};

}  // namespace Varnok::Engine
