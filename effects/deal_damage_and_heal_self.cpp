/*
 * Hits the target's Health, then adds the damage reported back, scaled by healRatio, to the
 * source's own life.
 */
#include "effects/deal_damage_and_heal_self.h"

#include "combat/health.h"
#include "combat/unit.h"
#include "engine/core/type_impl.h"

namespace Varnok::Combat::Effects {

VARNOK_DEFINE_TYPE(DealDamageAndHealSelf)

void DealDamageAndHealSelf::Create(Unit* source, Unit* target) {
  Components::Health* health = target->GetHealth();
  if (!health) return;
  Engine::Ref<Unit> attacker(source);  // the hit may destroy or kill anyone
  Damage d = damage.GetActualDamage(source, trueDamageMix, physicalDamageMix, magicalDamageMix);
  float taken = health->TakeDamage(source, d, !ignoreMiss, false);
  // A source that did not survive as an object gets nothing. With 40 taken and healRatio 0.25,
  // life rises by 10.
  if (Unit* s = attacker.Get())
    if (Components::Health* own = s->GetHealth()) own->SetLife(own->GetLife() + taken * healRatio);
}

}  // namespace Varnok::Combat::Effects
