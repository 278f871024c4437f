/*
 * Touches the type record of each listed engine class once, so that lookups by name can find
 * classes no other code has used yet. The calls are made for their side effect and their results
 * are dropped. The list is kept by hand: a new type left out of it is registered only when
 * something else touches its record.
 */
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
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_mask_2d.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "engine/ui/event_system.h"
#include "engine/ui/physics_raycaster.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace Varnok::Engine {

void RegisterEngineTypes() {
  // Touching a type's record registers it.
  Object::StaticType();
  // Abstract-looking bases get a line of their own too, next to the types derived from them.
  Component::StaticType();
  Behaviour::StaticType();
  Transform::StaticType();
  SceneObject::StaticType();
  TextAsset::StaticType();
  DataAsset::StaticType();
  LanguageSource::StaticType();
  // Animation types keep their own list, so additions there do not touch this function.
  RegisterAnimationTypes();
  // TriggerListener has no line among the physics types: it is a plain interface without a type
  // record.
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
  // Atlas extends DataAsset, registered above, and refers to a Texture.
  Atlas::StaticType();
  Camera::StaticType();
  Text::StaticType();
  Image::StaticType();
  RectTransform::StaticType();
  Canvas::StaticType();
  CanvasScaler::StaticType();
  CanvasGroup::StaticType();
  RectMask2D::StaticType();
  GraphicRaycaster::StaticType();
  Graphic::StaticType();
  // This type and the two after it have no header of their own name above; they arrive through the
  // other interface headers.
  BaseMeshEffect::StaticType();
  Shadow::StaticType();
  Outline::StaticType();
  Selectable::StaticType();
  Button::StaticType();
  Toggle::StaticType();
  ToggleGroup::StaticType();
  Slider::StaticType();
  InputField::StaticType();
  InputFieldCaret::StaticType();
  Dropdown::StaticType();
  ScrollRect::StaticType();
  LayoutElement::StaticType();
  LayoutGroup::StaticType();
  HorizontalOrVerticalLayoutGroup::StaticType();
  HorizontalLayoutGroup::StaticType();
  VerticalLayoutGroup::StaticType();
  GridLayoutGroup::StaticType();
  ContentSizeFitter::StaticType();
  EventSystem::StaticType();
  // Each class named here must be a complete type, so a new line usually needs its include as
  // well.
  PhysicsRaycaster::StaticType();
}

}  // namespace Varnok::Engine
