/*
 * Asks each listed class for its static type, which is what registers it; the returned values are
 * not used. A further type to be registered this way needs both its include above and its own line
 * in the function.
 */
#include "presentation/register_types.h"

#include "presentation/animation_event_handler.h"
#include "presentation/camera_controller.h"
#include "presentation/button_deselection.h"
#include "presentation/camera_controller_resizer.h"
#include "presentation/key_trigger.h"
#include "presentation/mouse_trigger.h"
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
  MouseTrigger::StaticType();
  KeyTrigger::StaticType();
  ButtonDeselection::StaticType();
}

}  // namespace Varnok::Visuals
