// varnok pack-scripts DIR -o FILE: pack a directory of Lua scripts into the
// script archive format ("LuaRoot": gzip of a JSON array of {"Path",
// "Content"}). Files ending ".lua.txt" are stored under their path, files
// ending ".lua" under their path plus ".txt"; other files are skipped. A
// script that does not compile stops the packing.
#include <cstdio>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>

#include "app/command.h"
#include "engine/core/atomic_file.h"
#include "engine/core/error.h"
#include "scripting/script_archive.h"
#include "scripting/script_syntax.h"

namespace Varnok::App {
namespace {

namespace fs = std::filesystem;

int RunPackScripts(const Args& args) {
  fs::path dir = args.Get("DIR");
  std::string output = args.Get("--output");
  if (output.empty()) throw UsageError{"-o FILE is required"};
  if (!fs::is_directory(dir)) throw UsageError{fmt::format("'{0}' is not a directory", dir.string())};

  std::vector<std::string> skipped;
  std::vector<Lua::LuaScriptFile> scripts;
  try {
    scripts = Lua::CollectScripts(dir, &skipped);
  } catch (const Lua::ScriptArchiveError& e) {
    throw Engine::ContentError(e.what());
  }
  // A script that does not compile would only fail once something runs it.
  std::string errors;
  for (const Lua::LuaScriptFile& s : scripts)
    if (std::string e = Lua::SyntaxError(s.Content, s.Path); !e.empty()) errors += "\n  " + e;
  if (!errors.empty())
    throw Engine::ContentError(fmt::format("scripts that do not compile, nothing written:{}", errors));
  std::string bytes = Lua::WriteScriptArchive(scripts);
  // A reader (or another build packing at the same time) never sees half an archive.
  std::string error;
  if (!Engine::WriteFileAtomically(output, bytes, &error)) throw std::runtime_error(error);

  for (const std::string& s : skipped) std::fprintf(stderr, "varnok pack-scripts: skipped %s (not a Lua script)\n", s.c_str());
  for (std::string_view needed : {"binding/startup.lua.txt", "printerr.lua.txt"}) {
    bool found = false;
    for (const auto& s : scripts) found = found || s.Path == needed;
    if (!found)
      std::fprintf(stderr, "varnok pack-scripts: warning: no %s: the interpreter cannot start with this archive\n",
                   std::string(needed).c_str());
  }
  std::printf("packed %zu scripts into %s (%zu bytes)\n", scripts.size(), output.c_str(), bytes.size());
  return 0;
}

Command packScripts{{"pack-scripts",
                     "Pack a directory of Lua scripts into a script archive (LuaRoot)",
                     {Positional("DIR", "directory of scripts (*.lua.txt, *.lua)"),
                      Option("--output", "archive file to write", "", "-o")},
                     RunPackScripts}};

}  // namespace
}  // namespace Varnok::App
