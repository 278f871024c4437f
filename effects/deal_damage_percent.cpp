/*
 * Sizes one true-damage hit by the target's maxima, not by what it has left.
 */
#include "effects/deal_damage_percent.h"

#include "combat/damage.h"
#include "combat/health.h"
#include "combat/unit.h"
#include "engine/core/type_impl.h"

namespace Varnok::Combat::Effects {

VARNOK_DEFINE_TYPE(DealDamagePercent)

void DealDamagePercent::Create(Unit* source, Unit* target) {
  Components::Health* health = target->GetHealth();
  if (!health) return;
  Damage d;
  // With 800 life, 200 shield and percentage 0.1 this is 100.
  d.trueDamage.baseValue = (target->GetMaxLife() + target->GetMaxShield()) * percentage;
  health->TakeDamage(source, d, false, false);
}

}  // namespace Varnok::Combat::Effects
