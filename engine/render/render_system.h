#pragma once
// RenderSystem: the drawing pass of a frame, after LateUpdate. For every
// enabled camera in ascending depth it clears (when the camera says so),
// collects the renderers its culling mask sees, sorts them by sorting
// layer, order and distance, and draws them; then the screen overlays
// (interface canvases) are drawn over everything. Nothing here writes to the
// scene: presentation reads the simulation, never feeds it.
//
// Passes (the interface toolkit is one) hook in to lay out before drawing,
// to add world-space content to each camera's list, and to draw overlays.
#include <vector>

#include "engine/engine.h"
#include "engine/render/draw_list.h"

namespace Varnok::Engine {

class Camera;
class Display;
class DrawContext;

class RenderPass {
 public:
  virtual ~RenderPass() = default;
  virtual void BeforeDraw() {}
  virtual void CollectWorld(DrawContext& ctx, const Camera& camera) {}
  virtual void DrawOverlay(DrawContext& ctx) {}
};

class RenderSystem final : public EngineSystem {
 public:
  // Joins the engine's loop; frames go to the display.
  RenderSystem(Engine& engine, Display& display);
  ~RenderSystem() override;

  void Present() override;
  // Draws one frame now (what Present does).
  void RenderFrame();

  static RenderSystem* Current();
  static void AddPass(RenderPass* pass);
  static void RemovePass(RenderPass* pass);

  // Colour of the screen where no camera draws.
  Color background = Color::Black();

  // Wall seconds of the last frame: collecting and sorting what to draw
  // (our part), and handing it to the display (the rasterizer's part).
  struct FrameTimes {
    double collect = 0, submit = 0;
  };
  const FrameTimes& LastFrameTimes() const { return times_; }

 private:
  Engine& engine_;
  Display& display_;
  DrawList list_;
  std::vector<Camera*> cameras_;
  FrameTimes times_;
};

}  // namespace Varnok::Engine
