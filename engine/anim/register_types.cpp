/*
 * Registers the animation types in one place by asking for their static types.
 */
#include "engine/anim/register_types.h"

#include "engine/anim/animation_player.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/anim/skeleton_component.h"
#include "engine/anim/skeleton_data.h"
#include "engine/anim/state_machine_behaviour.h"

namespace Varnok::Engine {

// Abstract bases are listed beside the concrete types. A type added to this group needs its own
// StaticType() call here to be registered with them.
void RegisterAnimationTypes() {
  AnimationPlayer::StaticType();
  SkeletonData::StaticType();
  SkeletonComponent::StaticType();
  SkeletonAnimation::StaticType();
  SkeletonGraphic::StaticType();
  SkeletonGraphicRT::StaticType();
  StateMachineBehaviour::StaticType();
  AnimatorController::StaticType();
  Animator::StaticType();
}

}  // namespace Varnok::Engine
