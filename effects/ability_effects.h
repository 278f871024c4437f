#pragma once
// ModifyAbility and SwapAbility: abilities are children of the unit's object
// named like their templates; these remove them by that name and add copies.
#include <vector>

#include "abilities/ability.h"
#include "effects/unit_effect.h"

namespace Varnok::Combat::Effects {

class ModifyAbility : public UnitEffect {
  VARNOK_OBJECT(ModifyAbility, UnitEffect)
 public:
  using UnitEffect::Create;
  std::vector<Engine::Ref<Abilities::Ability>> abilitiesDisabled;
  std::vector<Engine::Ref<Abilities::Ability>> abilitiesEnabled;

  void Create(Unit* source, Unit* target) override;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("abilitiesDisabled", abilitiesDisabled);
    v("abilitiesEnabled", abilitiesEnabled);
  }
};

// Replaces one ability by another in the same place among the unit's children.
class SwapAbility : public UnitEffect {
  VARNOK_OBJECT(SwapAbility, UnitEffect)
 public:
  using UnitEffect::Create;
  Engine::Ref<Abilities::Ability> abilityRemoved;
  Engine::Ref<Abilities::Ability> abilityAdded;

  void Create(Unit* source, Unit* target) override;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("abilityRemoved", abilityRemoved);
    v("abilityAdded", abilityAdded);
  }
};

}  // namespace Varnok::Combat::Effects
