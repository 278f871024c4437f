#pragma once
// Camera: a view of the scene for the renderer. The battle uses one tilted
// orthographic camera; the main camera is the first enabled camera on an
// active object tagged "MainCamera".
#include <cstdint>

#include "engine/core/math.h"
#include "engine/core/ray.h"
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

  // Projection over the whole window (Screen): screen points are pixels with
  // the origin at the bottom left, viewport points run from (0, 0) there to
  // (1, 1) at the top right; z is the distance in front of the camera along
  // its view direction. A window without area counts as 1 x 1 pixel, so
  // nothing divides by zero.
  // Width over height of the window, or `aspect` when it has no area.
  float GetAspect() const;
  Vector3 WorldToScreenPoint(Vector3 world) const;
  Vector3 WorldToViewportPoint(Vector3 world) const;
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;
  Vector2 ScreenToViewportPoint(Vector2 screen) const;
  Vector2 ViewportToScreenPoint(Vector2 viewport) const;
  // The ray from the near plane through the point, along the line of sight.
  Ray ScreenPointToRay(Vector2 screen) const;
  Ray ViewportPointToRay(Vector2 viewport) const;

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
