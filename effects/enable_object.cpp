#include "effects/enable_object.h"

#include "combat/unit.h"
#include "engine/core/type_impl.h"
#include "engine/scene/scene_object.h"

namespace Varnok::Combat::Effects {

VARNOK_DEFINE_TYPE(EnableObject)

void EnableObject::Create(Unit*, Unit* target) {
  Engine::Transform& node = target->GetTransform();
  Engine::Transform* found = node.Find(childPath);
  // Only descendants: an empty path, "." or ".." never switch the unit itself
  // or what lies above it.
  if (!found || found == &node || !found->IsChildOf(&node)) return;
  found->GetSceneObject()->SetActive(enable);
}

}  // namespace Varnok::Combat::Effects
