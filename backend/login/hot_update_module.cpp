/*
 * Loads the runtime module, then hands it the configuration and the player data, in that order, so
 * both Init calls reach a loaded module.
 */
#include "backend/login/hot_update_module.h"

#include "backend/runtime/runtime_behaviour.h"

namespace Varnok3 {

void LoadHotUpdateModule(std::string_view moduleBytes, const std::string& gameConfig, const std::string& playerData) {
  RuntimeBehaviour::LoadRuntime(moduleBytes);
  RuntimeBehaviour::RuntimeInvoke("Varnok3Protocol.GameConfig", "Init", nullptr, {gameConfig});
  RuntimeBehaviour::RuntimeInvoke("Varnok3Protocol.PlayerData", "Init", nullptr, {playerData});
}

}  // namespace Varnok3
