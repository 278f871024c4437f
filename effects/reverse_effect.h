#pragma once
// ReverseEffect: fires its effect with source and target swapped, so the
// one who was hit strikes back; nothing without a source.
#include "effects/unit_effect.h"
#include "engine/core/ref.h"

namespace Varnok::Combat::Effects {

class ReverseEffect : public UnitEffect {
  VARNOK_OBJECT(ReverseEffect, UnitEffect)
 public:
  using UnitEffect::Create;
  Engine::Ref<UnitEffect> effect;

  void Create(Unit* source, Unit* target) override;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("effect", effect);
  }
};

}  // namespace Varnok::Combat::Effects
