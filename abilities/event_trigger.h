#pragma once
// EventTrigger: a passive ability that fires one effect per event of its
// unit: entering play, being hit, dodging, missing, dying, reviving, taking
// and dropping a melee target. Only the events whose effect is set are
// listened to.
#include <cstdint>

#include "abilities/ability.h"
#include "effects/unit_effect.h"
#include "engine/core/ref.h"

namespace Varnok::Combat {
namespace Components {
class Health;
class Melee;
}  // namespace Components
}  // namespace Varnok::Combat

namespace Varnok::Combat::Abilities {

class EventTrigger : public Ability {
  VARNOK_OBJECT(EventTrigger, Ability)
 public:
  Engine::Ref<Effects::UnitEffect> initEffect;      // unit -> unit, when enabled
  Engine::Ref<Effects::UnitEffect> damagedEffect;   // attacker -> unit
  Engine::Ref<Effects::UnitEffect> dodgedEffect;    // attacker -> unit
  Engine::Ref<Effects::UnitEffect> missedEffect;    // the unit it missed -> unit
  Engine::Ref<Effects::UnitEffect> diedEffect;      // unit -> unit
  Engine::Ref<Effects::UnitEffect> revivedEffect;   // unit -> unit
  Engine::Ref<Effects::UnitEffect> acquiredEffect;  // unit -> unit
  Engine::Ref<Effects::UnitEffect> releasedEffect;  // unit -> unit

  // Set by the spawn-once effect so that it spawns once per life of the
  // trigger; cleared whenever the trigger is enabled or disabled.
  bool hasSpawned = false;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("initEffect", initEffect);
    v("damagedEffect", damagedEffect);
    v("dodgedEffect", dodgedEffect);
    v("missedEffect", missedEffect);
    v("diedEffect", diedEffect);
    v("revivedEffect", revivedEffect);
    v("acquiredEffect", acquiredEffect);
    v("releasedEffect", releasedEffect);
  }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  enum Listening : uint32_t {
    kDamaged = 1u << 0,
    kDodged = 1u << 1,
    kMissed = 1u << 2,
    kDied = 1u << 3,
    kRevived = 1u << 4,
    kAcquired = 1u << 5,
    kReleased = 1u << 6,
  };
  void OnDamaged(Unit* attacker, float amount);
  void OnDodged(Unit* attacker);
  void OnMissed(Unit* missed);
  void OnDied(Unit* unit);
  void OnRevived(Unit* unit);
  void OnAcquired(Unit* target);
  void OnReleased(Unit* target);

  Engine::Ref<Components::Health> health_;
  Engine::Ref<Components::Melee> melee_;
  uint32_t listening_ = 0;
};

}  // namespace Varnok::Combat::Abilities
