/*
 * Tracks enabled canvases and places root canvases over the screen or in a camera's view. Nested
 * canvases take their render mode and event camera from the outermost enabled canvas above them,
 * and FitToScreen leaves them alone. Enabling fits the canvas, and Start fits it again before
 * rebuilding the layout, so the layout works from the final size.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/type_impl.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"

namespace Varnok::Engine {

VARNOK_DEFINE_TYPE(Canvas)

namespace {
std::vector<Canvas*>& List() {
  static std::vector<Canvas*> list;
  return list;
}
}  // namespace

const std::vector<Canvas*>& Canvas::All() { return List(); }

void Canvas::Awake() {
  // Every canvas has its rectangle.
  if (!GetRectTransform()) GetSceneObject()->AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
  List().push_back(this);
  FitToScreen();
}

void Canvas::Start() {
  if (!IsRootCanvas()) return;
  FitToScreen();
  if (RectTransform* rt = GetRectTransform()) LayoutRebuilder::ForceRebuildLayoutImmediate(*rt);
}

void Canvas::OnDisable() {
  auto& l = List();
  l.erase(std::remove(l.begin(), l.end(), this), l.end());
}

RectTransform* Canvas::GetRectTransform() const { return GetComponent<RectTransform>(); }

// Disabled or inactive canvases above do not count, so the answer can change as ancestors are
// switched on and off.
bool Canvas::IsRootCanvas() const {
  for (const SceneObject* o = GetSceneObject()->Parent(); o; o = o->Parent())
    if (const Canvas* c = o->GetComponent<Canvas>(); c && c->IsActiveAndEnabled()) return false;
  return true;
}

// Walks to the top without stopping at the first match, so the outermost enabled canvas wins; Of
// stops at the nearest.
Canvas* Canvas::GetRootCanvas() {
  Canvas* root = this;
  for (const SceneObject* o = GetSceneObject()->Parent(); o; o = o->Parent())
    if (Canvas* c = o->GetComponent<Canvas>(); c && c->IsActiveAndEnabled()) root = c;
  return root;
}

Canvas* Canvas::Of(const SceneObject* obj) {
  for (const SceneObject* o = obj; o; o = o->Parent())
    if (Canvas* c = o->GetComponent<Canvas>(); c && c->IsActiveAndEnabled()) return c;
  return nullptr;
}

RenderMode Canvas::EffectiveRenderMode() {
  Canvas* root = GetRootCanvas();
  if (root->renderMode == RenderMode::ScreenSpaceCamera && !root->worldCamera) return RenderMode::ScreenSpaceOverlay;
  return root->renderMode;
}

Camera* Canvas::GetEventCamera() {
  Canvas* root = GetRootCanvas();
  if (EffectiveRenderMode() == RenderMode::ScreenSpaceOverlay) return nullptr;
  // A world canvas without a camera of its own falls back to the main camera.
  if (Camera* c = root->worldCamera.Get()) return c;
  return Camera::Main();
}

void Canvas::FitToScreen() {
  if (!IsRootCanvas()) return;
  RectTransform* rt = GetRectTransform();
  if (!rt) return;
  const RenderMode mode = EffectiveRenderMode();
  if (mode == RenderMode::WorldSpace) return;
  // At least one pixel, so a screen reporting zero size cannot cause a division by zero below.
  const float w = static_cast<float>(std::max(1, Screen::Width()));
  const float h = static_cast<float>(std::max(1, Screen::Height()));
  const float s = scaleFactor_;
  Transform& t = GetTransform();
  rt->anchorMin = rt->anchorMax = {0, 0};
  rt->pivot = {0.5f, 0.5f};
  rt->anchoredPosition = {0, 0};
  // Size in canvas units: a 1920 pixel width at scale 1.5 gives 1280 units, which the local scale
  // turns back into 1920.
  rt->sizeDelta = {w / s, h / s};
  if (mode == RenderMode::ScreenSpaceOverlay) {
    // The pivot is the middle of the rectangle, so it goes to the middle of the screen.
    t.SetPosition({w * 0.5f, h * 0.5f, 0});
    t.SetRotation(Quaternion::Identity());
    t.SetLocalScale({s, s, 1});
    return;
  }
  // Screen-camera: the plane `planeDistance` ahead, filling the view.
  const Camera* cam = worldCamera.Get();
  const Transform& ct = cam->GetTransform();
  // Height of the view at the plane: a 60 degree field of view at distance 100 shows about 115.5
  // world units.
  const float visibleHeight = cam->orthographic
                                  ? 2.0f * cam->orthographicSize
                                  : 2.0f * planeDistance * std::tan(cam->fieldOfView * 0.5f * FloatMath::Deg2Rad);
  // The rectangle is h / s units tall, so this scale makes it exactly visibleHeight: 115.5 over
  // 1080 pixels at scale 1 is about 0.107.
  const float unit = visibleHeight / h * s;  // world units per canvas unit
  t.SetPosition(ct.GetPosition() + ct.Forward() * planeDistance);
  t.SetRotation(ct.GetRotation());
  t.SetLocalScale({unit, unit, unit});
}

}  // namespace Varnok::Engine
