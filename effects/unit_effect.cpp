/*
 * Fires an effect on a unit inside a guard. The null check comes first because the guarded call
 * and the message callback both use effect and target; source is passed on unchecked, as it may be
 * null.
 */
#include "effects/unit_effect.h"

#include "combat/unit.h"
#include "effects/effect_guard.h"
#include "engine/core/type_impl.h"
#include "engine/scene/scene_object.h"

namespace Varnok::Combat::Effects {

VARNOK_DEFINE_ABSTRACT_TYPE(UnitEffect)

void UnitEffect::Create(UnitEffect* effect, Unit* source, Unit* target) {
  if (!effect || !target) return;
  Detail::Guarded([&] { effect->Create(source, target); },
                  [&] {
                    return fmt::format("Effect={0}, Target={1}", effect->GetSceneObject()->GetName(),
                                       target->GetSceneObject()->GetName());
                  });
}

}  // namespace Varnok::Combat::Effects
