#pragma once
// Camera: a view of the scene for the renderer. The battle uses one tilted
// orthographic camera; the main camera is the first enabled camera on an
// active object tagged "MainCamera".
#include <cstdint>

#include "engine/core/math.h"
#include "engine/scene/behaviour.h"

namespace Varnok::Engine {

class Camera final : public Behaviour {
  VARNOK_OBJECT(Camera, Behaviour)
 public:
  static constexpr const char* kMainCameraTag = "MainCamera";

  bool orthographic = true;
  float orthographicSize = 5.0f;  // half the view's height in world units
  float fieldOfView = 60.0f;      // degrees, when not orthographic
  float aspect = 16.0f / 9.0f;    // width / height
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  int32_t cullingMask = -1;

  // Null when no enabled camera is tagged "MainCamera".
  static Camera* Main();

  // The view direction: the object's forward axis in world space.
  Vector3 GetForward() const;
  // The tilt: the x Euler angle of the object's world rotation, in (-180, 180].
  float GetPitch() const;
  // Keeps the turn about the up axis and the roll.
  void SetPitch(float degrees);

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("orthographic", orthographic);
    v("orthographicSize", orthographicSize);
    v("fieldOfView", fieldOfView);
    v("aspect", aspect);
    v("nearClipPlane", nearClipPlane);
    v("farClipPlane", farClipPlane);
    v("cullingMask", cullingMask);
  }

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace Varnok::Engine
