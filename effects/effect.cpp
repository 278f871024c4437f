#include "effects/effect.h"

#include <fmt/format.h>

#include "backend/logging/event_logger.h"
#include "combat/unit.h"
#include "effects/unit_effect.h"
#include "engine/core/type_impl.h"
#include "engine/scene/scene_object.h"

namespace Varnok::Combat::Effects {

VARNOK_DEFINE_ABSTRACT_TYPE(Effect)
VARNOK_DEFINE_ABSTRACT_TYPE(UnitEffect)

void UnitEffect::Create(UnitEffect* effect, Unit* source, Unit* target) {
  if (!effect || !target) return;
  try {
    effect->Create(source, target);
  } catch (const std::exception& e) {
    Varnok3::Logger::ReportException(
        fmt::format("Effect={0}, Target={1}", effect->GetSceneObject()->GetName(), target->GetSceneObject()->GetName()), e);
  }
}

}  // namespace Varnok::Combat::Effects
