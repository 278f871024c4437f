#include "util/register_types.h"

#include "util/attachments.h"
#include "util/object_dict.h"
#include "util/scene_unload_hook.h"

namespace Varnok {

void RegisterUtilTypes() {
  Attachments::StaticType();
  ObjectDict::StaticType();
  HookSceneUnload();
}

}  // namespace Varnok
