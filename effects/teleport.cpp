/*
 * Hides a unit, holds it at its destination for a time and then shows it again. Create takes a
 * copy from the pool, fills it and activates it; OnEnable works out whom to move and where,
 * TakeAway hides the unit, and FixedUpdate counts down until BringBack undoes the changes and
 * Finish returns the copy. BringBack has to mirror TakeAway step for step. OnDisable calls it too,
 * and its away_ check makes a second call do nothing.
 */
#include "effects/teleport.h"

#include <algorithm>

#include "combat/health.h"
#include "combat/melee.h"
#include "combat/mover.h"
#include "combat/timing.h"
#include "combat/unit.h"
#include "effects/pooled_copy.h"
#include "engine/core/time.h"
#include "engine/core/type_impl.h"
#include "engine/physics/collider.h"
#include "engine/scene/scene_object.h"

namespace Varnok::Combat::Effects {

VARNOK_DEFINE_TYPE(Teleport)

using Engine::Vector3;

namespace {
// The copies holding a unit off the world now. A unit that is away belongs
// to the teleport that took it: a second one would take its zero scale for
// the one to restore and leave it invisible for good.
std::vector<Teleport*>& Holders() {
  static std::vector<Teleport*> holders;
  return holders;
}
bool IsAway(const Unit* u) {
  for (const Teleport* t : Holders())
    if (t->targetUnit.Get() == u) return true;
  return false;
}
}  // namespace

FloatAttribute& Teleport::OffWorldMult() {
  static FloatAttribute mult = [] {
    FloatAttribute a;
    a.baseValue = 0;
    a.delta = 0;
    // This is 2 to the power of -12, which a float holds exactly; a speed of 4 drops to just under
    // 0.001.
    a.scale = 1.0f / 4096.0f;
    return a;
  }();
  return mult;
}

void Teleport::Create(Unit* source, Unit* target) {
  if (!source) return;
  Teleport* copy = TakePooledCopy(this);
  if (!copy) return;
  copy->original = this;
  copy->sourceUnit = source;
  copy->targetUnit = target;
  copy->GetSceneObject()->SetActive(true);
}

void Teleport::Create(Unit* source, Vector3 target) {
  if (!source) return;
  Teleport* copy = TakePooledCopy(this);
  if (!copy) return;
  copy->original = this;
  copy->sourceUnit = source;
  copy->targetUnit = nullptr;
  // The height stays that of the source: from (0, 2, 0) a target of (5, 9, 7) gives (5, 2, 7).
  copy->targetLocation = {target.x, source->GetTransform().GetPosition().y, target.z};
  copy->GetSceneObject()->SetActive(true);
}

void Teleport::OnEnable() {
  if (!original.Get()) return;  // a template
  Unit* u = targetUnit.Get();
  bool self = !u;
  if (self) u = sourceUnit.Get();
  if (!u || IsAway(u)) {
    Finish();
    return;
  }
  if (self) {
    // The source teleports itself.
    targetUnit = u;
    if (Components::Mover* mover = u->GetMover()) {
      if (restoreWayPoints) {
        int nearest = 0;
        float best = Engine::FloatMath::Infinity;
        // A tie keeps the earlier waypoint, and an empty path leaves index 0.
        for (int j = 0; j < static_cast<int>(mover->wayPoints.size()); ++j) {
          float d = (mover->GetWayPoint(j) - targetLocation).SqrMagnitude();
          if (d < best) {
            best = d;
            nearest = j;
          }
        }
        mover->nextWayPoint = nearest;
      } else {
        // The old path is replaced by the destination alone, so the unit does not walk back to it.
        mover->wayPoints.assign(1, targetLocation.XZ());
        mover->nextWayPoint = 0;
      }
    }
  } else if (Components::Mover* mover = u->GetMover()) {
    int last = static_cast<int>(mover->wayPoints.size()) - 1;
    // With nextWayPoint 5 a distance of 3 gives waypoint 2; a distance of 8 gives -3, which is
    // raised to 0, the start of the path.
    int k = mover->nextWayPoint - distance;
    if (k > last) k = last;
    if (k < 0) k = 0;
    mover->nextWayPoint = k;
    targetLocation = mover->GetWayPoint(k);
  } else {
    // Nowhere to send it: it vanishes and comes back where it stands.
    targetLocation = u->GetTransform().GetPosition();
  }
  TakeAway(u);
  remainingTime = teleportTime;
  running_ = true;
}

void Teleport::TakeAway(Unit* u) {
  if (Components::Melee* melee = u->GetMelee()) melee->ReleaseAll();
  Engine::Transform& t = u->GetTransform();
  t.SetPosition(targetLocation);
  // Must be read before the scale is zeroed, or BringBack would restore a unit of zero size.
  originalScale = t.GetLocalScale();
  t.SetLocalScale(Vector3::Zero());
  FloatAttribute& mult = OffWorldMult();
  u->moveSpeed.Apply(mult);
  u->playSpeed.Apply(mult);
  u->castSpeed.Apply(mult);
  // Added here and subtracted later rather than set, so that amounts others add to the ratio are
  // kept.
  if (Components::Health* h = u->GetHealth()) h->hpLockRatio += 1.0f;
  disabled_.clear();
  // Only colliders that are on now are switched off and noted, so BringBack does not switch on one
  // that was off before.
  for (Engine::Component* c : u->GetSceneObject()->Components()) {
    if (!c->GetType().IsA(Engine::Collider::StaticType())) continue;
    auto* collider = static_cast<Engine::Collider*>(c);
    if (!collider->IsEnabled()) continue;
    collider->SetEnabled(false);
    disabled_.emplace_back(collider);
  }
  away_ = true;
  Holders().push_back(this);
}

void Teleport::BringBack() {
  if (!away_) return;
  away_ = false;
  auto& holders = Holders();
  // The hold is dropped even when the unit has been destroyed meanwhile, so that no stale entry
  // stays in Holders.
  holders.erase(std::remove(holders.begin(), holders.end(), this), holders.end());
  Unit* u = targetUnit.Get();
  if (u) {
    u->GetTransform().SetPosition(targetLocation);
    u->GetTransform().SetLocalScale(originalScale);
    FloatAttribute& mult = OffWorldMult();
    u->moveSpeed.Remove(mult);
    u->playSpeed.Remove(mult);
    u->castSpeed.Remove(mult);
    if (Components::Health* h = u->GetHealth()) h->hpLockRatio -= 1.0f;
  }
  for (const auto& ref : disabled_)
    if (Engine::Collider* c = ref.Get()) c->SetEnabled(true);
  disabled_.clear();
}

void Teleport::FixedUpdate() {
  if (!running_) return;
  remainingTime -= Engine::Time::DeltaTime();
  if (!TimeUp(remainingTime)) return;
  // Must come before Finish, which clears targetUnit, the reference through which BringBack finds
  // the unit.
  BringBack();
  Finish();
}

void Teleport::Finish() {
  running_ = false;
  sourceUnit = nullptr;
  targetUnit = nullptr;
  ReturnPooledCopy(original.Get(), this);
}

void Teleport::OnDisable() {
  // Switched off before its time (a scene unload, a script): the unit must
  // not stay off the world.
  BringBack();
  running_ = false;
}


void Teleport::HashState(Engine::StateHasher& h) const {
  h.Add(running_);
  h.Add(away_);
  h.AddObject(sourceUnit.Get());
  h.AddObject(targetUnit.Get());
  h.Add(targetLocation);
  h.Add(remainingTime);
}

}  // namespace Varnok::Combat::Effects
