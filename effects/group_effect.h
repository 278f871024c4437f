#pragma once
// Group effects: fire every child in list order with the same source and
// target (or position). A child that throws is logged by its fire operation
// and the next one still fires.
#include <vector>

#include "effects/simple_effect.h"
#include "engine/core/ref.h"

namespace Varnok::Combat::Effects {

class UnitGroupEffect : public UnitEffect {
  VARNOK_OBJECT(UnitGroupEffect, UnitEffect)
 public:
  using UnitEffect::Create;
  std::vector<Engine::Ref<UnitEffect>> effects;

  void Create(Unit* source, Unit* target) override;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("effects", effects);
  }
};

class LocationGroupEffect : public LocationEffect {
  VARNOK_OBJECT(LocationGroupEffect, LocationEffect)
 public:
  using LocationEffect::Create;
  std::vector<Engine::Ref<LocationEffect>> effects;

  void Create(Unit* source, Engine::Vector3 target) override;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("effects", effects);
  }
};

class SimpleGroupEffect : public SimpleEffect {
  VARNOK_OBJECT(SimpleGroupEffect, SimpleEffect)
 public:
  using SimpleEffect::Create;
  std::vector<Engine::Ref<SimpleEffect>> effects;

  void Create(Unit* source) override;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("effects", effects);
  }
};

}  // namespace Varnok::Combat::Effects
