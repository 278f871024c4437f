/*
 * Pairs units for close combat and looks for new opponents. Acquire and Release keep two records
 * in step: this unit's target_ and the targetOf_ list in the target's Melee. FixedUpdate drops
 * dead entries from that list, checks whether another opponent is wanted, and searches once per
 * findInterval. A find is only announced through TargetFoundEvent; taking the target is a separate
 * call to Acquire. Each change to targetOf_ is followed by TargetOfChanged, which keeps its hash
 * word current.
 */
#include "combat/melee.h"

#include <algorithm>
#include <fmt/format.h>

#include "abilities/filter_expression.h"
#include "abilities/search_utils.h"
#include "abilities/sorter_expression.h"
#include "combat/actor.h"
#include "combat/mover.h"
#include "combat/timing.h"
#include "combat/unit.h"
#include "combat/unit_snapshot.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/type_impl.h"
#include "engine/scene/scene_object.h"

namespace Varnok::Combat::Components {

VARNOK_DEFINE_TYPE(Melee)

Melee::Melee() = default;
Melee::~Melee() = default;

void Melee::Awake() {
  unit_ = GetComponent<Unit>();
  targetOf_.reserve(4);
  // A filter that failed to build must not turn into "accept everyone":
  // such a unit does not search at all.
  std::string error = search_.Build(targetFilter.Get(), targetSorter.Get());
  if (!error.empty()) Engine::Log::Error(fmt::format("Melee does not search: {}", error), GetSceneObject());
}

// Writes this side only; the target's targetOf_ list is left as it is, unlike in Acquire.
void Melee::SetTarget(Unit* target) { target_ = target; }

void Melee::OnEnable() { lastFindTime_ = kNever; }

int Melee::CountTargetOf() const {
  int n = 0;
  for (const auto& r : targetOf_)
    if (r.Get()) ++n;
  return n;
}

bool Melee::Acquire(Unit* target) {
  // A live target is not swapped: Release has to come first, or the old target would keep this
  // unit in its list.
  if (target_.Get() || !target) return false;
  Melee* other = target->GetMelee();
  if (!other) return false;
  target_ = target;
  other->targetOf_.emplace_back(unit_.Get());
  other->TargetOfChanged();
  AcquiredEvent.Raise(target);
  return true;
}

bool Melee::Release() {
  Unit* old = target_.Get();
  if (!old) return false;
  Melee* other = old->GetMelee();
  if (!other) return false;
  Unit* self = unit_.Get();
  auto& list = other->targetOf_;
  auto it = std::find_if(list.begin(), list.end(), [self](const Engine::Ref<Unit>& r) { return r.Get() == self; });
  if (it != list.end()) {
    list.erase(it);
    other->TargetOfChanged();
  }
  // Cleared before the event, so a handler can Acquire a new target at once.
  target_ = nullptr;
  ReleasedEvent.Raise(old);
  return true;
}

void Melee::ReleaseAll() {
  // Letting go can reach Release, which erases from targetOf_, so the loop runs over a snapshot
  // instead of the list itself.
  UnitSnapshot attackers(targetOf_);
  for (size_t i = 0; i < attackers.size(); ++i)
    if (Unit* u = attackers[i]) u->NotifyReleaseTarget();
}

bool Melee::IsNearTarget() {
  Unit* target = target_.Get();
  Unit* self = unit_.Get();
  if (!target || !self) return false;
  Mover* mine = self->GetMover();
  Mover* theirs = target->GetMover();
  if (!mine || !theirs) return false;
  // If this unit's mover is heading for the target, its own answer counts; otherwise the opponent
  // is taken to be the one walking.
  if (mine->target.Get() == &target->GetTransform()) return mine->IsNearTarget();
  return theirs->IsNearTarget();
}

void Melee::FixedUpdate() {
  if (findInterval == 0.0f || search_.broken) return;
  Unit* self = unit_.Get();
  if (!self) return;
  // Attackers destroyed without letting go no longer count.
  const size_t before = targetOf_.size();
  targetOf_.erase(std::remove_if(targetOf_.begin(), targetOf_.end(), [](const Engine::Ref<Unit>& r) { return !r.Get(); }),
                  targetOf_.end());
  if (targetOf_.size() != before) TargetOfChanged();
  int n = static_cast<int>(targetOf_.size());
  if (n >= maxTargetOf) return;
  // A blocking action holds back the search only while nobody targets this unit.
  if (n == 0)
    if (Actor* actor = self->GetActor(); actor && actor->IsBlocking()) return;
  double now = Engine::Time::GameTime();
  if (!IntervalElapsed(now, lastFindTime_, findInterval)) return;
  // Stamped only when a search really runs, so the early returns above do not use up the interval.
  lastFindTime_ = now;

  Engine::Vector3 centre = GetTransform().GetPosition();
  if (Mover* mover = self->GetMover(); mover && !mover->wayPoints.empty()) {
    // Near the end of its path a unit defends the end.
    Engine::Vector3 last = mover->GetWayPoint(static_cast<int>(mover->wayPoints.size()) - 1);
    // With findRange 3, a unit less than 6 from the last way point searches around that point
    // instead of around itself.
    if (Engine::Vector3::Distance(centre, last) < 2.0f * findRange) centre = last;
  }
  int found = Utils::SearchUtils::FindInRange(self, centre, findRange, 1, search_.filter.get(), search_.sorter.get());
  if (found > 0) TargetFoundEvent.Raise(Utils::SearchUtils::results[0]);
}


void Melee::HashState(Engine::StateHasher& h) const {
  h.Add(target_, targetOfWord_, lastFindTime_);
}

}  // namespace Varnok::Combat::Components
