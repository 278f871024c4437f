// LocationSpell, UnitSpell and SimpleSpell: the spell kinds by what they aim at.
#include "abilities/location_spell.h"
#include "abilities/simple_spell.h"
#include "abilities/unit_spell.h"
#include "combat/actor.h"
#include "combat/unit.h"
#include "engine/core/type_impl.h"
#include "engine/scene/transform.h"

namespace Varnok::Combat::Abilities {

VARNOK_DEFINE_TYPE(LocationSpell)
VARNOK_DEFINE_TYPE(UnitSpell)
VARNOK_DEFINE_TYPE(SimpleSpell)

namespace {
// Turns the unit's actor towards a point; without a unit or an actor nothing happens.
void Face(Unit* u, Engine::Vector3 position) {
  if (!u) return;
  if (Components::Actor* actor = u->GetActor()) actor->LookAt(position);
}
}  // namespace

void LocationSpell::PreCast() {
  Spell::PreCast();
  Face(unit_.Get(), target);
}

// Replaces Spell::Cast without calling it, so castEffect has to be fired here, ahead of the effect
// at the target point.
void LocationSpell::Cast() {
  Unit* u = unit_.Get();
  Effects::UnitEffect::Create(castEffect.Get(), u, u);
  Effects::LocationEffect::Create(targetEffect.Get(), u, target);
}

// The base test runs first; a target that is unset or gone then refuses the cast before anything
// is paid.
bool UnitSpell::CanCast() { return Spell::CanCast() && target.Get(); }

void UnitSpell::PreCast() {
  Spell::PreCast();
  // The target is read again here, after the price is paid: if it has gone, the unit simply does
  // not turn.
  if (Unit* t = target.Get()) Face(unit_.Get(), t->GetTransform().GetPosition());
}

void UnitSpell::Cast() {
  Unit* u = unit_.Get();
  Effects::UnitEffect::Create(castEffect.Get(), u, u);
  Effects::UnitEffect::Create(targetEffect.Get(), u, target.Get());
}

// Unlike the two kinds above, the second effect gets only a source and no target.
void SimpleSpell::Cast() {
  Unit* u = unit_.Get();
  Effects::UnitEffect::Create(castEffect.Get(), u, u);
  Effects::SimpleEffect::Create(effect.Get(), u);
}

}  // namespace Varnok::Combat::Abilities
