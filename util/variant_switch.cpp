/*
 * Runs the variant test once, in Awake; an empty list counts as not listed, leaving the object
 * active only when isNot is set.
 */
#include "util/variant_switch.h"

#include <algorithm>

#include "engine/core/type_impl.h"
#include "engine/scene/scene_object.h"

namespace Varnok {

VARNOK_DEFINE_TYPE_NAMED(VariantSwitch, "Varnok.VariantSwitch")

void VariantSwitch::Awake() {
  const bool listed = std::find(variants.begin(), variants.end(), Platform::GetVariant()) != variants.end();
  GetSceneObject()->SetActive(listed != isNot);
}

}  // namespace Varnok
