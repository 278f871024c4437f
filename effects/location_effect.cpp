/*
 * Reduces firing at a unit to firing at the spot where it stands, and gives callers a guarded
 * static entry.
 */
#include "effects/location_effect.h"

#include "combat/unit.h"
#include "effects/effect_guard.h"
#include "engine/core/type_impl.h"
#include "engine/scene/scene_object.h"

namespace Varnok::Combat::Effects {

VARNOK_DEFINE_ABSTRACT_TYPE(LocationEffect)

void LocationEffect::Create(LocationEffect* effect, Unit* source, Engine::Vector3 target) {
  if (!effect) return;
  Detail::Guarded([&] { effect->Create(source, target); },
                  [&] { return fmt::format("Effect={0}", effect->GetSceneObject()->GetName()); });
}

// Goes through the virtual point overload, so derived effects implement that one; target must not
// be null.
void LocationEffect::Create(Unit* source, Unit* target) {
  Create(source, target->GetTransform().GetPosition());
}

}  // namespace Varnok::Combat::Effects
