/*
 * Destroys, kills, revives or heals a target. DestroyUnit acts on the scene object; the others
 * work through Health and do nothing to a unit without it.
 */
#include "effects/life_effects.h"

#include "combat/health.h"
#include "combat/unit.h"
#include "engine/core/type_impl.h"
#include "engine/scene/scene_object.h"

namespace Varnok::Combat::Effects {

VARNOK_DEFINE_TYPE(DestroyUnit)
VARNOK_DEFINE_TYPE(KillUnit)
VARNOK_DEFINE_TYPE(ReviveUnit)
VARNOK_DEFINE_TYPE(HealUnit)

void DestroyUnit::Create(Unit*, Unit* target) { Engine::Object::Destroy(target->GetSceneObject(), delay); }

void KillUnit::Create(Unit*, Unit* target) {
  if (Components::Health* h = target->GetHealth()) h->SetLife(0);
}

void ReviveUnit::Create(Unit*, Unit* target) {
  if (Components::Health* h = target->GetHealth(); h && h->IsDead()) h->Revive();
}

void HealUnit::Create(Unit* source, Unit* target) {
  Components::Health* h = target->GetHealth();
  // Healing skips the dead, so it cannot stand in for ReviveUnit.
  if (!h || h->IsDead()) return;
  float life = amount;
  float shield = shieldAmount;
  // Without a source only the fixed amounts count. With amount 20, normal damage 50, normalWeight
  // 0.4 and specialWeight 0, life is 20 + 20 = 40.
  if (source) {
    life += source->GetNormalDamage() * damageMix.normalWeight + source->GetSpecialDamage() * damageMix.specialWeight;
    shield += source->GetNormalDamage() * shieldDamageMix.normalWeight +
              source->GetSpecialDamage() * shieldDamageMix.specialWeight;
  }
  h->SetLife(h->GetLife() + life);
  h->SetShield(h->GetShield() + shield);
}

}  // namespace Varnok::Combat::Effects
