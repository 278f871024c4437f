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
  list.erase(std::remove_if(list.begin(), list.end(),
                            [this](const Ref<Camera>& r) { return r.Get() == nullptr || r.Get() == this; }),
             list.end());
}

Camera* Camera::Main() {
  for (const Ref<Camera>& r : Enabled())
    if (Camera* c = r.Get(); c && c->IsActiveAndEnabled() && c->GetSceneObject()->CompareTag(kMainCameraTag)) return c;
  return nullptr;
}

Vector3 Camera::GetForward() const { return GetTransform().Forward(); }

float Camera::GetPitch() const {
  float x = GetTransform().GetEulerAngles().x;
  return x > 180.0f ? x - 360.0f : x;
}

void Camera::SetPitch(float degrees) {
  Vector3 e = GetTransform().GetEulerAngles();
  GetTransform().SetEulerAngles({degrees, e.y, e.z});
}

namespace {
float PixelWidth() { return static_cast<float>(Screen::Width() > 0 ? Screen::Width() : 1); }
float PixelHeight() { return static_cast<float>(Screen::Height() > 0 ? Screen::Height() : 1); }
}  // namespace

float Camera::GetAspect() const {
  if (Screen::Width() > 0 && Screen::Height() > 0)
    return static_cast<float>(Screen::Width()) / static_cast<float>(Screen::Height());
  return aspect > 0.0f ? aspect : 1.0f;
}

Vector2 Camera::ScreenToViewportPoint(Vector2 screen) const { return {screen.x / PixelWidth(), screen.y / PixelHeight()}; }
Vector2 Camera::ViewportToScreenPoint(Vector2 viewport) const {
  return {viewport.x * PixelWidth(), viewport.y * PixelHeight()};
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  const Transform& t = GetTransform();
  const Quaternion r = t.GetRotation();
  const Vector3 d = world - t.GetPosition();
  const float vx = Vector3::Dot(d, r * Vector3::Right());
  const float vy = Vector3::Dot(d, r * Vector3::Up());
  const float vz = Vector3::Dot(d, r * Vector3::Forward());
  float halfH = orthographicSize;
  if (!orthographic) {
    // Points on or behind the camera plane have no image: keep them finite.
    float depth = vz > 1e-6f ? vz : 1e-6f;
    halfH = depth * std::tan(fieldOfView * 0.5f * FloatMath::Deg2Rad);
  }
  const float halfW = halfH * GetAspect();
  const float nx = halfW != 0.0f ? vx / halfW : 0.0f;
  const float ny = halfH != 0.0f ? vy / halfH : 0.0f;
  return {(nx + 1.0f) * 0.5f, (ny + 1.0f) * 0.5f, vz};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  Vector3 v = WorldToViewportPoint(world);
  return {v.x * PixelWidth(), v.y * PixelHeight(), v.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
  const Transform& t = GetTransform();
  const Quaternion r = t.GetRotation();
  const float nx = viewport.x * 2.0f - 1.0f, ny = viewport.y * 2.0f - 1.0f;
  const float halfH = orthographic ? orthographicSize : viewport.z * std::tan(fieldOfView * 0.5f * FloatMath::Deg2Rad);
  const float halfW = halfH * GetAspect();
  return t.GetPosition() + r * Vector3::Right() * (nx * halfW) + r * Vector3::Up() * (ny * halfH) +
         r * Vector3::Forward() * viewport.z;
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  return ViewportToWorldPoint({screen.x / PixelWidth(), screen.y / PixelHeight(), screen.z});
}

Ray Camera::ViewportPointToRay(Vector2 viewport) const {
  const Vector3 nearPoint = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane});
  if (orthographic) return {nearPoint, GetForward().Normalized()};
  return {nearPoint, (nearPoint - GetTransform().GetPosition()).Normalized()};
}

Ray Camera::ScreenPointToRay(Vector2 screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

}  // namespace Varnok::Engine
