#include "effects/animation_effects.h"

#include "combat/actor.h"
#include "combat/unit.h"
#include "engine/core/type_impl.h"
#include "engine/scene/scene_object.h"
#include "util/object_utils.h"

namespace Varnok::Combat::Effects {

VARNOK_DEFINE_TYPE(PlayAnimation)
VARNOK_DEFINE_TYPE(SwapAnimation)

namespace {
const std::string kIdle = "idle";
const std::string kModel = "Model";

// The actor keeps the callback for the whole animation, longer than the
// effect object may live, so it is bound to no object: all it needs is the
// unit it was started on.
void OnAnimationEvent(Engine::Ref<Engine::Object> arg, AnimationEventType type) {
  if (type != AnimationEventType::COMPLETED) return;
  auto* u = dynamic_cast<Unit*>(arg.Get());
  if (!u) return;
  if (Components::Actor* actor = u->GetActor()) actor->Play(kIdle, true);
}
}  // namespace

void PlayAnimation::Create(Unit*, Unit* target) {
  Components::Actor* actor = target->GetActor();
  if (!actor) return;
  Components::AnimationCallback callback(&OnAnimationEvent);
  Engine::Ref<Engine::Object> arg(target);
  if (isBlocking) {
    actor->BlockingPlay(animationParam, callback, arg);
  } else {
    actor->Play(animationParam, callback, arg);
  }
}

void SwapAnimation::Create(Unit*, Unit* target) {
  Engine::Transform& node = target->GetTransform();
  for (Engine::Transform* child : node.Children()) {
    Engine::SceneObject* obj = child->GetSceneObject();
    if (obj->GetName() != kModel || !obj->GetComponent<Engine::AnimationPlayer>()) continue;
    obj->SetActive(false);
    child->SetParent(nullptr);
    Engine::Object::Destroy(obj);
    break;  // the walk stops here: the children list just changed
  }
  Engine::AnimationPlayer* added = ObjectUtils::Instantiate(player.Get(), &node);
  if (!added) return;
  added->GetSceneObject()->SetActive(true);
  Components::Actor* actor = target->GetActor();
  if (!actor) return;
  actor->AttachPlayer(added);
  const AnimationParam& current = actor->GetCurrentAnimation();
  if (current.isLooping) added->Play(current.action, true);
}

}  // namespace Varnok::Combat::Effects
