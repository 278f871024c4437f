#pragma once
// UISystem: the interface's part of a frame. Before drawing it fits every
// root canvas to the screen (with its scaler) and rebuilds its layout;
// then it draws screen-overlay canvases over everything (by sorting order),
// and camera and world canvases in each camera's pass among the world's
// renderers. Made by whatever draws frames (varnok play, tests).
#include <vector>

#include "engine/render/render_system.h"
#include "engine/ui/ui_mesh.h"

namespace Varnok::Engine {

class Canvas;
class Graphic;
class RectTransform;
struct CanvasWalkState;

class UISystem final : public RenderPass {
 public:
  UISystem();
  ~UISystem() override;
  UISystem(const UISystem&) = delete;
  UISystem& operator=(const UISystem&) = delete;

  void BeforeDraw() override;
  void CollectWorld(DrawContext& ctx, const Camera& camera) override;
  void DrawOverlay(DrawContext& ctx) override;

 private:
  void DrawCanvas(DrawContext& ctx, Canvas& canvas, const Camera* camera, int layer, int order, float depth);
  void DrawGraphic(DrawContext& ctx, Graphic& g, const CanvasWalkState& state, const Camera* camera, int layer,
                   int order, float depth);
  UIMesh mesh_;
  std::vector<RectTransform*> masks_;
  std::vector<Canvas*> order_;
};

}  // namespace Varnok::Engine
