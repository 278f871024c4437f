#include "util/scene_unload_hook.h"

#include "engine/core/event.h"
#include "engine/scene/scene.h"
#include "util/transform_lookup.h"

namespace Varnok {

namespace {
void OnSceneUnloaded(Engine::Scene&) {
  // The parked copies and mount points went with their scene.
  ClearPoolMapOnUnload();
  TransformLookup::ClearCache();
}
}  // namespace

void HookSceneUnload() {
  static const bool hooked = [] {
    Engine::SceneManager::SceneUnloaded().Add(Engine::Delegate<Engine::Scene&>(&OnSceneUnloaded));
    return true;
  }();
  (void)hooked;
}

}  // namespace Varnok
