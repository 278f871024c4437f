#pragma once
// Caster: polls the unit's automatic spells at a fixed interval and casts the
// first one, in priority order, whose conditions hold; also casts spells on
// request. A spell with an animation is cast at the animation's strike point.
#include <vector>

#include "abilities/spell.h"
#include "engine/core/block_pool.h"
#include "combat/animation_param.h"
#include "engine/core/ref.h"
#include "engine/scene/behaviour.h"

namespace Varnok::Combat {
class Unit;
}

namespace Varnok::Combat::Components {

class Caster : public Engine::Behaviour {
  VARNOK_OBJECT(Caster, Engine::Behaviour)
 public:
  void HashState(Engine::StateHasher& h) const override;
  float pollInterval = 0;  // seconds between polls; 0: no automatic casting

  // Inserted before the first spell of strictly greater priority.
  void Register(Abilities::AutoSpell* spell);
  void Unregister(Abilities::AutoSpell* spell);
  // Checks, pays and casts (or starts the cast animation); false when the
  // spell cannot be cast now.
  bool CastSpell(Abilities::Spell* spell);

  const Engine::PooledVector<Engine::Ref<Abilities::AutoSpell>>& GetSpells() const { return spells_; }
  double GetLastPollTime() const { return lastPollTime_; }

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("pollInterval", pollInterval);
  }

 protected:
  void Awake() override;
  void OnEnable() override;
  void FixedUpdate() override;
  void OnDestroy() override;

 private:
  void OnAnimationEvent(Engine::Ref<Engine::Object> arg, AnimationEventType type);

  Engine::Ref<Unit> unit_;
  Engine::Tracked<double> lastPollTime_ = 0.0;
  Engine::PooledVector<Engine::Ref<Abilities::AutoSpell>> spells_;
  Engine::Tracked<uint64_t> spellCount_ = uint64_t{0};  // spells_.size(), for the world hash
};

}  // namespace Varnok::Combat::Components
