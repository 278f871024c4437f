#pragma once
// CameraView: a camera's projection taken at one moment, as plain numbers.
// World, viewport and screen coordinates convert here and nowhere else:
//   viewport: (0, 0) bottom-left to (1, 1) top-right of the view; z is the
//             distance in front of the camera along its forward axis;
//   screen:   pixels of a view `pixelWidth` x `pixelHeight`, origin
//             bottom-left, y up; z as for the viewport.
// Orthographic views show 2 x halfHeight world units from bottom to top;
// perspective views a vertical field of view. A view of zero pixels maps as
// if it were one pixel, so nothing divides by zero.
#include "engine/core/math.h"
#include "engine/core/ray.h"

namespace Varnok::Engine {

class Camera;

struct CameraView {
  Vector3 position;
  Vector3 right{1, 0, 0}, up{0, 1, 0}, forward{0, 0, 1};
  bool orthographic = true;
  float halfHeight = 5;       // orthographic: half the view's height in world units
  float tanHalfFov = 0.577f;  // perspective: tan(field of view / 2)
  float aspect = 16.0f / 9.0f;
  float nearClip = 0.3f, farClip = 1000;
  float pixelWidth = 1280, pixelHeight = 720;

  // The camera as it is now, for a view of the given size in pixels.
  static CameraView Of(const Camera& camera, float pixelWidth, float pixelHeight);

  Vector3 WorldToViewport(Vector3 world) const;
  Vector3 ViewportToWorld(Vector3 viewport) const;
  Vector3 WorldToScreen(Vector3 world) const;
  Vector3 ScreenToWorld(Vector3 screen) const;
  Vector3 ScreenToViewport(Vector3 screen) const;
  Vector3 ViewportToScreen(Vector3 viewport) const;
  // From the near plane through the point: along the forward axis when
  // orthographic, away from the eye otherwise.
  Ray ViewportPointToRay(Vector2 viewport) const;
  Ray ScreenPointToRay(Vector2 screen) const;
  // Distance in front of the camera along its forward axis.
  float Depth(Vector3 world) const { return Vector3::Dot(world - position, forward); }
};

}  // namespace Varnok::Engine
