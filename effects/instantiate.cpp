/*
 * Places a pooled copy of the template at a unit or a point, then activates it. OnEnable starts
 * the countdown and FixedUpdate runs it down, returning the copy to the pool at the end.
 */
#include "effects/instantiate.h"

#include "combat/timing.h"
#include "combat/unit.h"
#include "effects/pooled_copy.h"
#include "engine/core/time.h"
#include "engine/core/type_impl.h"
#include "engine/scene/scene_object.h"
#include "util/transform_lookup.h"

namespace Varnok::Combat::Effects {

VARNOK_DEFINE_TYPE(Instantiate)

void Instantiate::Create(Unit*, Unit* target) {
  Instantiate* copy = TakePooledCopy(this);
  if (!copy) return;
  copy->original = this;
  Engine::Transform& t = copy->GetTransform();
  // The mount's position, rotation and scale are read once, at firing; the steps below do not
  // update them if the mount moves later.
  if (auto mount = TransformLookup::Lookup(&target->GetTransform(), offset)) {
    t.SetPosition(mount->position);
    t.SetRotation(mount->rotation);
    t.SetLocalScale(mount->scale);
  } else {
    // A reused copy drops the placement of its last mount point.
    t.SetLocalRotation(GetTransform().GetLocalRotation());
    t.SetLocalScale(GetTransform().GetLocalScale());
    t.SetPosition(target->GetTransform().GetPosition());
  }
  copy->GetSceneObject()->SetActive(true);
}

void Instantiate::Create(Unit*, Engine::Vector3 target) {
  Instantiate* copy = TakePooledCopy(this);
  if (!copy) return;
  copy->original = this;
  Engine::Transform& t = copy->GetTransform();
  // A point has no mount to look up, so rotation and scale are reset from the template; a reused
  // copy could otherwise keep those of an earlier firing.
  t.SetLocalRotation(GetTransform().GetLocalRotation());
  t.SetLocalScale(GetTransform().GetLocalScale());
  t.SetPosition(target);
  copy->GetSceneObject()->SetActive(true);
}

void Instantiate::OnEnable() {
  // Create sets original on the copy before activating it, so this test keeps the template itself
  // from counting down.
  countingDown = original.Get() && duration > 0.0f;
  remainingTime = duration;
}

void Instantiate::FixedUpdate() {
  if (!countingDown) return;
  remainingTime -= Engine::Time::DeltaTime();
  if (!TimeUp(remainingTime)) return;
  countingDown = false;
  ReturnPooledCopy(original.Get(), this);
}


void Instantiate::HashState(Engine::StateHasher& h) const {
  h.Add(countingDown);
  h.Add(remainingTime);
}

}  // namespace Varnok::Combat::Effects
