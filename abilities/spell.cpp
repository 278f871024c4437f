/*
 * Checks, pays for and fires a spell: CanCast tests the price without taking it, PreCast takes it
 * and Cast fires the effect. The later two do not test the price again, so CanCast has to succeed
 * first. An AutoSpell also registers with its unit's Caster on enable and leaves it on disable.
 */
#include "abilities/spell.h"

#include "abilities/caster.h"
#include "combat/charge.h"
#include "combat/cooldown.h"
#include "combat/unit.h"
#include "effects/unit_effect.h"
#include "engine/core/type_impl.h"
#include "engine/scene/scene_object.h"

namespace Varnok::Combat::Abilities {

VARNOK_DEFINE_TYPE(Spell)
VARNOK_DEFINE_TYPE(AutoSpell)

void Spell::OnEnable() {
  Ability::OnEnable();
  if (!charge.Get()) charge = GetComponentInParent<Charge>();
  if (!cooldown.Get()) cooldown = GetComponentInParent<Cooldown>();
}

// A missing Charge or Cooldown counts as passed. True also means that unit_ is set, which
// overrides rely on when they use it unchecked.
bool Spell::CanCast() {
  if (const Charge* c = charge.Get(); c && !c->Check(cost)) return false;
  if (const Cooldown* c = cooldown.Get(); c && !c->Check()) return false;
  const Unit* u = unit_.Get();
  return u && u->GetState() != States::StateType::DEAD;
}

void Spell::PreCast() {
  if (Charge* c = charge.Get()) c->Consume(cost);
  if (Cooldown* c = cooldown.Get()) c->Reset();
}

void Spell::Cast() {
  Unit* u = unit_.Get();
  Effects::UnitEffect::Create(castEffect.Get(), u, u);
}

void AutoSpell::OnEnable() {
  Spell::OnEnable();
  if (Unit* u = unit_.Get())
    if (Components::Caster* caster = u->GetCaster()) caster->Register(this);
}

void AutoSpell::OnDisable() {
  if (Unit* u = unit_.Get())
    if (Components::Caster* caster = u->GetCaster()) caster->Unregister(this);
  Spell::OnDisable();
}

}  // namespace Varnok::Combat::Abilities
