#include "abilities/buff.h"

#include "engine/core/type_impl.h"

namespace Varnok::Combat::Buffs {

VARNOK_DEFINE_TYPE(Buff)

}  // namespace Varnok::Combat::Buffs
