#pragma once
#include "combat/unit.h"

namespace Varnok::Combat {

// A unit that never changes state: its only state ignores every message.
class DummyUnit : public Unit {
  VARNOK_OBJECT(DummyUnit, Unit)
 public:
  DummyUnit();
  ~DummyUnit() override;
  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
  }

 protected:
  void BuildStates() override;
};

}  // namespace Varnok::Combat
