#pragma once
// EnableObject: switches a descendant of the target's object on or off.
#include <string>

#include "effects/unit_effect.h"

namespace Varnok::Combat::Effects {

class EnableObject : public UnitEffect {
  VARNOK_OBJECT(EnableObject, UnitEffect)
 public:
  using UnitEffect::Create;
  std::string childPath;  // child names separated by "/"
  bool enable = false;

  void Create(Unit* source, Unit* target) override;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("childPath", childPath);
    v("enable", enable);
  }
};

}  // namespace Varnok::Combat::Effects
