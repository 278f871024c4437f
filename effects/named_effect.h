#pragma once
// Named effects: fire the effect the source unit holds under `effectName`,
// looked up at every firing, so changes to the source's table (scripts,
// ModifyNamedEffect) change what later firings do. Nothing fires without a
// source, for a name the source lacks, or for an effect of the wrong kind.
#include <string>

#include "effects/simple_effect.h"

namespace Varnok::Combat::Effects {

// The source's named effect, or null when absent or not of kind T.
template <class T>
T* FindNamedEffect(const Unit* source, const std::string& name);

class UnitNamedEffect : public UnitEffect {
  VARNOK_OBJECT(UnitNamedEffect, UnitEffect)
 public:
  using UnitEffect::Create;
  std::string effectName;

  void Create(Unit* source, Unit* target) override;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("effectName", effectName);
  }
};

class LocationNamedEffect : public LocationEffect {
  VARNOK_OBJECT(LocationNamedEffect, LocationEffect)
 public:
  using LocationEffect::Create;
  std::string effectName;

  void Create(Unit* source, Engine::Vector3 target) override;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("effectName", effectName);
  }
};

class SimpleNamedEffect : public SimpleEffect {
  VARNOK_OBJECT(SimpleNamedEffect, SimpleEffect)
 public:
  using SimpleEffect::Create;
  std::string effectName;

  void Create(Unit* source) override;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("effectName", effectName);
  }
};

}  // namespace Varnok::Combat::Effects
