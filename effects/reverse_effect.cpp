/*
 * Passes the call on through UnitEffect::Create with the two units in exchanged places.
 */
#include "effects/reverse_effect.h"

#include "engine/core/type_impl.h"

namespace Varnok::Combat::Effects {

VARNOK_DEFINE_TYPE(ReverseEffect)

void ReverseEffect::Create(Unit* source, Unit* target) { UnitEffect::Create(effect.Get(), target, source); }

}  // namespace Varnok::Combat::Effects
