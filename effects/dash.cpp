/*
 * Moves a unit in a straight line to a point over fixed steps. Create fills in a pooled copy of
 * the template and activates it, OnEnable derives the duration, and FixedUpdate moves the unit
 * until time is up, then gives the copy back.
 */
#include "effects/dash.h"

#include "combat/melee.h"
#include "combat/mover.h"
#include "combat/timing.h"
#include "combat/unit.h"
#include "effects/pooled_copy.h"
#include "engine/core/time.h"
#include "engine/core/type_impl.h"
#include "engine/scene/scene_object.h"

namespace Varnok::Combat::Effects {

VARNOK_DEFINE_TYPE(Dash)

using Engine::Vector3;

void Dash::Create(Unit* source, Vector3 target) {
  if (!source) return;
  Dash* copy = TakePooledCopy(this);
  if (!copy) return;
  Vector3 from = source->GetTransform().GetPosition();
  copy->original = this;
  copy->sourceUnit = source;
  copy->startPosition = from;
  // Keeps the unit's own height, so the distance is horizontal.
  copy->endPosition = {target.x, from.y, target.z};
  copy->distance = Vector3::Distance(copy->endPosition, from);
  // Activation comes last because OnEnable reads the fields set above.
  copy->GetSceneObject()->SetActive(true);
}

void Dash::OnEnable() {
  running_ = false;
  if (!original.Get()) return;  // a template
  // No speed: the dash ends at the next step.
  totalTime = speed > 0.0f ? distance / speed : 0.0f;
  remainingTime = totalTime;
  if (Unit* u = sourceUnit.Get()) {
    if (Components::Mover* mover = u->GetMover()) {
      // Replaces the mover's old path with the dash's end point.
      mover->wayPoints.assign(1, endPosition.XZ());
      mover->nextWayPoint = 0;
    }
    if (Components::Melee* melee = u->GetMelee()) melee->ReleaseAll();
  }
  running_ = true;
}

void Dash::FixedUpdate() {
  if (!running_) return;
  remainingTime -= Engine::Time::DeltaTime();
  if (TimeUp(remainingTime)) {
    running_ = false;
    sourceUnit = nullptr;
    ReturnPooledCopy(original.Get(), this);
    return;
  }
  if (Unit* u = sourceUnit.Get()) {
    // The share of the way still to go: with 0.5 of 2 seconds left, t is 0.25, a quarter short of
    // the end.
    float t = totalTime > 0.0f ? Engine::FloatMath::Clamp01(remainingTime / totalTime) : 0.0f;
    u->GetTransform().SetPosition(endPosition + (startPosition - endPosition) * t);
  }
}


void Dash::HashState(Engine::StateHasher& h) const {
  h.Add(running_);
  h.AddObject(sourceUnit.Get());
  h.Add(endPosition);
  h.Add(remainingTime);
}

}  // namespace Varnok::Combat::Effects
