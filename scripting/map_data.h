#pragma once
// MapData: a script component that hands the level's marked scene objects
// (tower slots, hero spots, paths, named locations) to its script as the
// table field "map_data", there from the script's "Start" on.
#include <vector>

#include "engine/core/event.h"
#include "engine/scene/scene_object.h"
#include "scripting/lua_behaviour.h"

namespace Varnok::Lua {

class MapData : public LuaBehaviour {
  VARNOK_OBJECT(MapData, LuaBehaviour)
 public:
  std::vector<Engine::Ref<Engine::SceneObject>> levelData;
  std::vector<Engine::Ref<Engine::SceneObject>> towerSlots;
  std::vector<Engine::Ref<Engine::SceneObject>> heroLocations;
  std::vector<Engine::Ref<Engine::SceneObject>> paths;
  std::vector<Engine::Ref<Engine::SceneObject>> locations;
  std::vector<Engine::Ref<Engine::SceneObject>> extras;
  // Invoked after the script's "Start" (run-time subscribers).
  Engine::Event<> onStart;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("levelData", levelData);
    v("towerSlots", towerSlots);
    v("heroLocations", heroLocations);
    v("paths", paths);
    v("locations", locations);
    v("extras", extras);
  }

  // A new table: "level_data", "tower_slots", "hero_locations", "paths",
  // "locations", "extras", each holding its objects under 1..n and under
  // their names (a later name wins).
  LuaTable GetMapData() const;

 protected:
  void Awake() override;
  void Start() override;
};

}  // namespace Varnok::Lua
