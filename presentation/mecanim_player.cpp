/*
 * Passes play and speed requests to an animator, which Awake looks up on the object unless one was
 * set; without an animator both do nothing.
 */
#include "presentation/mecanim_player.h"

#include "engine/core/type_impl.h"
#include "engine/scene/scene_object.h"

namespace Varnok {

VARNOK_DEFINE_TYPE(MecanimPlayer)

void MecanimPlayer::Awake() {
  if (!animator.Get()) animator = GetComponent<Engine::Animator>();
}

void MecanimPlayer::Play(const std::string& action, bool) {
  if (Engine::Animator* a = animator.Get()) a->Play(action, 0, 0.0f);
}

void MecanimPlayer::ChangeSpeed(float speed) {
  if (Engine::Animator* a = animator.Get()) a->speed = speed;
}

}  // namespace Varnok
