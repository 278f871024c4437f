/*
 * Prepares the process once through Initialize, then lets WithEngine run each body against a new
 * engine and a new catalog. The scratch path lives in a global that stays empty until Initialize
 * has run, so targets that write files need that call first. Settings, registered types and loaded
 * scripts belong to the process and are not set up again per engine.
 */
#include "fuzz/support/fuzz_world.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "app/type_registration.h"
#include "engine/core/application.h"
#include "engine/core/atomic_file.h"
#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/data/catalog.h"
#include "engine/engine.h"
#include "scripting/lua_script_loader.h"

namespace Varnok::Fuzz {

namespace fs = std::filesystem;

namespace {
bool g_ready = false;
std::string g_scratch;
std::string g_content = VARNOK_SOURCE_DIR "/content";

void RemoveScratch() {
  std::error_code ec;
  if (!g_scratch.empty()) fs::remove_all(g_scratch, ec);
}
}  // namespace

void Initialize() {
  if (g_ready) return;
  g_ready = true;
  Engine::Log::SetConsole(false);
  Engine::Settings::Reset();
  // Budgets small enough that an endless script costs little of the run.
  Engine::Settings::Set("scripts.budgetSeconds", "0.05");
  Engine::Settings::Set("scripts.memoryMegabytes", "128");
  g_scratch = (fs::temp_directory_path() / ("varnok-fuzz-" + std::to_string(::getpid()))).string();
  fs::create_directories(fs::path(g_scratch) / "data");
  fs::create_directories(fs::path(g_scratch) / "cache");
  // Exit handlers run in reverse order, so this one runs before g_scratch, constructed earlier, is
  // destroyed.
  std::atexit(RemoveScratch);
  Engine::Application::SetPaths((fs::path(g_scratch) / "data").string(), (fs::path(g_scratch) / "cache").string());
  App::RegisterSubsystemTypes();
  auto archive = Engine::ReadWholeFileText(g_content + "/LuaRoot.bytes");
  if (archive) Lua::LuaScriptLoader::LoadScripts(*archive);
}

const std::string& ContentDir() { return g_content; }
const std::string& ScratchDir() { return g_scratch; }

void WithEngine(const std::function<void(Engine::Engine&)>& body) {
  Engine::Engine engine{Engine::EngineOptions{}};
  Engine::Catalog catalog(g_content);  // its assets belong to this engine
  Engine::Catalog::SetCurrent(&catalog);
  // Locals go in reverse order, even when the body throws: the current catalog is cleared, then
  // the catalog dies, then the engine.
  struct Unset {
    ~Unset() { Engine::Catalog::SetCurrent(nullptr); }
  } unset;
  body(engine);
}

}  // namespace Varnok::Fuzz
