#include "engine/register_types.h"

#include "engine/data/assets.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/scene_object.h"

namespace Varnok::Engine {

void RegisterEngineTypes() {
  // Touching a type's record registers it.
  Object::StaticType();
  Component::StaticType();
  Behaviour::StaticType();
  Transform::StaticType();
  SceneObject::StaticType();
  TextAsset::StaticType();
  DataAsset::StaticType();
}

}  // namespace Varnok::Engine
