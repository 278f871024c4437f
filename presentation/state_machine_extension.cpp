/*
 * Hands the configured action and loop flag to the animation player on the animator's object
 * whenever the state is entered; without a player nothing happens.
 */
#include "presentation/state_machine_extension.h"

#include "engine/anim/animator.h"
#include "engine/core/type_impl.h"
#include "engine/scene/scene_object.h"
#include "engine/anim/animation_player.h"

namespace Varnok::Visuals {

VARNOK_DEFINE_TYPE(StateMachineExtension)

void StateMachineExtension::OnStateEnter(Engine::Animator& animator, const std::string&) {
  if (Engine::AnimationPlayer* player = animator.GetComponent<Engine::AnimationPlayer>()) player->Play(action, isLooping);
}

}  // namespace Varnok::Visuals
