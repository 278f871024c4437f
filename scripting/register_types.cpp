#include "scripting/register_types.h"

#include "scripting/lua_behaviour.h"
#include "scripting/map_data.h"
#include "scripting/trigger.h"

namespace Varnok::Lua {

void RegisterScriptingTypes() {
  LuaBehaviour::StaticType();
  Trigger::StaticType();
  MapData::StaticType();
}

}  // namespace Varnok::Lua
