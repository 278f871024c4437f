/*
 * Ties an ability to its unit while it is enabled; the unit is looked up afresh on every enabling.
 */
#include "abilities/ability.h"

#include "combat/unit.h"
#include "engine/core/type_impl.h"
#include "engine/scene/scene_object.h"

namespace Varnok::Combat::Abilities {

VARNOK_DEFINE_ABSTRACT_TYPE(Ability)

void Ability::OnEnable() { unit_ = GetComponentInParent<Unit>(); }
void Ability::OnDisable() { unit_ = nullptr; }

}  // namespace Varnok::Combat::Abilities
