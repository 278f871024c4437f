#pragma once
// Invincible: the unit's life cannot reach 0 for the buff's duration; the
// flag it had before comes back afterwards.
#include "abilities/buff.h"

namespace Varnok::Combat::Buffs {

class Invincible : public Buff {
  VARNOK_OBJECT(Invincible, Buff)
 public:
  bool oldValue = false;  // run time

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
  }

 protected:
  void OnApply(Unit* source) override;
  void OnRemove() override;

 private:
  Engine::Ref<Components::Health> health_;
};

}  // namespace Varnok::Combat::Buffs
