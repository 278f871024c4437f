/*
 * Gives source-only effects a guarded static entry and a location form, which drops the position
 * and goes on to the Create that takes the source alone.
 */
#include "effects/simple_effect.h"

#include "effects/effect_guard.h"
#include "engine/core/type_impl.h"
#include "engine/scene/scene_object.h"

namespace Varnok::Combat::Effects {

VARNOK_DEFINE_ABSTRACT_TYPE(SimpleEffect)

void SimpleEffect::Create(SimpleEffect* effect, Unit* source) {
  if (!effect) return;
  Detail::Guarded([&] { effect->Create(source); },
                  [&] { return fmt::format("Effect={0}", effect->GetSceneObject()->GetName()); });
}

void SimpleEffect::Create(Unit* source, Engine::Vector3) { Create(source); }

}  // namespace Varnok::Combat::Effects
