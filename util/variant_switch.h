#pragma once
// VariantSwitch: shows its object only in some build variants. When created,
// the object stays active exactly when "this build's variant is listed"
// differs from `isNot`: a plain switch shows the object only in the listed
// variants, an inverted one hides it there.
#include <vector>

#include "engine/scene/behaviour.h"
#include "util/platform.h"

namespace Varnok {

class VariantSwitch : public Engine::Behaviour {
  VARNOK_OBJECT(VariantSwitch, Engine::Behaviour)
 public:
  std::vector<Variant> variants;
  bool isNot = false;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("variants", variants);
    v("isNot", isNot);
  }

 protected:
  void Awake() override;
};

}  // namespace Varnok
