/*
 * Gives script tests a world with the Lua interpreter ready: construction registers the scripting
 * types, then packs the start-up scripts into an archive and loads it. Tests then run chunks in
 * that interpreter and create script assets that the world owns. The log's development-build
 * switch is shared by the whole process, so it is saved and put back at the end.
 */
#include "tests/scripting/scripting_world.h"

#include <lua.hpp>

#include <fstream>
#include <sstream>

#include "engine/core/log.h"
#include "scripting/lua_script_loader.h"
#include "scripting/register_types.h"
#include "scripting/script_archive.h"

namespace Varnok::Testing {

namespace {
std::string ReadSource(const std::string& relative) {
  std::ifstream in(SourceDir() / relative, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}
}  // namespace

ScriptingWorld::ScriptingWorld() : wasDevelopmentBuild_(Engine::Log::IsDevelopmentBuild()) {
  // Contained script failures are written by development builds.
  Engine::Log::SetDevelopmentBuild(true);
  Lua::RegisterScriptingTypes();
  LoadArchive();
}

ScriptingWorld::~ScriptingWorld() { Engine::Log::SetDevelopmentBuild(wasDevelopmentBuild_); }

std::map<std::string, std::string> ScriptingWorld::BaseScripts() {
  return {{"binding/startup.lua.txt", ReadSource("content/scripts/binding/startup.lua.txt")},
          {"printerr.lua.txt", ReadSource("content/scripts/printerr.lua.txt")}};
}

void ScriptingWorld::LoadArchive(const std::map<std::string, std::string>& modules) {
  std::map<std::string, std::string> all = BaseScripts();
  // A test module with the path of a start-up script replaces that script.
  for (const auto& [path, content] : modules) all[path] = content;
  std::vector<Lua::LuaScriptFile> files;
  for (const auto& [path, content] : all) files.push_back({path, content});
  Lua::LuaScriptLoader::LoadScripts(Lua::WriteScriptArchive(files));
}

void ScriptingWorld::Run(std::string_view code) {
  try {
    Lua().DoString(code, "test");
  } catch (const std::exception& e) {
    // Non-fatal: the test goes on after a failed chunk.
    ADD_FAILURE() << e.what();
  }
}

std::string ScriptingWorld::ErrorOf(std::string_view code) {
  try {
    Lua().DoString(code, "test");
    // Only script errors are turned into text; other exceptions leave this method.
    return "";
  } catch (const Lua::ScriptError& e) {
    return e.what();
  }
}

void ScriptingWorld::SetGlobal(const char* name, const Engine::Object* obj) {
  lua_State* L = Lua().Raw();
  Lua::LuaState::PushObject(L, obj);
  lua_setglobal(L, name);
}

Engine::TextAsset* ScriptingWorld::Script(std::string name, std::string code) {
  // Held by pointer, so earlier assets keep their address when the vector grows.
  assets_.push_back(std::make_unique<Engine::TextAsset>(std::move(name), std::move(code)));
  return assets_.back().get();
}

}  // namespace Varnok::Testing
