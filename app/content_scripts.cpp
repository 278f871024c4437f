/*
 * Chooses a run's scripts from the packed LuaRoot archive and the loose files of the scripts
 * folder, and hands the loader at most one archive. The archive's own bytes are used when the
 * folder is absent or adds nothing; otherwise both are merged by path and packed again. With
 * neither source, nothing is loaded.
 */
#include "app/content_scripts.h"

#include <cstdio>
#include <filesystem>
#include <fmt/format.h>
#include <map>

#include "engine/core/error.h"
#include "engine/data/assets.h"
#include "engine/data/catalog.h"
#include "scripting/lua_script_loader.h"
#include "scripting/script_archive.h"

namespace Varnok::App {

namespace {
struct MapSink final : Lua::ArchiveSink {
  // Keyed by path, so a later entry with the same path replaces the earlier one, and repacking
  // runs in path order.
  std::map<std::string, std::string> files;
  void Add(std::string&& path, std::string&& content) override { files[std::move(path)] = std::move(content); }
};
}  // namespace

void LoadContentScripts(Engine::Catalog& catalog, const std::string& dir, const std::string& command) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(dir) / "scripts";
  std::error_code ec;
  const bool haveArchive = catalog.Has("LuaRoot");
  // The error code overload makes a missing or unreadable folder count as no folder instead of
  // throwing.
  if (!fs::is_directory(folder, ec)) {
    if (haveArchive) Lua::LuaScriptLoader::LoadScripts(catalog.LoadText("LuaRoot")->GetBytes());
    return;
  }
  std::vector<Lua::LuaScriptFile> scripts;
  try {
    scripts = Lua::CollectScripts(folder);
  } catch (const Lua::ScriptArchiveError& e) {
    throw Engine::ContentError(e.what());
  }
  // The scripts of the folder go over the archive's: a file the folder has
  // and the archive lacks, or holds otherwise, is taken from the folder; the
  // archive's other files stay (the folder may hold only some scripts).
  MapSink packed;
  if (haveArchive) {
    try {
      Lua::ParseArchiveJson(Lua::GunzipAll(catalog.LoadText("LuaRoot")->GetBytes()), packed);
    } catch (const Lua::ScriptArchiveError& e) {
      throw Engine::ContentError(catalog.FileOf("LuaRoot") + ": " + e.what());
    }
  }
  // One entry per script that differs, with the reason in front. An empty list means the archive
  // can be used as it is.
  std::vector<std::string> changed;
  for (Lua::LuaScriptFile& s : scripts) {
    auto it = packed.files.find(s.Path);
    if (it != packed.files.end() && it->second == s.Content) continue;
    changed.push_back((it == packed.files.end() ? "not in the archive: " : "changed since packing: ") + s.Path);
    // The content is moved only now, after the comparison above has read it.
    packed.files[s.Path] = std::move(s.Content);
  }
  if (changed.empty()) {
    if (haveArchive) Lua::LuaScriptLoader::LoadScripts(catalog.LoadText("LuaRoot")->GetBytes());
    return;
  }
  // With three differing scripts this reads as the first one followed by ", and 2 more".
  const std::string what = changed.size() == 1 ? changed[0] : fmt::format("{}, and {} more", changed[0], changed.size() - 1);
  if (haveArchive) {
    std::fprintf(stderr, "varnok %s: %s does not hold the scripts of %s (%s): running them packed in memory over it\n",
                 command.c_str(), catalog.FileOf("LuaRoot").c_str(), folder.string().c_str(), what.c_str());
  } else {
    std::fprintf(stderr, "varnok %s: %s has no LuaRoot archive: running the scripts of %s packed in memory\n",
                 command.c_str(), dir.c_str(), folder.string().c_str());
  }
  std::vector<Lua::LuaScriptFile> files;
  for (auto& [path, content] : packed.files) files.push_back({path, std::move(content)});
  Lua::LuaScriptLoader::LoadScripts(Lua::WriteScriptArchive(files));
}

}  // namespace Varnok::App
