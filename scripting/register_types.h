#pragma once
namespace Varnok::Lua {
// Registers the script components (LuaBehaviour, Trigger, MapData) by name
// (idempotent).
void RegisterScriptingTypes();
}  // namespace Varnok::Lua
