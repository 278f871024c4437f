#pragma once
// Terror: the unit turns back and walks its path backwards; whoever was
// fighting it lets go.
#include "abilities/buff.h"

namespace Varnok::Combat::Buffs {

class Terror : public Buff {
  VARNOK_OBJECT(Terror, Buff)
 public:
  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
  }

 protected:
  void OnApply(Unit* source) override;
  void OnRemove() override;
};

}  // namespace Varnok::Combat::Buffs
