// The Lua side of the content: every script compiles (syntax only), every
// module a script requires by a literal name is there, and the packed
// archive ("LuaRoot") holds what scripts/ holds.
#include <fmt/format.h>

#include <filesystem>
#include <regex>
#include <set>

#include "app/content_check.h"
#include "engine/core/atomic_file.h"
#include "engine/core/nearest_name.h"
#include "engine/data/assets.h"
#include "engine/data/catalog.h"
#include "scripting/lua_script_loader.h"
#include "scripting/script_archive.h"
#include "scripting/script_syntax.h"

namespace Varnok::App {

namespace {

namespace fs = std::filesystem;

// ".lua.txt" needs its own test because such a name does not end in ".lua". The size comparison
// has to come first: for "a.c", 3 - 4 would wrap around to a huge offset and `compare` would
// throw.
bool IsScript(const std::string& name) {
  auto ends = [&](std::string_view s) { return name.size() >= s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0; };
  return ends(".lua") || ends(".lua.txt");
}

// Modules that come with the interpreter, not from the archive.
bool IsBuiltIn(const std::string& module) {
  static const std::set<std::string> builtIn = {"string", "table", "math", "io", "os", "debug", "coroutine",
                                                "package", "bit", "jit", "ffi", "socket"};
  return builtIn.count(module) > 0;
}

// "ui/menu.lua.txt" -> "ui.menu", as a script would require it.
std::string ModuleName(const std::string& archivePath) {
  std::string m = archivePath.substr(0, archivePath.size() - std::string(".lua.txt").size());
  std::replace(m.begin(), m.end(), '/', '.');
  return m;
}

// One script to compile, from a loose file or from the archive; both kinds go through the same
// loop at the end.
struct Script {
  std::string file;   // as messages name it
  std::string chunk;  // what the interpreter calls it: the interpreter shortens long names
  std::string text;
};

}  // namespace

// Works in three steps: gather the loose scripts, settle which modules exist, then compile each
// script and look up what it requires. The middle step may add scripts from the archive, so it has
// to come before the last.
void CheckScripts(const CheckedContent& content, CheckReport& report) {
  std::vector<Script> scripts;
  std::error_code ec;
  // The error_code forms keep a directory that cannot be opened or advanced from throwing; the
  // walk ends there and what was gathered is still checked.
  for (auto it = fs::recursive_directory_iterator(content.dir, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    std::string name = it->path().filename().string();
    // For a hidden directory, skipping the entry is not enough: recursion has to be called off
    // before the iterator advances, or its contents would be visited next.
    if (!name.empty() && name[0] == '.') {
      if (it->is_directory()) it.disable_recursion_pending();
      continue;
    }
    if (!it->is_regular_file() || !IsScript(name)) continue;
    auto text = Engine::ReadWholeFileText(it->path().string());
    if (!text) {
      report.Error(it->path().string() + ": cannot be read");
      continue;
    }
    scripts.push_back({it->path().string(), fs::relative(it->path(), content.dir).generic_string(), std::move(*text)});
  }
  // Directory order is unspecified, so sorting keeps the report the same between runs. Scripts
  // unpacked from the archive are appended later and stay behind these.
  std::sort(scripts.begin(), scripts.end(), [](const Script& a, const Script& b) { return a.file < b.file; });

  // The modules require can find: scripts/ as packed, else the archive.
  const fs::path scriptDir = fs::path(content.dir) / "scripts";
  std::set<std::string> modules;
  // Tells "no list of modules could be had" from "the list is empty". While it is false the
  // require checks are skipped, as every module would look missing.
  bool haveModules = false;
  std::vector<Lua::LuaScriptFile> packable;
  // If collecting fails, the error is reported and `haveModules` stays false, so an archive, where
  // there is one, supplies the modules instead.
  if (fs::is_directory(scriptDir, ec)) {
    try {
      packable = Lua::CollectScripts(scriptDir);
      for (const auto& s : packable) modules.insert(s.Path);
      haveModules = true;
    } catch (const Lua::ScriptArchiveError& e) {
      report.Error(fmt::format("{}: {}", scriptDir.string(), e.what()));
    }
  }
  const bool haveArchive = content.catalog->Has("LuaRoot");
  if (haveArchive) {
    const std::string archiveFile = content.catalog->FileOf("LuaRoot");
    try {
      const auto& bytes = content.catalog->LoadText("LuaRoot")->GetBytes();
      // With scripts/ at hand the archive is just compared, one warning per difference. Otherwise
      // its entries become the modules, and their text joins the scripts to compile.
      if (haveModules) {
        for (const std::string& line : Lua::CompareArchive(bytes, packable))
          report.Warning(fmt::format("{} does not match {}: {} (varnok sim and play pack the scripts in memory; "
                                     "`varnok pack-scripts {} -o {}` rewrites the archive)",
                                     archiveFile, scriptDir.string(), line, scriptDir.string(), archiveFile));
      } else {
        // Writes straight into `scripts` and `modules` while the archive is parsed. A message then
        // names a script as archive file, colon, path within it.
        struct Sink final : Lua::ArchiveSink {
          std::vector<Script>* out;
          std::set<std::string>* paths;
          std::string archive;
          void Add(std::string&& path, std::string&& text) override {
            paths->insert(path);
            out->push_back({archive + ":" + path, path, std::move(text)});
          }
        } sink;
        sink.out = &scripts;
        sink.paths = &modules;
        sink.archive = archiveFile;
        Lua::ParseArchiveJson(Lua::GunzipAll(bytes), sink);
        // Set after the whole archive has parsed. If parsing throws halfway, the entries already
        // added are still compiled, but requires are not judged against a partial list.
        haveModules = true;
      }
    } catch (const std::exception& e) {
      report.Error(fmt::format("{}: not a script archive: {}", archiveFile, e.what()));
    }
  } else if (haveModules) {
    report.Warning(fmt::format("{}: no LuaRoot archive beside it: varnok sim and play pack the scripts in memory, the "
                               "client needs `varnok pack-scripts {} -o {}/LuaRoot.bytes`",
                               scriptDir.string(), scriptDir.string(), content.dir));
  }
  std::vector<std::string> moduleNames;
  // Dotted names serve the nearest-name hint; the lookup itself uses the archive paths in
  // `modules`.
  for (const std::string& m : modules) moduleNames.push_back(ModuleName(m));

  // Takes both `require "ui.menu"` and `require('ui.menu')`, capturing the text between the
  // quotes. A call whose argument starts with a variable does not match. Static, so the pattern is
  // compiled once.
  static const std::regex require(R"re(\brequire\s*\(?\s*["']([^"'\n]+)["'])re");
  for (const Script& s : scripts) {
    // A script that does not compile gets this one error, and its requires are left alone.
    if (std::string error = Lua::SyntaxError(s.text, s.chunk); !error.empty()) {
      // The message starts with the chunk's name; the file's takes its place.
      if (error.rfind(s.chunk, 0) == 0) error = s.file + error.substr(s.chunk.size());
      report.Error(error);
      continue;
    }
    if (!haveModules) continue;
    for (auto it = std::sregex_iterator(s.text.begin(), s.text.end(), require); it != std::sregex_iterator(); ++it) {
      std::string module = (*it)[1];
      if (IsBuiltIn(module)) continue;
      std::string path = module;
      // "ui.menu" becomes "ui/menu", and ArchivePath turns that into the form the set holds.
      std::replace(path.begin(), path.end(), '.', '/');
      if (modules.count(Lua::LuaScriptLoader::ArchivePath(path))) continue;
      const auto line = 1 + std::count(s.text.begin(), s.text.begin() + it->position(), '\n');
      report.Error(fmt::format("{}:{}: no module '{}' among the scripts ('{}' is not in {}){}", s.file, line, module,
                               Lua::LuaScriptLoader::ArchivePath(path), haveArchive && packable.empty() ? "the archive" : "scripts/",
                               Engine::DidYouMean(module, moduleNames)));
    }
  }
}

}  // namespace Varnok::App
