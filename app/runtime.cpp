/*
 * Prepares the process before a scene is loaded: settings come from at most one file and then the
 * command line, types are registered, and a catalog is opened and made current.
 */
#include "app/runtime.h"

#include <cstdlib>
#include <filesystem>

#include "app/command.h"
#include "app/type_registration.h"
#include "backend/analytics_http_uploader.h"
#include "engine/core/error.h"
#include "engine/core/settings.h"
#include "engine/data/catalog.h"
#include "engine/data/content_cache.h"

namespace Varnok::App {

void LoadRuntimeSettings(const std::string& explicitFile, const std::vector<std::string>& overrides) {
  std::string file = explicitFile;
  if (file.empty())
    if (const char* env = std::getenv("VARNOK_SETTINGS"); env && *env) file = env;
  // Only this default is tested for existence; an explicit or environment path goes to LoadFile as
  // it is.
  if (file.empty() && std::filesystem::exists("varnok.settings.json")) file = "varnok.settings.json";
  if (!file.empty()) Engine::Settings::LoadFile(file);
  for (const std::string& o : overrides) {
    // Splits at the first '=', so "a=b=c" sets a to "b=c".
    auto eq = o.find('=');
    if (eq == std::string::npos || eq == 0) throw UsageError{"--set expects KEY=VALUE, got '" + o + "'"};
    try {
      Engine::Settings::Set(o.substr(0, eq), o.substr(eq + 1));
    } catch (const Engine::ContentError& e) {
      throw UsageError{std::string("--set: ") + e.what()};
    }
  }
  // Comes last because it reads the settings merged above.
  Varnok3::AnalyticsHttpUploader::InstallFromSettings();
}

void RegisterAllTypes() { RegisterSubsystemTypes(); }

std::unique_ptr<Engine::Catalog> OpenContent(const std::string& dir) {
  auto catalog = std::make_unique<Engine::Catalog>(dir);
  // The current catalog is a raw pointer; the caller owns the object and must keep it while
  // content is in use.
  Engine::Catalog::SetCurrent(catalog.get());
  return catalog;
}

std::unique_ptr<Engine::Catalog> OpenClientContent(const std::string& dir) {
  auto catalog = OpenContent(dir);
  Engine::ContentCache(Engine::ContentCache::DirectoryFromSettings()).ApplyTo(*catalog);
  return catalog;
}

}  // namespace Varnok::App
