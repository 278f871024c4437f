#pragma once
// Permanent changes to what a unit holds: its immunities (ModifyImmunity),
// its named-effect table (ModifyNamedEffect) and its stats (ModifyStats).
#include <string>
#include <vector>

#include "abilities/buff.h"
#include "combat/unit.h"
#include "effects/stat_modifiers.h"
#include "effects/unit_effect.h"

namespace Varnok::Combat::Effects {

class ModifyImmunity : public UnitEffect {
  VARNOK_OBJECT(ModifyImmunity, UnitEffect)
 public:
  using UnitEffect::Create;
  std::vector<Engine::Ref<Buffs::Buff>> immunitiesDisabled;
  std::vector<Engine::Ref<Buffs::Buff>> immunitiesEnabled;

  void Create(Unit* source, Unit* target) override;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("immunitiesDisabled", immunitiesDisabled);
    v("immunitiesEnabled", immunitiesEnabled);
  }
};

class ModifyNamedEffect : public UnitEffect {
  VARNOK_OBJECT(ModifyNamedEffect, UnitEffect)
 public:
  using UnitEffect::Create;
  std::vector<std::string> effectsRemoved;
  std::vector<NamedEffect> effectsAdded;  // added or replacing

  void Create(Unit* source, Unit* target) override;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("effectsRemoved", effectsRemoved);
    v("effectsAdded", effectsAdded);
  }
};

// Applies fourteen stat deltas for good: nothing takes them back.
class ModifyStats : public UnitEffect {
  VARNOK_OBJECT(ModifyStats, UnitEffect)
 public:
  using UnitEffect::Create;
  StatModifiers stats;  // in content: maxLife, lifeRegen, ... as fields of the effect

  void Create(Unit* source, Unit* target) override;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    stats.Visit(v);
  }
};

}  // namespace Varnok::Combat::Effects
