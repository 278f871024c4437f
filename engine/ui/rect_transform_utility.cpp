/*
 * Maps screen points onto the plane of an interface rectangle, and world points to the screen.
 * With a camera the screen point becomes a ray that is cast at the plane; without one, screen x
 * and y are used directly as world x and y. The containment test builds on that mapping, so a
 * plane that cannot be reached counts as a miss.
 */
#include "engine/ui/rect_transform_utility.h"

#include "engine/core/ray.h"
#include "engine/render/camera.h"
#include "engine/scene/transform.h"
#include "engine/ui/rect_transform.h"

namespace Varnok::Engine {

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screen,
                                                              const Camera* camera, Vector2& local) {
  const Transform& t = rect.GetTransform();
  if (!camera) {
    Vector3 p = t.InverseTransformPoint({screen.x, screen.y, 0});
    local = {p.x, p.y};
    return true;
  }
  Ray ray = camera->ScreenPointToRay(screen);
  Plane plane(t.GetRotation() * Vector3::Forward(), t.GetPosition());
  float enter = 0;
  // After a failed cast only a negative enter is used; zero and NaN both give false.
  if (!plane.Raycast(ray, enter)) {
    // A plane behind the ray's origin may still be in front of an eye that
    // sits behind the near plane: take the negative distance too.
    if (!(enter < 0)) return false;
  }
  Vector3 p = t.InverseTransformPoint(ray.GetPoint(enter));
  local = {p.x, p.y};
  return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screen, const Camera* camera) {
  Vector2 local;
  if (!ScreenPointToLocalPointInRectangle(rect, screen, camera, local)) return false;
  Rect r = rect.GetRect();
  return local.x >= r.XMin() && local.x <= r.XMax() && local.y >= r.YMin() && local.y <= r.YMax();
}

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* camera, Vector3 world) {
  if (!camera) return {world.x, world.y};
  Vector3 s = camera->WorldToScreenPoint(world);
  return {s.x, s.y};
}

}  // namespace Varnok::Engine
