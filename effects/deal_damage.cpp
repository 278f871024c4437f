#include "effects/deal_damage.h"

#include "combat/health.h"
#include "combat/unit.h"
#include "engine/core/type_impl.h"

namespace Varnok::Combat::Effects {

VARNOK_DEFINE_TYPE(DealDamage)

void DealDamage::Create(Unit* source, Unit* target) {
  Components::Health* health = target->GetHealth();
  if (!health) return;
  Damage d = damage.GetActualDamage(source, trueDamageMix, physicalDamageMix, magicalDamageMix);
  health->TakeDamage(source, d, !ignoreMiss, false);
}

}  // namespace Varnok::Combat::Effects
