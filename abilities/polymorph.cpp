#include "abilities/polymorph.h"

#include "combat/actor.h"
#include "combat/unit.h"
#include "engine/core/type_impl.h"
#include "engine/scene/scene_object.h"
#include "util/object_utils.h"

namespace Varnok::Combat::Buffs {

VARNOK_DEFINE_TYPE(Polymorph)

namespace {
const std::string kModel = "Model";

// The first direct child named "Model" that carries an animation player.
Engine::AnimationPlayer* FindModel(Engine::Transform& node) {
  for (Engine::Transform* child : node.Children()) {
    Engine::SceneObject* obj = child->GetSceneObject();
    if (obj->GetName() != kModel) continue;
    if (auto* p = obj->GetComponent<Engine::AnimationPlayer>()) return p;
  }
  return nullptr;
}

// Makes p the actor's player and carries a looping animation over to it.
void Attach(Unit& u, Engine::AnimationPlayer* p) {
  Components::Actor* actor = u.GetActor();
  if (!actor || !p) return;
  actor->AttachPlayer(p);
  const AnimationParam& current = actor->GetCurrentAnimation();
  if (current.isLooping) p->Play(current.action, true);
}
}  // namespace

void Polymorph::OnApply(Unit*) {
  // A reused instance must not bring back a model kept aside for another unit.
  oldPlayer = nullptr;
  newPlayer = nullptr;
  Unit* u = unit.Get();
  if (!u) return;
  Engine::Transform& node = u->GetTransform();
  if (Engine::AnimationPlayer* old = FindModel(node)) {
    old->GetSceneObject()->SetActive(false);
    old->GetTransform().SetParent(nullptr, false);  // keeps its placement on the unit
    oldPlayer = old;
  }
  if (Engine::AnimationPlayer* disguise = ObjectUtils::Instantiate(player.Get(), &node)) {
    disguise->GetSceneObject()->SetActive(true);
    newPlayer = disguise;
    Attach(*u, disguise);
  }
}

void Polymorph::OnRemove() {
  Engine::AnimationPlayer* disguise = newPlayer.Get();
  if (!disguise) return;
  disguise->GetSceneObject()->SetActive(false);
  disguise->GetTransform().SetParent(nullptr);
  Engine::Object::Destroy(disguise->GetSceneObject());
  newPlayer = nullptr;
  Engine::AnimationPlayer* old = oldPlayer.Get();
  oldPlayer = nullptr;
  Unit* u = unit.Get();
  if (!old || !u) return;
  old->GetTransform().SetParent(&u->GetTransform(), false);
  old->GetSceneObject()->SetActive(true);
  Attach(*u, old);
}

void Polymorph::OnDisable() {
  Buff::OnDisable();
  // Going away with the unit: the model kept aside has no unit to return to.
  if (!GetSceneObject()->IsDestroying()) return;
  if (Engine::AnimationPlayer* old = oldPlayer.Get()) Engine::Object::Destroy(old->GetSceneObject());
  oldPlayer = nullptr;
}

}  // namespace Varnok::Combat::Buffs
