#pragma once
// Screen points and interface rectangles: through the canvas's event
// camera for camera and world canvases, directly for overlays (whose world
// units are window pixels).
#include "engine/core/math.h"

namespace Varnok::Engine {

class Camera;
class RectTransform;

class RectTransformUtility {
 public:
  // The point of the rectangle's plane under the screen point, in the
  // rectangle's own space; false when the plane cannot be reached.
  static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screen, const Camera* camera,
                                                 Vector2& local);
  static bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screen, const Camera* camera);
  // A world point on screen: projected by the camera, or taken as it is without one.
  static Vector2 WorldToScreenPoint(const Camera* camera, Vector3 world);
};

}  // namespace Varnok::Engine
