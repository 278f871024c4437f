/*
 * Turns a firing into one TakeDamage call on the target's Health; both types go through Hit and
 * differ only in the shieldOnly flag they pass.
 */
#include "effects/deal_damage.h"

#include "combat/health.h"
#include "combat/unit.h"
#include "engine/core/type_impl.h"

namespace Varnok::Combat::Effects {

VARNOK_DEFINE_TYPE(DealDamage)
VARNOK_DEFINE_TYPE(DealDamageShield)

float DealDamage::Hit(Unit* source, Unit* target, bool shieldOnly) {
  Components::Health* health = target->GetHealth();
  if (!health) return 0.0f;
  Damage d = damage.GetActualDamage(source, trueDamageMix, physicalDamageMix, magicalDamageMix);
  // The third argument says whether the hit may miss, hence the negation.
  return health->TakeDamage(source, d, !ignoreMiss, shieldOnly);
}

void DealDamage::Create(Unit* source, Unit* target) { Hit(source, target, false); }

void DealDamageShield::Create(Unit* source, Unit* target) { Hit(source, target, true); }

}  // namespace Varnok::Combat::Effects
