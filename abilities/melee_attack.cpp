/*
 * Strikes the unit's current melee target. CanCast demands the ENGAGED state and a melee component
 * that reports its target near, PreCast turns the actor towards the target, and Cast creates the
 * effects. PreCast and Cast each ask for the target again, so they follow a change of opponent
 * between the steps.
 */
#include "abilities/melee_attack.h"

#include "combat/actor.h"
#include "combat/melee.h"
#include "combat/unit.h"
#include "effects/unit_effect.h"
#include "engine/core/type_impl.h"
#include "engine/scene/scene_object.h"

namespace Varnok::Combat::Abilities {

VARNOK_DEFINE_TYPE(MeleeAttack)

bool MeleeAttack::CanCast() {
  if (!AutoSpell::CanCast()) return false;
  Unit* u = unit_.Get();
  if (u->GetState() != States::StateType::ENGAGED) return false;
  Components::Melee* melee = u->GetMelee();
  return melee && melee->IsNearTarget();
}

void MeleeAttack::PreCast() {
  AutoSpell::PreCast();
  Unit* u = unit_.Get();
  if (!u) return;
  Components::Actor* actor = u->GetActor();
  Components::Melee* melee = u->GetMelee();
  if (actor && melee)
    if (Unit* target = melee->GetTarget()) actor->LookAt(target->GetTransform().GetPosition());
}

void MeleeAttack::Cast() {
  Unit* u = unit_.Get();
  if (!u) return;
  Components::Melee* melee = u->GetMelee();
  Unit* target = melee ? melee->GetTarget() : nullptr;
  // If the opponent is gone by now, neither effect fires, not even the cast effect on the unit
  // itself.
  if (!target) return;
  Effects::UnitEffect::Create(effect.Get(), u, target);
  Effects::UnitEffect::Create(castEffect.Get(), u, u);
}

}  // namespace Varnok::Combat::Abilities
