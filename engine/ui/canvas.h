#pragma once
// Canvas: the root of an interface (or a nested canvas that sorts its part
// on its own). A screen-overlay canvas covers the window: its units are
// window pixels divided by the scale factor (CanvasScaler), and it draws
// over every camera. A screen-camera canvas stands `planeDistance` in front
// of its world camera, filling its view; a world canvas is placed like any
// object and sorts with the world's renderers by its sorting layer and order.
// Graphics under a canvas draw in hierarchy order, parents first.
#include <string>
#include <vector>

#include "engine/core/enum_names.h"
#include "engine/core/ref.h"
#include "engine/render/camera.h"
#include "engine/scene/behaviour.h"

namespace Varnok::Engine {

class RectTransform;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };
VARNOK_ENUM(RenderMode, ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace)

class Canvas final : public Behaviour {
  VARNOK_OBJECT(Canvas, Behaviour)
 public:
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  Ref<Camera> worldCamera;
  float planeDistance = 100;
  std::string sortingLayerName = "Default";
  int sortingOrder = 0;
  bool overrideSorting = false;  // a nested canvas sorts on its own

  bool IsRootCanvas() const;
  Canvas* GetRootCanvas();
  // The render mode in force: a camera canvas without a camera is drawn as
  // an overlay.
  RenderMode EffectiveRenderMode();
  // The camera its screen points are seen through: null for overlays.
  Camera* GetEventCamera();
  float GetScaleFactor() const { return scaleFactor_; }
  void SetScaleFactor(float f) { scaleFactor_ = f > 0 ? f : 1; }
  RectTransform* GetRectTransform() const;

  // Places a root canvas over the screen (or its camera's view), sized by
  // its scale factor; world canvases stay where they are.
  void FitToScreen();
  // The canvas among obj's ancestors (itself included); null when none.
  static Canvas* Of(const SceneObject* obj);
  // Enabled canvases, in the order they were enabled.
  static const std::vector<Canvas*>& All();

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("renderMode", renderMode);
    v("worldCamera", worldCamera);
    v("planeDistance", planeDistance);
    v("sortingLayerName", sortingLayerName);
    v("sortingOrder", sortingOrder);
    v("overrideSorting", overrideSorting);
  }

 protected:
  void Awake() override;
  void OnEnable() override;
  // Lays the interface out once everything under it is awake, so it is in
  // place even where no drawing pass runs (headless runs take input too).
  void Start() override;
  void OnDisable() override;

 private:
  float scaleFactor_ = 1;
};

}  // namespace Varnok::Engine
