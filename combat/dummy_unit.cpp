/*
 * Gives the unit a single DummyState to stand in.
 */
#include "combat/dummy_unit.h"

#include "abilities/buff.h"
#include "combat/states/dummy_state.h"
#include "effects/effect.h"
#include "engine/core/type_impl.h"

namespace Varnok::Combat {

VARNOK_DEFINE_TYPE(DummyUnit)

DummyUnit::DummyUnit() = default;
DummyUnit::~DummyUnit() = default;

void DummyUnit::BuildStates() {
  // Keeps a repeated call from adding a second state.
  if (GetCurrentState()) return;
  SetCurrentState(AddState<States::DummyState>());
}

}  // namespace Varnok::Combat
