// Ray queries of the physics world: every indexed collider is tested against
// the ray (pointer picking asks a few times a frame at most).
#include <algorithm>
#include <cmath>

#include "engine/physics/physics_world.h"
#include "engine/scene/scene_object.h"

namespace Varnok::Engine {

namespace {

// Distance along the ray to the shape, or a negative value for a miss.
float RaySphere(const Ray& ray, Vector3 centre, float radius) {
  Vector3 m = ray.origin - centre;
  float b = Vector3::Dot(m, ray.direction);
  float c = m.SqrMagnitude() - radius * radius;
  if (c <= 0.0f) return 0.0f;  // starts inside
  if (b > 0.0f) return -1.0f;  // outside and pointing away
  float disc = b * b - c;
  if (disc < 0.0f) return -1.0f;
  return -b - std::sqrt(disc);
}

float RayBox(const Ray& ray, const WorldShape& box) {
  // In the box's own frame the test is the slab test of an axis-aligned box.
  Quaternion inv = box.rotation.Inverse();
  Vector3 o = inv * (ray.origin - box.center);
  Vector3 d = inv * ray.direction;
  float tmin = 0.0f, tmax = FloatMath::Infinity;
  const float oa[3] = {o.x, o.y, o.z}, da[3] = {d.x, d.y, d.z};
  const float ha[3] = {box.halfExtents.x, box.halfExtents.y, box.halfExtents.z};
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(da[i]) < 1e-12f) {
      if (oa[i] < -ha[i] || oa[i] > ha[i]) return -1.0f;
      continue;
    }
    float t1 = (-ha[i] - oa[i]) / da[i], t2 = (ha[i] - oa[i]) / da[i];
    if (t1 > t2) std::swap(t1, t2);
    tmin = std::max(tmin, t1);
    tmax = std::min(tmax, t2);
    if (tmin > tmax) return -1.0f;
  }
  return tmin;
}

bool LayerIn(const SceneObject* o, int32_t mask) {
  return (static_cast<uint32_t>(mask) >> static_cast<uint32_t>(o->GetLayer())) & 1u;
}

}  // namespace

int PhysicsWorld::Raycast(const Ray& ray, float maxDistance, int32_t layerMask, std::span<RaycastHit> buffer) {
  if (buffer.empty() || live_ == 0 || !(maxDistance >= 0.0f)) return 0;
  size_t n = 0;
  auto before = [](const RaycastHit& a, float distance, int32_t id) {
    return a.distance < distance || (a.distance == distance && a.collider->GetInstanceID() < id);
  };
  for (const Entry& e : entries_) {
    if (!e.collider || !LayerIn(e.object, layerMask) || !e.object->IsActiveInHierarchy()) continue;
    float t = e.shape.kind == WorldShape::Kind::Sphere ? RaySphere(ray, e.shape.center, e.shape.radius)
                                                       : RayBox(ray, e.shape);
    if (t < 0.0f || t > maxDistance) continue;
    // Insertion into the sorted buffer; when it is full the farthest goes.
    if (n == buffer.size() && !before(RaycastHit{e.collider, t, {}}, buffer[n - 1].distance,
                                      buffer[n - 1].collider->GetInstanceID()))
      continue;
    size_t at = n < buffer.size() ? n++ : n - 1;
    while (at > 0 && !before(buffer[at - 1], t, e.id)) {
      buffer[at] = buffer[at - 1];
      --at;
    }
    buffer[at] = RaycastHit{e.collider, t, ray.GetPoint(t)};
  }
  return static_cast<int>(n);
}

int Physics::RaycastAll(const Ray& ray, float maxDistance, int32_t layerMask, std::span<RaycastHit> buffer) {
  return PhysicsWorld::Get().Raycast(ray, maxDistance, layerMask, buffer);
}

}  // namespace Varnok::Engine
