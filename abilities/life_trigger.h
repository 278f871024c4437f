#pragma once
// LifeTrigger: a passive ability that fires its effect the first time the
// unit's life falls to triggerRatio of its maximum (a killing blow does not
// count), and again in the next life after a revival.
#include "abilities/ability.h"
#include "effects/unit_effect.h"
#include "engine/core/ref.h"

namespace Varnok::Combat::Components {
class Health;
}

namespace Varnok::Combat::Abilities {

class LifeTrigger : public Ability {
  VARNOK_OBJECT(LifeTrigger, Ability)
 public:
  float triggerRatio = 0;
  Engine::Ref<Effects::UnitEffect> effect;  // unit -> unit

  bool isTriggered = false;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("triggerRatio", triggerRatio);
    v("effect", effect);
  }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnLifeChanged(Unit* unit, float life);
  void OnRevived(Unit* unit);

  Engine::Ref<Components::Health> health_;
};

}  // namespace Varnok::Combat::Abilities
