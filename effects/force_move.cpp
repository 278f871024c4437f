/*
 * Slides a target toward the source on a pooled copy, so the template keeps only its settings.
 * Create fills in the copy and activates it, OnEnable redirects the unit's path and frees its
 * melee opponents, and FixedUpdate moves the unit until the time is up and hands the copy back.
 */
#include "effects/force_move.h"

#include "combat/melee.h"
#include "combat/mover.h"
#include "combat/timing.h"
#include "combat/unit.h"
#include "effects/pooled_copy.h"
#include "engine/core/time.h"
#include "engine/core/type_impl.h"

namespace Varnok::Combat::Effects {

VARNOK_DEFINE_TYPE(ForceMove)

void ForceMove::Create(Unit* source, Unit* target) {
  if (!source) return;
  ForceMove* copy = TakePooledCopy(this);
  if (!copy) return;
  copy->original = this;
  copy->targetUnit = target;
  Engine::Vector3 start = target->GetTransform().GetPosition();
  Engine::Vector3 s = source->GetTransform().GetPosition();
  Engine::Vector3 d = start - s;
  float sqr = d.SqrMagnitude();
  copy->startPosition = start;
  // A target within kMinDistance stays put, which also keeps the division away from zero. From a
  // source at x = 0, a target at x = 4 ends at x = 0.5.
  copy->endPosition = sqr == 0.0f || sqr <= kMinDistance * kMinDistance ? start : s + d / std::sqrt(sqr) * kMinDistance;
  // Set before SetActive, since OnEnable ignores a copy that is not armed.
  copy->armed_ = true;
  copy->GetSceneObject()->SetActive(true);
}

void ForceMove::OnEnable() {
  if (!armed_) return;  // the template itself, or a copy not fired yet
  armed_ = false;
  running_ = true;
  if (Unit* u = targetUnit.Get()) {
    if (Components::Mover* mover = u->GetMover()) {
      if (restoreWayPoints) {
        int n = static_cast<int>(mover->wayPoints.size());
        int nearest = -1;
        float best = 0;
        for (int i = 0; i < n; ++i) {
          float dist = (mover->GetWayPoint(i) - endPosition).SqrMagnitude();
          // Squared distances give the same order as real ones; on a tie the earlier waypoint
          // wins.
          if (nearest < 0 || dist < best) {
            nearest = i;
            best = dist;
          }
        }
        // An empty path leaves nearest at -1 and nextWayPoint unchanged.
        if (nearest >= 0) mover->nextWayPoint = nearest;
      } else {
        mover->wayPoints.assign(1, endPosition.XZ());
        mover->nextWayPoint = 0;
      }
    }
    if (Components::Melee* melee = u->GetMelee()) melee->ReleaseAll();
  }
  remainingTime = duration;
}

void ForceMove::FixedUpdate() {
  if (!running_) return;
  remainingTime -= Engine::Time::DeltaTime();
  if (TimeUp(remainingTime)) {
    running_ = false;
    targetUnit = nullptr;
    ReturnPooledCopy(original.Get(), this);
    return;
  }
  if (Unit* u = targetUnit.Get()) {
    // t falls from 1 to 0: with 0.1 of 0.4 seconds left it is 0.25, a quarter of the way back from
    // the end to the start.
    float t = Engine::FloatMath::Clamp01(remainingTime / duration);
    u->GetTransform().SetPosition(endPosition + (startPosition - endPosition) * t);
  }
}


void ForceMove::HashState(Engine::StateHasher& h) const {
  h.Add(running_);
  h.AddObject(targetUnit.Get());
  h.Add(endPosition);
  h.Add(remainingTime);
}

}  // namespace Varnok::Combat::Effects
