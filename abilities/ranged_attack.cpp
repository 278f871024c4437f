/*
 * Chooses targets, faces the first and fires on all of them: CanCast searches and stores the
 * chosen units in targets_, PreCast turns the actor and Cast fires, so the three belong in that
 * order. The units are copied out of the shared search buffer because effects fired by Cast may
 * search again and overwrite it. They are held as refs, which are read again at the moment of use.
 */
#include "abilities/ranged_attack.h"

#include <fmt/format.h>

#include "abilities/search_utils.h"
#include "combat/actor.h"
#include "combat/unit.h"
#include "effects/unit_effect.h"
#include "engine/core/log.h"
#include "engine/core/type_impl.h"
#include "engine/scene/scene_object.h"

namespace Varnok::Combat::Abilities {

VARNOK_DEFINE_TYPE(RangedAttack)

using States::StateType;

RangedAttack::RangedAttack() = default;
RangedAttack::~RangedAttack() = default;

void RangedAttack::Awake() {
  targets_.resize(kMaxTargets);
  // A filter that failed to build must not turn into "shoot everyone".
  std::string error = search_.Build(targetFilter.Get(), targetSorter.Get());
  if (!error.empty()) Engine::Log::Error(fmt::format("{} never fires: {}", GetType().name, error), GetSceneObject());
}

bool RangedAttack::CanCast() {
  if (!AutoSpell::CanCast()) return false;
  Unit* u = unit_.Get();
  StateType state = u->GetState();
  if (state != StateType::DEFAULT && !(castWhileMoving && state == StateType::MOVING)) return false;
  if (search_.broken) return false;
  // One extra unit is asked for because the caster itself may be among the results and is skipped
  // below: with maxTargets 3 and excludeSelf the limit is 4, which still leaves 3 others. A
  // maxTargets of 0 keeps the limit at 0, which means no limit.
  int limit = maxTargets + (excludeSelf && maxTargets > 0 ? 1 : 0);
  int n = Utils::SearchUtils::FindInRange(u, u->GetTransform().GetPosition(), u->GetBaseRange() + range, limit,
                                          search_.filter.get(), search_.sorter.get());
  count_ = 0;
  for (int i = 0; i < n && count_ < kMaxTargets; ++i) {
    Unit* found = Utils::SearchUtils::results[static_cast<size_t>(i)];
    if (excludeSelf && found == u) continue;
    targets_[static_cast<size_t>(count_++)] = found;
    if (maxTargets > 0 && count_ >= maxTargets) break;
  }
  return count_ > 0;
}

void RangedAttack::PreCast() {
  AutoSpell::PreCast();
  Unit* u = unit_.Get();
  if (!u || count_ == 0) return;
  if (Components::Actor* actor = u->GetActor())
    if (Unit* first = targets_[0].Get()) actor->LookAt(first->GetTransform().GetPosition());
}

void RangedAttack::Cast() {
  Unit* u = unit_.Get();
  Effects::UnitEffect::Create(castEffect.Get(), u, u);
  // Clearing the count uses up the choice: a second Cast without a new CanCast fires castEffect
  // only.
  int n = count_;
  count_ = 0;
  for (int i = 0; i < n; ++i) Effects::UnitEffect::Create(effect.Get(), u, targets_[static_cast<size_t>(i)].Get());
}

}  // namespace Varnok::Combat::Abilities
