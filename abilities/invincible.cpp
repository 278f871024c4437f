/*
 * Sets the invincible flag of the unit's health on applying and writes the saved value back on
 * removal.
 */
#include "abilities/invincible.h"

#include "combat/health.h"
#include "combat/unit.h"
#include "engine/core/type_impl.h"

namespace Varnok::Combat::Buffs {

VARNOK_DEFINE_TYPE(Invincible)

void Invincible::OnApply(Unit*) {
  Unit* u = unit.Get();
  Components::Health* h = u ? u->GetHealth() : nullptr;
  // Stays empty without a health component, so OnRemove then restores nothing.
  health_ = h;
  if (!h) return;
  oldValue = h->invincible;
  h->invincible = true;
}

void Invincible::OnRemove() {
  if (Components::Health* h = health_.Get()) h->invincible = oldValue;
  health_ = nullptr;
}

}  // namespace Varnok::Combat::Buffs
