#pragma once
// RestoreUnit: full life and shield, and every buff removed but the kinds
// listed to keep.
#include <set>
#include <vector>

#include "abilities/buff.h"
#include "effects/unit_effect.h"

namespace Varnok::Combat::Effects {

class RestoreUnit : public UnitEffect {
  VARNOK_OBJECT(RestoreUnit, UnitEffect)
 public:
  using UnitEffect::Create;
  std::vector<Engine::Ref<Buffs::Buff>> buffsToKeep;
  // ---- run time, on the template: built on first use ----
  std::set<int> buffTypesToKeep;

  void Create(Unit* source, Unit* target) override;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("buffsToKeep", buffsToKeep);
  }

 private:
  bool keepSetBuilt_ = false;
  std::vector<int> present_;  // the buff types found on the target, reused
};

}  // namespace Varnok::Combat::Effects
