/*
 * Keeps the hierarchy and derives world placement from local values on request. A change to a
 * local value or to the parent calls Touch, which stamps the transform from a shared clock; world
 * position and scale are cached with the clock value and stay good until a later stamp appears on
 * the way to the root. Thus stamping costs the same however many objects lie below. Counts of
 * watched transforms let a move report reach just the branches that need it. Reparenting ties
 * these together and then has the engine refresh activation.
 */
#include "engine/scene/transform.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/core/state_hasher.h"
#include "engine/core/type_impl.h"
#include "engine/engine.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"

namespace Varnok::Engine {

VARNOK_DEFINE_ABSTRACT_TYPE(Transform)

Transform* Transform::GetChild(int index) const {
  return index >= 0 && index < GetChildCount() ? children_[static_cast<size_t>(index)] : nullptr;
}

int Transform::GetSiblingIndex() const {
  if (parent_) {
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return it == parent_->children_.end() ? 0 : static_cast<int>(it - parent_->children_.begin());
  }
  if (Scene* s = GetSceneObject()->GetScene()) {
    const auto& roots = s->GetRootObjects();
    auto it = std::find(roots.begin(), roots.end(), GetSceneObject());
    return it == roots.end() ? 0 : static_cast<int>(it - roots.begin());
  }
  return 0;
}

void Transform::SetSiblingIndex(int index) {
  if (parent_) {
    auto& list = parent_->children_;
    list.erase(std::find(list.begin(), list.end(), this));
    // Clamped after the removal, so the largest index is the end of the shortened list: with three
    // siblings, SetAsLastSibling's huge value becomes 2.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
  } else if (Scene* s = GetSceneObject()->GetScene()) {
    auto& list = s->roots_;
    auto it = std::find(list.begin(), list.end(), GetSceneObject());
    if (it == list.end()) return;
    list.erase(it);
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, GetSceneObject());
  }
}

Transform* Transform::GetRoot() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == other) return true;
  return false;
}

// Takes the path part by part: "Body/Head" has a slash at 4, so "Body" is looked up, then "Head"
// from position 5. Empty parts and "." stay where they are, so an empty path returns this
// transform. Only the first child with a matching name is followed; a failure further down does
// not try its namesakes.
Transform* Transform::Find(std::string_view path) const {
  const Transform* node = this;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string_view part = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    const Transform* next = nullptr;
    if (part.empty() || part == ".") {
      next = node;
    } else if (part == "..") {
      next = node->parent_;
    } else {
      for (Transform* c : node->children_)
        if (c->GetSceneObject()->GetName() == part) {
          next = c;
          break;
        }
    }
    if (!next) return nullptr;
    node = next;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return const_cast<Transform*>(node);
}

std::string Transform::GetPath() const {
  std::string path = GetSceneObject()->GetName();
  for (const Transform* t = parent_; t; t = t->parent_) path = t->GetSceneObject()->GetName() + "/" + path;
  return path;
}

void Transform::SetLocalPosition(Vector3 p) {
  localPosition_ = p;
  Touch(false);
  if (watchedInSubtree_) Moved();
}
void Transform::SetLocalRotation(Quaternion q) {
  localRotation_ = q;
  Touch(true);
  if (watchedInSubtree_) Moved();
}
void Transform::SetLocalScale(Vector3 s) {
  localScale_ = s;
  Touch(true);
  if (watchedInSubtree_) Moved();
}

Vector3 Transform::GetPosition() const {
  if (!parent_) return localPosition_;
  // A position cached at clock 7 is dropped once this transform or an ancestor is stamped 8. Roots
  // need no cache, as their local position is the world one.
  if (positionAt_ != 0 && PoseUnchangedSince(positionAt_)) return cachedPosition_;
  cachedPosition_ = parent_->TransformPoint(localPosition_);
  positionAt_ = clock_;
  return cachedPosition_;
}

void Transform::SetPosition(Vector3 p) {
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

Quaternion Transform::GetRotation() const {
  Quaternion q = localRotation_;
  for (const Transform* t = parent_; t; t = t->parent_) q = t->localRotation_ * q;
  return q;
}

void Transform::SetRotation(Quaternion q) {
  SetLocalRotation(parent_ ? parent_->GetRotation().Inverse() * q : q);
}

Vector3 Transform::GetLossyScale() const {
  if (!parent_) return localScale_;
  // Checks shape stamps only, so plain position changes do not cost the cached scale.
  if (scaleAt_ != 0 && ShapeUnchangedSince(scaleAt_)) return cachedScale_;
  Vector3 s = localScale_;
  for (const Transform* t = parent_; t; t = t->parent_) s = Vector3::Scale(s, t->localScale_);
  cachedScale_ = s;
  scaleAt_ = clock_;
  return s;
}

namespace {
// Grouping objects (lanes, folders of units) are usually placed with no
// rotation and unit scale: for them the full formulas add only zeros, and the
// shortcut below gives the very same bits. Zeros keep their signs as the
// formulas would leave them as long as no -0 component is involved, and
// infinities stay away from the products that would make them NaN; anything
// else takes the full formulas.
uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }
// All three, without branches.
bool All(bool a, bool b, bool c) { return (int{a} & int{b} & int{c}) != 0; }
// Compares bits because -0.0f == 0.0f is true for floats.
bool NoNegativeZero(Vector3 v) {
  return All(Bits(v.x) != 0x80000000u, Bits(v.y) != 0x80000000u, Bits(v.z) != 0x80000000u);
}
bool Finite(Vector3 v) {
  constexpr uint32_t kExponent = 0x7f800000u;
  return All((Bits(v.x) & kExponent) != kExponent, (Bits(v.y) & kExponent) != kExponent,
             (Bits(v.z) & kExponent) != kExponent);
}
bool PureTranslation(Quaternion q, Vector3 scale) {
  return q.x == 0.0f && q.y == 0.0f && q.z == 0.0f && q.w == 1.0f && scale.x == 1.0f && scale.y == 1.0f &&
         scale.z == 1.0f;
}
}  // namespace

void Transform::Touch(bool shape) {
  poseStamp_ = ++clock_;
  if (shape) {
    shapeStamp_ = poseStamp_;
    pureTranslation_ = PureTranslation(localRotation_, localScale_);
  }
  // Set after pureTranslation_, which it builds on; a position change alone can switch it, since a
  // -0 may come or go.
  plain_ = pureTranslation_ && NoNegativeZero(localPosition_);
}

Vector3 Transform::TransformPoint(Vector3 local) const {
  Vector3 p;
  if (plain_ && Finite(local)) {
    // With position (1, 2, 3), the point (4, 5, 6) becomes (5, 7, 9) here before the parent maps
    // it further.
    p = localPosition_.Get() + local;
  } else {
    p = localPosition_.Get() + localRotation_ * Vector3::Scale(local, localScale_);
  }
  return parent_ ? parent_->TransformPoint(p) : p;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  Vector3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
  Vector3 d = p - localPosition_.Get();
  // The position is already subtracted, so the difference is tested and not the position itself,
  // and pureTranslation_ is enough.
  if (pureTranslation_ && Finite(d) && NoNegativeZero(d)) return d;
  p = localRotation_.Inverse() * d;
  // An axis scaled to 0 has no inverse; it gives 0 instead of infinity or NaN.
  auto safe = [](float v, float s) { return s != 0.0f ? v / s : 0.0f; };
  return {safe(p.x, localScale_.x), safe(p.y, localScale_.y), safe(p.z, localScale_.z)};
}

void Transform::LookAt(Vector3 worldTarget, Vector3 up) {
  Vector3 dir = worldTarget - GetPosition();
  if (dir.SqrMagnitude() > 0.0f) SetRotation(Quaternion::LookRotation(dir, up));
}

void Transform::DetachFromParent() {
  if (parent_) {
    auto& list = parent_->children_;
    list.erase(std::find(list.begin(), list.end(), this));
    // Needs parent_ still set: the old ancestors must lose this subtree's watch count before the
    // link is cut.
    if (watchedInSubtree_) parent_->AdjustWatchCount(-watchedInSubtree_);
    LinkParent(nullptr);
    Touch(true);
  } else if (Scene* s = GetSceneObject()->GetScene()) {
    auto& roots = s->roots_;
    auto it = std::find(roots.begin(), roots.end(), GetSceneObject());
    if (it != roots.end()) roots.erase(it);
  }
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  if (parent && parent->IsChildOf(this)) return;  // would make a cycle
  // World values are read while the old parent is still linked; after the detach they could not be
  // recovered.
  Vector3 wp = GetPosition();
  Quaternion wr = GetRotation();
  Vector3 ws = GetLossyScale();
  DetachFromParent();
  SceneObject* obj = GetSceneObject();
  Scene* target = parent ? parent->GetSceneObject()->GetScene() : obj->GetScene();
  if (parent) {
    LinkParent(parent);
    Touch(true);
    parent->children_.push_back(this);
    if (watchedInSubtree_) parent->AdjustWatchCount(watchedInSubtree_);
  }
  // A transform made a root must be listed in its scene even when the scene stays the same.
  if (target != obj->GetScene() || !parent) {
    if (Engine* e = Engine::TryCurrent(); e && target) {
      // Moves the subtree's scene and, at the root, lists it there.
      e->MoveToScene(obj, *target);
    }
  }
  if (worldPositionStays) {
    // Written directly instead of through the setters, so one Touch and one move report cover all
    // three. A world scale of 6 under a parent scale of 2 gives a local 3.
    localPosition_ = parent_ ? parent_->InverseTransformPoint(wp) : wp;
    localRotation_ = parent_ ? parent_->GetRotation().Inverse() * wr : wr;
    Vector3 ps = parent_ ? parent_->GetLossyScale() : Vector3::One();
    auto safe = [](float v, float s) { return s != 0.0f ? v / s : 0.0f; };
    localScale_ = {safe(ws.x, ps.x), safe(ws.y, ps.y), safe(ws.z, ps.z)};
    Touch(true);
  }
  if (watchedInSubtree_) Moved();
  if (Engine* e = Engine::TryCurrent()) e->RefreshActivation(obj);
}

void Transform::SetMoveWatch(bool watch) {
  // An unchanged flag must not count twice, or watchedInSubtree_ would drift here and on every
  // ancestor.
  if (watch == watched_) return;
  watched_ = watch;
  AdjustWatchCount(watch ? 1 : -1);
}

void Transform::AdjustWatchCount(int delta) {
  for (Transform* t = this; t; t = t->parent_) t->watchedInSubtree_ += delta;
}

// Reports this transform before those below it. The count includes the transform itself, so a
// watched one with a count of 1 has nothing watched below and skips its children.
void Transform::Moved() {
  if (!moveHandler_) return;
  if (watched_) moveHandler_(this);
  // Only children with something watched below them; none at all, most often.
  if (watchedInSubtree_ > (watched_ ? 1 : 0))
    for (Transform* c : children_)
      if (c->watchedInSubtree_) c->Moved();
}

void Transform::HashPlacement(StateHasher& h) const { h.Add(localPosition_, parentId_); }

}  // namespace Varnok::Engine
