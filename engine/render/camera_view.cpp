/*
 * Converts points between world, viewport and screen coordinates from a snapshot of a camera. Of
 * copies the camera's values, so later changes to the camera do not show until it is called again.
 * Screen conversions go through the viewport ones, and rays are built from ViewportToWorld, so the
 * projection itself lives in WorldToViewport and its inverse.
 */
#include "engine/render/camera_view.h"

#include <algorithm>
#include <cmath>

#include "engine/render/camera.h"
#include "engine/scene/scene_object.h"

namespace Varnok::Engine {

namespace {
float AtLeastOnePixel(float v) { return v >= 1.0f ? v : 1.0f; }
// Points in the eye plane of a perspective view have no projection; they are
// taken as a hair in front of it.
constexpr float kSmallestDepth = 1e-6f;
}  // namespace

CameraView CameraView::Of(const Camera& camera, float pixelWidth, float pixelHeight) {
  CameraView v;
  const Transform& t = camera.GetTransform();
  Quaternion r = t.GetRotation();
  v.position = t.GetPosition();
  v.right = r * Vector3::Right();
  v.up = r * Vector3::Up();
  v.forward = r * Vector3::Forward();
  v.orthographic = camera.orthographic;
  v.halfHeight = camera.orthographicSize;
  // The clamp keeps the half angle below 90 degrees, where the tangent has no finite value. A
  // field of view of 60 gives tan(30 degrees), about 0.577.
  v.tanHalfFov = std::tan(FloatMath::Clamp(camera.fieldOfView, 1e-3f, 179.0f) * 0.5f * FloatMath::Deg2Rad);
  v.pixelWidth = pixelWidth;
  v.pixelHeight = pixelHeight;
  v.aspect = camera.GetAspect();
  v.nearClip = camera.nearClipPlane;
  v.farClip = camera.farClipPlane;
  return v;
}

Vector3 CameraView::WorldToViewport(Vector3 world) const {
  Vector3 d = world - position;
  float z = Vector3::Dot(d, forward);
  float x = Vector3::Dot(d, right), y = Vector3::Dot(d, up);
  float halfH = halfHeight;
  if (!orthographic) {
    // A point behind the eye keeps its negative depth, so its x and y come out mirrored; callers
    // tell by the sign of the returned z.
    float depth = std::fabs(z) < kSmallestDepth ? kSmallestDepth : z;
    halfH = depth * tanHalfFov;
  }
  if (halfH == 0.0f) halfH = kSmallestDepth;
  // With an orthographic halfHeight of 5, a point 2.5 units above the centre gives 0.5 + 2.5 / 10
  // = 0.75.
  return {0.5f + x / (2.0f * halfH * aspect), 0.5f + y / (2.0f * halfH), z};
}

Vector3 CameraView::ViewportToWorld(Vector3 v) const {
  float halfH = orthographic ? halfHeight : v.z * tanHalfFov;
  return position + right * ((v.x - 0.5f) * 2.0f * halfH * aspect) + up * ((v.y - 0.5f) * 2.0f * halfH) +
         forward * v.z;
}

Vector3 CameraView::ScreenToViewport(Vector3 s) const {
  return {s.x / AtLeastOnePixel(pixelWidth), s.y / AtLeastOnePixel(pixelHeight), s.z};
}

Vector3 CameraView::ViewportToScreen(Vector3 v) const { return {v.x * pixelWidth, v.y * pixelHeight, v.z}; }

Vector3 CameraView::WorldToScreen(Vector3 world) const { return ViewportToScreen(WorldToViewport(world)); }

Vector3 CameraView::ScreenToWorld(Vector3 screen) const { return ViewportToWorld(ScreenToViewport(screen)); }

Ray CameraView::ViewportPointToRay(Vector2 v) const {
  Vector3 origin = ViewportToWorld({v.x, v.y, nearClip});
  if (orthographic) return Ray{origin, forward.Normalized()};
  Vector3 dir = origin - position;
  // With a near plane at 0 the origin is the eye itself and gives no direction, so forward stands
  // in.
  return Ray{origin, dir.SqrMagnitude() > 0 ? dir.Normalized() : forward.Normalized()};
}

Ray CameraView::ScreenPointToRay(Vector2 s) const {
  Vector3 v = ScreenToViewport({s.x, s.y, 0});
  return ViewportPointToRay({v.x, v.y});
}

}  // namespace Varnok::Engine
