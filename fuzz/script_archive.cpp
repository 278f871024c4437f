// The script archive ("LuaRoot"): gzip, UTF-8, the JSON array of
// {"Path", "Content"}, and then a require of every module it holds. Seeds:
// content/LuaRoot.bytes.
#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/support/fuzz_world.h"
#include "scripting/lua_behaviour.h"
#include "scripting/lua_script_loader.h"
#include "scripting/lua_state.h"
#include "scripting/script_archive.h"

using namespace Varnok;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Fuzz::Initialize();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  struct Paths final : Lua::ArchiveSink {
    std::vector<std::string> paths;
    void Add(std::string&& path, std::string&&) override { paths.push_back(std::move(path)); }
  } modules;
  try {
    std::string text = Lua::GunzipAll(Fuzz::AsText(data, size));
    Lua::ParseArchiveJson(text, modules);
  } catch (const Lua::ScriptArchiveError&) {
  }
  try {
    Lua::LuaScriptLoader::LoadScripts(Fuzz::AsText(data, size));
  } catch (const Lua::ScriptArchiveError&) {
    return 0;
  }
  Fuzz::WithEngine([&](Engine::Engine&) {
    lua_State* L = nullptr;
    try {
      L = LuaBehaviour::GetLuaState().Raw();
    } catch (const Lua::ScriptError&) {
      return;  // an archive without a usable start-up script: the interpreter cannot start
    }
    // Each module is required (and forgotten again, so the next input loads
    // its own); a module that fails is the script's error, not the host's.
    for (const std::string& path : modules.paths) {
      if (path.size() <= 8) continue;
      const std::string name = path.substr(0, path.size() - 8);  // without ".lua.txt"
      lua_getglobal(L, "require");
      lua_pushlstring(L, name.data(), name.size());
      if (Lua::LuaState::ProtectedCall(L, 1, 0, 0) != 0) lua_pop(L, 1);
      lua_getglobal(L, "package");
      lua_getfield(L, -1, "loaded");
      lua_pushnil(L);
      lua_setfield(L, -2, name.c_str());
      lua_pop(L, 2);
    }
  });
  return 0;
}
