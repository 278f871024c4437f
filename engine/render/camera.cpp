#include "engine/render/camera.h"

#include <algorithm>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/type_impl.h"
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

}  // namespace Varnok::Engine
