#include "abilities/scale_buff.h"

#include "combat/unit.h"
#include "engine/core/type_impl.h"
#include "engine/scene/transform.h"

namespace Varnok::Combat::Buffs {

VARNOK_DEFINE_TYPE(ScaleBuff)

void ScaleBuff::OnApply(Unit*) {
  if (Unit* u = unit.Get()) u->GetTransform().SetLocalScale(u->GetTransform().GetLocalScale() * scale);
}

void ScaleBuff::OnRemove() {
  // A scale of 0 cannot be divided out again; the unit keeps it.
  if (scale == 0.0f) return;
  if (Unit* u = unit.Get()) u->GetTransform().SetLocalScale(u->GetTransform().GetLocalScale() / scale);
}

}  // namespace Varnok::Combat::Buffs
