/*
 * Keeps a process-wide list of enabled cameras and answers view questions from it and the current
 * screen size. OnEnable and OnDisable maintain the list, which Main and GetAllCameras read; point
 * conversions build a fresh CameraView per call, so a resize or a moved camera shows at once.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/type_impl.h"
#include "engine/render/screen.h"
#include "engine/scene/scene_object.h"

namespace Varnok::Engine {

VARNOK_DEFINE_TYPE_NAMED(Camera, "Varnok.Engine.Camera")

namespace {
// Enabled cameras in the order they were enabled.
std::vector<Ref<Camera>>& Enabled() {
  static std::vector<Ref<Camera>> cameras;
  return cameras;
}
}  // namespace

void Camera::OnEnable() { Enabled().emplace_back(this); }

void Camera::OnDisable() {
  auto& list = Enabled();
  // Also sweeps out entries whose camera has been destroyed, since their references now read null.
  list.erase(std::remove_if(list.begin(), list.end(),
                            [this](const Ref<Camera>& r) { return r.Get() == nullptr || r.Get() == this; }),
             list.end());
}

Camera* Camera::Main() {
  // Depth plays no part: among several tagged cameras the one enabled earliest wins.
  for (const Ref<Camera>& r : Enabled())
    if (Camera* c = r.Get(); c && c->IsActiveAndEnabled() && c->GetSceneObject()->CompareTag(kMainCameraTag)) return c;
  return nullptr;
}

void Camera::GetAllCameras(std::vector<Camera*>& out) {
  out.clear();
  for (const Ref<Camera>& r : Enabled())
    if (Camera* c = r.Get(); c && c->IsActiveAndEnabled()) out.push_back(c);
  // Insertion sort: stable, in place, and there are only a few cameras.
  for (size_t i = 1; i < out.size(); ++i)
    for (size_t j = i; j > 0 && out[j]->depth < out[j - 1]->depth; --j) std::swap(out[j], out[j - 1]);
}

float Camera::GetAspect() const {
  if (aspect > 0) return aspect;
  int w = Screen::Width(), h = Screen::Height();
  // Converted before dividing, as integer division would turn 1920 x 1080 into 1.
  return w > 0 && h > 0 ? static_cast<float>(w) / static_cast<float>(h) : 1.0f;
}

int Camera::GetPixelWidth() const { return Screen::Width(); }
int Camera::GetPixelHeight() const { return Screen::Height(); }

Vector2 Camera::ScreenToViewportPoint(Vector2 screen) const {
  // The z of 0 is a filler and is dropped from the result.
  Vector3 v = GetView().ScreenToViewport({screen.x, screen.y, 0});
  return {v.x, v.y};
}

Vector2 Camera::ViewportToScreenPoint(Vector2 viewport) const {
  Vector3 s = GetView().ViewportToScreen({viewport.x, viewport.y, 0});
  return {s.x, s.y};
}

CameraView Camera::GetView() const {
  return CameraView::Of(*this, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
}

Vector3 Camera::GetForward() const { return GetTransform().Forward(); }

float Camera::GetPitch() const {
  float x = GetTransform().GetEulerAngles().x;
  // Shifts the upper half turn below zero: 350 becomes -10, while 180 stays.
  return x > 180.0f ? x - 360.0f : x;
}

void Camera::SetPitch(float degrees) {
  Vector3 e = GetTransform().GetEulerAngles();
  GetTransform().SetEulerAngles({degrees, e.y, e.z});
}

}  // namespace Varnok::Engine
