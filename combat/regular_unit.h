#pragma once
#include <memory>

#include "combat/unit.h"

namespace Varnok::Combat {
namespace States {
class MeleeFindRelay;
}

// The unit with the full state machine (DEFAULT, ENGAGED, MOVING, DEAD);
// every enabling starts it again in DEFAULT.
class RegularUnit : public Unit {
  VARNOK_OBJECT(RegularUnit, Unit)
 public:
  RegularUnit();
  ~RegularUnit() override;
  States::UnitState* GetDefaultState() const { return defaultState_; }
  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
  }

 protected:
  void BuildStates() override;
  void EnterInitialState() override;

 private:
  States::UnitState* defaultState_ = nullptr;
  std::unique_ptr<States::MeleeFindRelay> meleeRelay_;
};

}  // namespace Varnok::Combat
