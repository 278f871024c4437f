#pragma once
// The first step of loading the game: the hot-update module "LibRuntime"
// goes to the module bridge, whose Varnok3Protocol.GameConfig.Init and
// Varnok3Protocol.PlayerData.Init then get the login's game configuration
// and player data. Throws with a clear message when the module is refused.
#include <string>
#include <string_view>

namespace Varnok3 {

void LoadHotUpdateModule(std::string_view moduleBytes, const std::string& gameConfig, const std::string& playerData);

}  // namespace Varnok3
