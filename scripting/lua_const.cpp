/*
 * Builds directory paths from the engine's persistent data path, anew on each call; with the
 * current osDir, luaResDir ends in "/Android/Lua".
 */
#include "scripting/lua_const.h"

#include <fmt/format.h>

#include "engine/core/settings.h"

namespace Varnok::Lua {

std::string LuaConst::luaResDir() { return fmt::format("{0}/{1}/Lua", Engine::Application::PersistentDataPath(), osDir); }
std::string LuaConst::luaDir() { return Engine::Application::PersistentDataPath() + "/Lua"; }
std::string LuaConst::bindingsDir() { return Engine::Application::PersistentDataPath() + "/Bindings/Lua"; }

}  // namespace Varnok::Lua
