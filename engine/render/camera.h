#pragma once
// Camera: a view of the scene for the renderer. The battle uses one tilted
// orthographic camera; the main camera is the first enabled camera on an
// active object tagged "MainCamera". Projections use the screen's size in
// pixels (Screen); CameraView holds the arithmetic.
#include <cstdint>
#include <vector>

#include "engine/core/enum_names.h"
#include "engine/core/math.h"
#include "engine/core/ray.h"
#include "engine/render/camera_view.h"
#include "engine/scene/behaviour.h"

namespace Varnok::Engine {

enum class CameraClearFlags { SolidColor, Nothing };
VARNOK_ENUM(CameraClearFlags, SolidColor, Nothing)

class Camera final : public Behaviour {
  VARNOK_OBJECT(Camera, Behaviour)
 public:
  static constexpr const char* kMainCameraTag = "MainCamera";

  bool orthographic = true;
  float orthographicSize = 5.0f;  // half the view's height in world units
  float fieldOfView = 60.0f;      // degrees, when not orthographic
  float aspect = 0;               // width / height; 0 or less: the screen's
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  int32_t cullingMask = -1;       // object layers drawn (bit per layer)
  Color backgroundColor{0.19f, 0.23f, 0.2f, 1.0f};
  CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
  float depth = 0;                // cameras draw in ascending depth

  // Null when no enabled camera is tagged "MainCamera".
  static Camera* Main();
  // Enabled cameras on active objects, in ascending depth (ties: the order
  // they were enabled in).
  static void GetAllCameras(std::vector<Camera*>& out);

  // Projection over the whole window (Screen): screen points are pixels with
  // the origin at the bottom left, viewport points run from (0, 0) there to
  // (1, 1) at the top right; z is the distance in front of the camera along
  // its view direction. A window without area counts as 1 x 1 pixel, so
  // nothing divides by zero.
  // `aspect` when it is positive, else width over height of the window (1
  // for a window without area).
  float GetAspect() const;
  int GetPixelWidth() const;
  int GetPixelHeight() const;
  // The projection as it is now, over the window; renderers take one per
  // frame and project every vertex with it.
  CameraView GetView() const;

  Vector3 WorldToScreenPoint(Vector3 world) const { return GetView().WorldToScreen(world); }
  Vector3 ScreenToWorldPoint(Vector3 screen) const { return GetView().ScreenToWorld(screen); }
  Vector3 WorldToViewportPoint(Vector3 world) const { return GetView().WorldToViewport(world); }
  Vector3 ViewportToWorldPoint(Vector3 viewport) const { return GetView().ViewportToWorld(viewport); }
  Vector2 ScreenToViewportPoint(Vector2 screen) const;
  Vector2 ViewportToScreenPoint(Vector2 viewport) const;
  // The ray from the near plane through the point, along the line of sight.
  Ray ScreenPointToRay(Vector2 screen) const { return GetView().ScreenPointToRay(screen); }
  Ray ViewportPointToRay(Vector2 viewport) const { return GetView().ViewportPointToRay(viewport); }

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
    v("backgroundColor", backgroundColor);
    v("clearFlags", clearFlags);
    v("depth", depth);
  }

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace Varnok::Engine
