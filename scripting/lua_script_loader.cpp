/*
 * Keeps the scripts of a gzipped JSON archive in one process-wide map and serves them by name.
 * LoadScripts unpacks, parses and publishes a new map; ReadFile turns a name into an archive path
 * and looks it up in whichever map is published at that moment.
 */
#include "scripting/lua_script_loader.h"

#include <fmt/format.h>

#include <utility>
#include <vector>

#include "scripting/script_archive.h"

namespace Varnok::Lua {

namespace {

bool EndsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

struct CollectSink final : ArchiveSink {
  std::vector<std::pair<std::string, std::string>> files;
  void Add(std::string&& path, std::string&& content) override { files.emplace_back(std::move(path), std::move(content)); }
};

}  // namespace

void LuaScriptLoader::LoadScripts(std::string_view bytes) {
  std::string text = GunzipAll(bytes);
  CollectSink sink;
  ParseArchiveJson(text, sink);

  auto dict = std::make_shared<ScriptDict>();
  // Unpacking and parsing are done by now, so bytes that fail either step never reach this swap.
  scriptDict_ = dict;
  for (auto& [path, content] : sink.files) {
    auto [it, added] = dict->try_emplace(std::move(path), std::move(content));
    if (!added) throw ScriptArchiveError(fmt::format("the script archive holds '{0}' more than once", it->first));
  }
}

std::string LuaScriptLoader::ArchivePath(std::string_view name) {
  std::string path(name);
  // The longer suffix is tested first: "binding/startup" becomes "binding/startup.lua.txt", while
  // "a.lua" gains only ".txt".
  if (!EndsWith(path, ".lua.txt")) path += EndsWith(path, ".lua") ? ".txt" : ".lua.txt";
  return LowerCaseInvariant(path);
}

std::string_view LuaScriptLoader::ReadFile(std::string_view name) const {
  std::string path = ArchivePath(name);
  const ScriptDict& dict = *scriptDict_;
  auto it = dict.find(path);
  if (it == dict.end()) throw ScriptNotFoundError(fmt::format("no file '{0}' in the script archive", path));
  // This views the map's own string, so it lives no longer than that map.
  return it->second;
}

LuaState::Reader LuaScriptLoader::Initialize() {
  auto loader = std::make_shared<LuaScriptLoader>();
  return [loader](std::string_view name) { return loader->ReadFile(name); };
}

std::shared_ptr<const LuaScriptLoader::ScriptDict> LuaScriptLoader::Scripts() { return scriptDict_; }

}  // namespace Varnok::Lua
