#pragma once
// Ability: anything a unit can do beyond moving and being hit; a component
// on a child object of the unit's scene object.
#include "engine/core/ref.h"
#include "engine/scene/behaviour.h"

namespace Varnok::Combat {
class Unit;
}

namespace Varnok::Combat::Abilities {

class Ability : public Engine::Behaviour {
  VARNOK_OBJECT(Ability, Engine::Behaviour)
 public:
  Unit* GetUnit() const { return unit_.Get(); }
  // The ability has no unit: it was disabled, or its unit destroyed.
  bool Deleted() const { return !unit_.Get(); }

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
  }

 protected:
  // Finds the unit on the ability's object or above it.
  void OnEnable() override;
  void OnDisable() override;

  Engine::Ref<Unit> unit_;
};

}  // namespace Varnok::Combat::Abilities
