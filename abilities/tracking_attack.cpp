/*
 * Keeps an automatic spell on one target for a limited time. CanCast does more than answer: it
 * searches for a target, stores it with the start time, and later drops it again. PreCast and Cast
 * then act on the target that CanCast stored, so they rely on it having run first.
 */
#include "abilities/tracking_attack.h"

#include <fmt/format.h>

#include "abilities/search_utils.h"
#include "combat/actor.h"
#include "combat/mover.h"
#include "combat/timing.h"
#include "combat/unit.h"
#include "effects/unit_effect.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/type_impl.h"
#include "engine/scene/scene_object.h"

namespace Varnok::Combat::Abilities {

VARNOK_DEFINE_TYPE(TrackingAttack)

using States::StateType;

TrackingAttack::TrackingAttack() = default;
TrackingAttack::~TrackingAttack() = default;

void TrackingAttack::Awake() {
  count_ = 0;
  std::string error = search_.Build(targetFilter.Get(), targetSorter.Get());
  if (!error.empty()) Engine::Log::Error(fmt::format("TrackingAttack never fires: {}", error), GetSceneObject());
}

bool TrackingAttack::CanCast() {
  if (!AutoSpell::CanCast()) return false;
  Unit* u = unit_.Get();
  double now = Engine::Time::GameTime();
  // count_ works as a flag: 0 means no target is held, 1 means one is.
  if (count_ == 0) {
    if (search_.broken) return false;
    int n = Utils::SearchUtils::FindInRange(u, u->GetTransform().GetPosition(), u->GetBaseRange() + range, 1,
                                            search_.filter.get(), search_.sorter.get());
    if (n <= 0) return false;
    count_ = 1;
    // Only the first result is kept, as the search asks for one unit at most.
    target_ = Utils::SearchUtils::results[0];
    trackingStartTime_ = now;
    return true;
  }
  Unit* t = target_.Get();
  // With duration 3 and a target taken at 10.0, casts go on until 13.0 plus the tolerance.
  if (t && t->GetState() != StateType::DEAD &&
      now - trackingStartTime_ <= static_cast<double>(duration) + static_cast<double>(kTimeTolerance))
    return true;
  // Back to 0 before returning, so finishEffect fires once and the next call searches.
  count_ = 0;
  Effects::UnitEffect::Create(finishEffect.Get(), u, u);
  return false;
}

void TrackingAttack::PreCast() {
  AutoSpell::PreCast();
  Unit* u = unit_.Get();
  Unit* t = target_.Get();
  if (!u || !t) return;
  if (Components::Actor* actor = u->GetActor()) actor->LookAt(t->GetTransform().GetPosition());
  if (Components::Mover* mover = u->GetMover()) mover->target = &t->GetTransform();
}

void TrackingAttack::Cast() {
  Unit* u = unit_.Get();
  Effects::UnitEffect::Create(castEffect.Get(), u, u);
  Effects::UnitEffect::Create(effect.Get(), u, target_.Get());
}

}  // namespace Varnok::Combat::Abilities
