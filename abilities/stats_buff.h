#pragma once
// StatsBuff: stat modifiers held for the buff's duration.
#include "abilities/buff.h"
#include "effects/stat_modifiers.h"

namespace Varnok::Combat::Buffs {

class StatsBuff : public Buff {
  VARNOK_OBJECT(StatsBuff, Buff)
 public:
  StatModifiers stats;  // in content: maxLife, lifeRegen, ... as fields of the buff

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    stats.Visit(v);
  }

 protected:
  void OnApply(Unit* source) override;
  void OnRemove() override;
};

}  // namespace Varnok::Combat::Buffs
