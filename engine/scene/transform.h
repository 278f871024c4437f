#pragma once
// Transform: placement in the hierarchy. Local position, rotation and scale
// relative to the parent; world values are derived on request.
#include <string_view>
#include <vector>

#include "engine/core/block_pool.h"
#include "engine/core/math.h"
#include "engine/core/tracked.h"
#include "engine/scene/component.h"

namespace Varnok::Engine {

class StateHasher;

class Transform final : public Component {
  VARNOK_OBJECT(Transform, Component)
 public:
  Transform* GetParent() const { return parent_; }
  // worldPositionStays keeps the world placement; otherwise local values are kept.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int GetChildCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const PooledVector<Transform*>& Children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
  Transform* GetRoot();
  bool IsChildOf(const Transform* other) const;
  // A descendant by a path of child names ("Body/Head"); inactive ones count.
  Transform* Find(std::string_view path) const;
  // "Root/Body/Head".
  std::string GetPath() const;

  Vector3 GetLocalPosition() const { return localPosition_; }
  // The placement for the world hash of the behaviour that owns it: the own
  // position and the parent (the world position follows from those).
  void HashPlacement(StateHasher& h) const;
  void SetLocalPosition(Vector3 p);
  Quaternion GetLocalRotation() const { return localRotation_; }
  void SetLocalRotation(Quaternion q);
  Vector3 GetLocalScale() const { return localScale_; }
  void SetLocalScale(Vector3 s);
  Vector3 GetLocalEulerAngles() const { return localRotation_.EulerAngles(); }
  void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }

  Vector3 GetPosition() const;
  void SetPosition(Vector3 p);
  Quaternion GetRotation() const;
  void SetRotation(Quaternion q);
  Vector3 GetEulerAngles() const { return GetRotation().EulerAngles(); }
  void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
  Vector3 GetLossyScale() const;

  Vector3 Forward() const { return GetRotation() * Vector3::Forward(); }
  Vector3 Right() const { return GetRotation() * Vector3::Right(); }
  Vector3 Up() const { return GetRotation() * Vector3::Up(); }

  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;
  Vector3 TransformDirection(Vector3 local) const { return GetRotation() * local; }
  Vector3 InverseTransformDirection(Vector3 world) const { return GetRotation().Inverse() * world; }
  void Translate(Vector3 worldDelta) { SetPosition(GetPosition() + worldDelta); }
  void Rotate(Vector3 eulerDeg) { SetLocalRotation(localRotation_ * Quaternion::Euler(eulerDeg)); }
  void LookAt(Vector3 worldTarget, Vector3 up = Vector3::Up());

  // Move watching: a watched transform reports every change of its world
  // placement (its own or an ancestor's) to the move handler. Physics uses it
  // to keep colliders where their objects are.
  using MoveHandler = void (*)(Transform*);
  static void SetMoveHandler(MoveHandler handler) { moveHandler_ = handler; }
  void SetMoveWatch(bool watch);
  bool IsMoveWatched() const { return watched_; }
  // A value the watcher keeps with the transform, so a move reaches what it
  // watches without a search (physics: its first collider's slot); -1 when unset.
  int32_t MoveWatchKey() const { return moveWatchKey_; }
  void SetMoveWatchKey(int32_t key) { moveWatchKey_ = key; }

 private:
  friend class SceneObject;
  friend class SceneObjectFactory;
  friend class Engine;
  void Moved();
  void AdjustWatchCount(int delta);
  void DetachFromParent();
  // A local value or the parent changed: cached world values of this
  // transform and everything below it are out of date. shape: rotation,
  // scale or parent, which the world scale also depends on.
  void Touch(bool shape);
  bool PoseUnchangedSince(uint64_t at) const {
    for (const Transform* t = this; t; t = t->parent_)
      if (t->poseStamp_ > at) return false;
    return true;
  }
  bool ShapeUnchangedSince(uint64_t at) const {
    for (const Transform* t = this; t; t = t->parent_)
      if (t->shapeStamp_ > at) return false;
    return true;
  }

  void LinkParent(Transform* parent) {
    parent_ = parent;
    parentId_ = parent ? parent->GetInstanceID() : 0;
  }

  Tracked<Vector3> localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_ = Vector3::One();
  Transform* parent_ = nullptr;  // set through LinkParent
  Tracked<int32_t> parentId_ = 0;
  PooledVector<Transform*> children_;
  int watchedInSubtree_ = 0;  // watched transforms here and below
  int32_t moveWatchKey_ = -1;
  bool watched_ = false;
  static inline MoveHandler moveHandler_ = nullptr;

  // World position and scale, kept from the last time they were computed
  // (by the same formulas, so a cached value is the value) until a change
  // here or above. Changes are stamped from one clock; a cache is good while
  // no stamp on the way to the root is later than it.
  static inline uint64_t clock_ = 1;
  uint64_t poseStamp_ = 0;
  uint64_t shapeStamp_ = 0;
  mutable uint64_t positionAt_ = 0;  // 0: not computed
  mutable uint64_t scaleAt_ = 0;
  mutable Vector3 cachedPosition_;
  mutable Vector3 cachedScale_;
  // No rotation, unit scale, no -0 in the position: mapping a point through
  // this transform only adds the position (see TransformPoint).
  bool pureTranslation_ = true;
  bool plain_ = true;
};

}  // namespace Varnok::Engine
