// varnok dump ADDRESS: print a prefab's or scene's objects with every field;
// references read as content writes them (object paths, asset addresses).
#include <cstdio>
#include <map>

#include "app/command.h"
#include "app/runtime.h"
#include "engine/core/log.h"
#include "engine/data/catalog.h"
#include "engine/data/dump.h"
#include "engine/engine.h"

namespace Varnok::App {
namespace {

int RunDump(const Args& args) {
  Engine::Log::SetConsole(true, Engine::LogLevel::Warning);
  RegisterAllTypes();
  Engine::Engine engine;
  auto catalog = OpenContent(args.Get("--content", "content"));
  std::string address = args.Get("ADDRESS");
  std::map<int32_t, std::string> instances;
  catalog->NoteInstances(&instances);
  Engine::DumpOptions options{catalog.get(), &instances, !args.GetFlag("--no-expand"), args.Get("--only")};
  if (catalog->Has(address) && catalog->KindOf(address) == Engine::AssetKind::Prefab) {
    std::printf("%s\n", Engine::DumpTree(*catalog->LoadPrefab(address), options).c_str());
    return 0;
  }
  // Built but never loaded: the dump shows the content, not what Awake and
  // the scripts make of it.
  Engine::Scene& scene = engine.NewScene("(dump)");
  catalog->FillScene(scene, address);
  std::printf("%s\n", Engine::DumpTrees(scene.GetRootObjects(), options).c_str());
  return 0;
}

Command dump{{"dump",
              "Print a prefab's or a scene's objects, transforms and component fields as JSON",
              {Positional("ADDRESS", "prefab or scene address in the content directory, or a scene file"),
               Option("--content", "content directory", "content"),
               Option("--only", "print only the object at this path (below a prefab's root; from a root's name in a scene)"),
               Flag("--no-expand", "show prefab instances as their prefab address, name and place, not their contents")},
              RunDump}};

}  // namespace
}  // namespace Varnok::App
