/*
 * Changes which ability objects hang under a unit. Both effects find an old ability by its
 * object's name among the direct children and add copies, so the templates stay untouched; the
 * source unit plays no part.
 */
#include "effects/ability_effects.h"

#include "combat/unit.h"
#include "engine/core/type_impl.h"
#include "engine/scene/scene_object.h"
#include "util/object_utils.h"

namespace Varnok::Combat::Effects {

VARNOK_DEFINE_TYPE(ModifyAbility)
VARNOK_DEFINE_TYPE(SwapAbility)

namespace {

// The direct child of node named like the template's object.
Engine::Transform* ChildNamedLike(Engine::Transform& node, const Abilities::Ability* tmpl) {
  if (!tmpl) return nullptr;
  const std::string& name = tmpl->GetSceneObject()->GetName();
  for (Engine::Transform* child : node.Children())
    if (child->GetSceneObject()->GetName() == name) return child;
  return nullptr;
}

// A copy of the template's object under node, keeping its name; active.
Engine::SceneObject* AddCopy(Engine::Transform& node, const Abilities::Ability* tmpl, int siblingIndex = -1) {
  if (!tmpl) return nullptr;
  Engine::SceneObject* copy = ObjectUtils::Instantiate(tmpl->GetSceneObject(), &node);
  if (!copy) return nullptr;
  // A negative index leaves the copy where Instantiate put it.
  if (siblingIndex >= 0) copy->GetTransform().SetSiblingIndex(siblingIndex);
  copy->SetActive(true);
  return copy;
}

}  // namespace

void ModifyAbility::Create(Unit*, Unit* target) {
  Engine::Transform& node = target->GetTransform();
  // Removal runs first, so the name search cannot hit a copy added by this same call.
  for (const auto& tmpl : abilitiesDisabled)
    if (Engine::Transform* child = ChildNamedLike(node, tmpl.Get())) Engine::Object::Destroy(child->GetSceneObject());
  for (const auto& tmpl : abilitiesEnabled) AddCopy(node, tmpl.Get());
}

void SwapAbility::Create(Unit*, Unit* target) {
  Engine::Transform& node = target->GetTransform();
  Engine::Transform* old = ChildNamedLike(node, abilityRemoved.Get());
  // Without the old ability the new one is not added either.
  if (!old) return;
  // The place must be read before the old object is destroyed.
  int index = old->GetSiblingIndex();
  Engine::Object::Destroy(old->GetSceneObject());
  AddCopy(node, abilityAdded.Get(), index);
}

}  // namespace Varnok::Combat::Effects
