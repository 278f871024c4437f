/*
 * Turns a component's lists of scene object references into Lua tables and publishes them on the
 * script's own table while the component wakes. The tables are snapshots: changes made to the
 * lists afterwards do not reach a table already handed out.
 */
#include "scripting/map_data.h"

#include "engine/core/type_impl.h"

namespace Varnok::Lua {

VARNOK_DEFINE_TYPE_NAMED(MapData, "Varnok.Lua.MapData")

namespace {
LuaTable ToTable(const std::vector<Engine::Ref<Engine::SceneObject>>& objects) {
  LuaTable t = LuaBehaviour::NewLuaTable();
  int64_t i = 0;
  for (const auto& ref : objects) {
    // Counts before the null test so later objects keep their list position: A, empty, B gives
    // t[1] = A and t[3] = B.
    ++i;
    const Engine::SceneObject* obj = ref.Get();
    if (!obj) continue;  // a hole, like a nil element
    t.Set(i, static_cast<const Engine::Object*>(obj));
    t.Set(std::string_view(obj->GetName()), static_cast<const Engine::Object*>(obj));
  }
  return t;
}
}  // namespace

LuaTable MapData::GetMapData() const {
  LuaTable data = NewLuaTable();
  data.Set("level_data", ToTable(levelData));
  data.Set("tower_slots", ToTable(towerSlots));
  data.Set("hero_locations", ToTable(heroLocations));
  data.Set("paths", ToTable(paths));
  data.Set("locations", ToTable(locations));
  data.Set("extras", ToTable(extras));
  return data;
}

void MapData::Awake() {
  // The base class goes first because the script table tested next belongs to it; without that
  // table there is nowhere to put map_data.
  LuaBehaviour::Awake();
  if (!GetLuaTable()) return;
  try {
    GetLuaTable().Set("map_data", GetMapData());
  } catch (const std::exception& e) {
    ReportFailure(e.what());
  }
}

void MapData::Start() {
  LuaBehaviour::Start();
  onStart.Raise();
}

}  // namespace Varnok::Lua
