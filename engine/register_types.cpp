#include "engine/register_types.h"

#include "engine/anim/register_types.h"
#include "engine/data/assets.h"
#include "engine/localization/language_source.h"
#include "engine/navigation/nav_mesh_source.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/kinematic_body.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/atlas.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_holder.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/physics_raycaster.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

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
  LanguageSource::StaticType();
  RegisterAnimationTypes();
  Collider::StaticType();
  SphereCollider::StaticType();
  BoxCollider::StaticType();
  KinematicBody::StaticType();
  NavMeshSource::StaticType();
  Mesh::StaticType();
  MeshHolder::StaticType();
  Renderer::StaticType();
  LineRenderer::StaticType();
  MeshRenderer::StaticType();
  SpriteRenderer::StaticType();
  Texture::StaticType();
  Atlas::StaticType();
  Camera::StaticType();
  Text::StaticType();
  Image::StaticType();
  Button::StaticType();
  EventSystem::StaticType();
  PhysicsRaycaster::StaticType();
}

}  // namespace Varnok::Engine
