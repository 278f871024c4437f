#include "presentation/register_types.h"

#include "presentation/animation_event_handler.h"
#include "presentation/camera_controller.h"
#include "presentation/camera_controller_resizer.h"
#include "presentation/mecanim_player.h"
#include "presentation/spine_player.h"
#include "presentation/state_machine_extension.h"

namespace Varnok::Visuals {

void RegisterPresentationTypes() {
  SpinePlayer::StaticType();
  MecanimPlayer::StaticType();
  AnimationEventHandler::StaticType();
  StateMachineExtension::StaticType();
  CameraController::StaticType();
  CameraControllerResizer::StaticType();
}

}  // namespace Varnok::Visuals
