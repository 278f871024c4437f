#pragma once
// ScaleBuff: the unit grows or shrinks by `scale` on all three axes for the
// buff's duration.
#include "abilities/buff.h"

namespace Varnok::Combat::Buffs {

class ScaleBuff : public Buff {
  VARNOK_OBJECT(ScaleBuff, Buff)
 public:
  float scale = 1;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("scale", scale);
  }

 protected:
  void OnApply(Unit* source) override;
  void OnRemove() override;
};

}  // namespace Varnok::Combat::Buffs
