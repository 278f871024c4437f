/*
 * Turns collider fields and transforms into world shapes and keeps the physics world informed of
 * changes. Enabling a collider registers it and disabling removes it; in between, the setters
 * write a field and call Refresh(), which has the world compute the shape again. KinematicBody
 * only writes to its transform, whose move notice brings the colliders along, and the Physics
 * queries here forward to the one PhysicsWorld.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/type_impl.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/kinematic_body.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/shape_tests.h"
#include "engine/physics/sphere_collider.h"
#include "engine/scene/scene_object.h"

namespace Varnok::Engine {

VARNOK_DEFINE_ABSTRACT_TYPE(Collider)
VARNOK_DEFINE_TYPE(SphereCollider)
VARNOK_DEFINE_TYPE(BoxCollider)
VARNOK_DEFINE_TYPE(KinematicBody)

Collider::~Collider() {
  // Freed without a disable (an object torn down outside the loop).
  if (slot_ >= 0) PhysicsWorld::Get().Unregister(*this, false);
}

Vector3 Collider::WorldCenter() const { return GetTransform().TransformPoint(center); }

void Collider::SetCenter(Vector3 c) {
  center = c;
  Refresh();
}

// The world compares this flag with its own copy during the refresh and registers the collider
// anew when they differ, which ends the pairs it had as a trigger.
void Collider::SetIsTrigger(bool trigger) {
  isTrigger = trigger;
  Refresh();
}

// Without a slot there is nothing to update: the fields are read when the collider is registered.
void Collider::Refresh() {
  if (slot_ >= 0) PhysicsWorld::Get().Update(*this);
}

bool Collider::OverlapsSphere(Vector3 centre, float radius) const {
  return ShapeTests::SphereOverlaps(ComputeWorldShape(), centre, radius);
}

void Collider::OnEnable() { PhysicsWorld::Get().Register(*this); }
void Collider::OnDisable() { PhysicsWorld::Get().Unregister(*this); }

void SphereCollider::SetRadius(float r) {
  radius = r;
  Refresh();
}

// A sphere stays a sphere under uneven scale by taking the largest axis: radius 0.5 with scale (1,
// -3, 2) gives 1.5. A negative radius counts as 0.
WorldShape SphereCollider::ComputeWorldShape() const {
  Vector3 s = GetTransform().GetLossyScale();
  float scale = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
  WorldShape shape;
  shape.kind = WorldShape::Kind::Sphere;
  shape.center = WorldCenter();
  shape.radius = std::max(radius, 0.0f) * scale;
  return shape;
}

void BoxCollider::SetSize(Vector3 s) {
  size = s;
  Refresh();
}

// Half extents are never negative, even with a mirrored scale: size (2, 1, 1) with scale (-3, 1,
// 1) gives (3, 0.5, 0.5).
WorldShape BoxCollider::ComputeWorldShape() const {
  Vector3 s = GetTransform().GetLossyScale();
  WorldShape shape;
  shape.kind = WorldShape::Kind::Box;
  shape.center = WorldCenter();
  shape.rotation = GetTransform().GetRotation();
  shape.halfExtents = {std::fabs(size.x * s.x) * 0.5f, std::fabs(size.y * s.y) * 0.5f, std::fabs(size.z * s.z) * 0.5f};
  return shape;
}

Vector3 KinematicBody::GetPosition() const { return GetTransform().GetPosition(); }
void KinematicBody::SetPosition(Vector3 position) { GetTransform().SetPosition(position); }
Quaternion KinematicBody::GetRotation() const { return GetTransform().GetRotation(); }
void KinematicBody::SetRotation(Quaternion rotation) { GetTransform().SetRotation(rotation); }

int Physics::OverlapSphere(Vector3 centre, float radius, int32_t layerMask, std::span<Collider*> buffer) {
  return PhysicsWorld::Get().OverlapSphere(centre, radius, layerMask, buffer);
}

int Physics::ColliderCount() { return PhysicsWorld::Get().Count(); }

}  // namespace Varnok::Engine
