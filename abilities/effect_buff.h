#pragma once
// EffectBuff: fires its effect on the unit once, when applied.
#include "abilities/buff.h"
#include "effects/unit_effect.h"

namespace Varnok::Combat::Buffs {

class EffectBuff : public Buff {
  VARNOK_OBJECT(EffectBuff, Buff)
 public:
  Engine::Ref<Effects::UnitEffect> effect;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("effect", effect);
  }

 protected:
  void OnApply(Unit* source) override;
};

}  // namespace Varnok::Combat::Buffs
