#include "scripting/register_types.h"

#include "presentation/input_serializer.h"
#include "presentation/mouse_handler.h"
#include "scripting/lua_behaviour.h"
#include "scripting/lua_hero_spawner.h"
#include "scripting/lua_mouse_handler.h"
#include "scripting/map_data.h"
#include "scripting/pointer_event_record.h"
#include "scripting/trigger.h"

namespace Varnok::Lua {

void RegisterScriptingTypes() {
  LuaBehaviour::StaticType();
  Trigger::StaticType();
  MapData::StaticType();
  LuaHeroSpawner::StaticType();
  // The input pieces the event library and the unit selection rely on.
  InputSerializer::StaticType();
  MouseHandler::StaticType();
  LuaMouseHandler::StaticType();
  PointerEventRecord::StaticType();
}

}  // namespace Varnok::Lua
