#pragma once
// ApplyBuff and RemoveBuff: the buff operations as effects.
#include "abilities/buff.h"
#include "effects/unit_effect.h"

namespace Varnok::Combat::Effects {

class ApplyBuff : public UnitEffect {
  VARNOK_OBJECT(ApplyBuff, UnitEffect)
 public:
  using UnitEffect::Create;
  float duration = 0;
  Engine::Ref<Buffs::Buff> buff;  // template

  void Create(Unit* source, Unit* target) override;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("duration", duration);
    v("buff", buff);
  }
};

class RemoveBuff : public UnitEffect {
  VARNOK_OBJECT(RemoveBuff, UnitEffect)
 public:
  using UnitEffect::Create;
  Engine::Ref<Buffs::Buff> buff;  // template whose type is removed

  void Create(Unit* source, Unit* target) override;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("buff", buff);
  }
};

}  // namespace Varnok::Combat::Effects
