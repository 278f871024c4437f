/*
 * Calls StaticType() on the utility components for its registering effect, discarding the result,
 * then installs the scene-unload hook, which attaches itself only once however often this runs.
 */
#include "util/register_types.h"

#include "util/app_info.h"
#include "util/application_trigger.h"
#include "util/attachments.h"
#include "util/object_dict.h"
#include "util/quality_controller.h"
#include "util/scene_profiler.h"
#include "util/scene_unload_hook.h"
#include "util/variant_switch.h"

namespace Varnok {

void RegisterUtilTypes() {
  Attachments::StaticType();
  ObjectDict::StaticType();
  AppInfo::StaticType();
  ApplicationTrigger::StaticType();
  QualityController::StaticType();
  SceneProfiler::StaticType();
  VariantSwitch::StaticType();
  HookSceneUnload();
}

}  // namespace Varnok
