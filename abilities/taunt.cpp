/*
 * Gathers candidates round an engaged unit in CanCast and, in Cast, makes those that are idle take
 * it as their melee target and walk to it. The two run in that order, and Cast looks at each
 * candidate again because its state may have changed in between. Awake has to size targets_ and
 * build the search beforehand.
 */
#include "abilities/taunt.h"

#include <fmt/format.h>

#include "abilities/search_utils.h"
#include "combat/melee.h"
#include "combat/mover.h"
#include "combat/unit.h"
#include "effects/unit_effect.h"
#include "engine/core/log.h"
#include "engine/core/type_impl.h"
#include "engine/scene/scene_object.h"

namespace Varnok::Combat::Abilities {

VARNOK_DEFINE_TYPE(Taunt)

using States::StateType;

Taunt::Taunt() = default;
Taunt::~Taunt() = default;

// Names the offending field and the value it got; an empty LoadProblem stands for no problem.
Engine::LoadProblem Taunt::CheckLoaded() const {
  if (maxTargetOf < 1) return {"maxTargetOf", fmt::format("must be at least 1, got {}", maxTargetOf)};
  return {};
}

void Taunt::Awake() {
  // Set from code rather than content, a bad count still must not taunt.
  if (maxTargetOf < 1) {
    Engine::Log::Error(fmt::format("Taunt never casts: maxTargetOf must be at least 1, got {}", maxTargetOf),
                       GetSceneObject());
    // CanCast refuses while this flag is set, so the early return cannot lead to a write into the
    // unsized targets_.
    search_.broken = true;
    return;
  }
  targets_.resize(static_cast<size_t>(maxTargetOf));
  std::string error = search_.Build(targetFilter.Get(), targetSorter.Get());
  if (!error.empty()) Engine::Log::Error(fmt::format("Taunt never casts: {}", error), GetSceneObject());
}

bool Taunt::CanCast() {
  if (!AutoSpell::CanCast() || search_.broken) return false;
  Unit* u = unit_.Get();
  if (u->GetState() != StateType::ENGAGED) return false;
  const Components::Melee* melee = u->GetMelee();
  if (!melee) return false;
  int n = Utils::SearchUtils::FindInRange(u, u->GetTransform().GetPosition(), melee->findRange, maxTargetOf,
                                          search_.filter.get(), search_.sorter.get());
  count_ = 0;
  for (int i = 0; i < n && count_ < maxTargetOf; ++i) {
    Unit* found = Utils::SearchUtils::results[static_cast<size_t>(i)];
    const Components::Melee* theirs = found->GetMelee();
    if (theirs && theirs->GetTarget() == u) continue;  // already on the taunter
    targets_[static_cast<size_t>(count_++)] = found;
  }
  return count_ > 0;
}

void Taunt::Cast() {
  Unit* u = unit_.Get();
  Effects::UnitEffect::Create(castEffect.Get(), u, u);
  const int n = count_;
  // Uses up the choice, so a second Cast without a new CanCast taunts nobody.
  count_ = 0;
  Components::Melee* mine = u ? u->GetMelee() : nullptr;
  if (!mine) return;
  for (int i = 0; i < n; ++i) {
    Unit* t = targets_[static_cast<size_t>(i)].Get();
    // CanCast does not test this state itself, so a candidate that is moving or already engaged
    // can be stored and is dropped only here.
    if (!t || t->GetState() != StateType::DEFAULT) continue;
    Components::Melee* melee = t->GetMelee();
    Components::Mover* mover = t->GetMover();
    // Acquire is tried last, once both components are known to exist. When it refuses, the mover
    // keeps its old target and offset.
    if (!melee || !mover || !melee->Acquire(u)) continue;
    mover->target = &u->GetTransform();
    mover->targetOffset = melee->targetOffset + mine->targetOffset;
    // Sent after the mover's target and offset are set, so whatever reacts finds them in place.
    t->NotifyTargetAcquired();
  }
}

}  // namespace Varnok::Combat::Abilities
