#pragma once
// Read access for scripts to the serialised fields of a component, for
// plain data records that no library function covers (the level records a
// level script runs its waves from). Registered as the global function
// `readfields(obj, typeName)`.
#include "engine/core/object.h"
#include "scripting/lua_state.h"

namespace Varnok::Lua {

// A new table holding a copy of the serialised fields of the first
// component of type `typeName` on obj's scene object, named as in content:
// numbers, booleans and strings as they are, vectors and lists as arrays,
// records and maps as tables, references as {type, name, id} (or absent when
// empty). An empty reference (nil for the script) when the object has no
// such component; throws for nil, an unknown type name or a non-scene object.
LuaTable ReadFields(Engine::Object* obj, LuaString typeName);

// Installs `readfields` as a global of the interpreter.
void InstallReadFields(LuaState& state);

}  // namespace Varnok::Lua
