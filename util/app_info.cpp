/*
 * Loads the store facts from the current catalog and keeps the outcome, found or not, until the
 * current catalog changes; the store link is built from that kept asset.
 */
#include "util/app_info.h"

#include <exception>

#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "engine/core/type_impl.h"
#include "engine/data/catalog.h"
#include "util/platform.h"

namespace Varnok {

VARNOK_DEFINE_TYPE_NAMED(AppInfo, "Varnok.AppInfo")

AppInfo* AppInfo::Get() {
  // One look per catalog: a content without the asset warns once.
  static Engine::Ref<AppInfo> cached;
  static const Engine::Catalog* from = nullptr;
  static bool looked = false;
  Engine::Catalog* catalog = Engine::Catalog::Current();
  // `looked` tells the first call from a repeated one: `from` starts null, so without it a first
  // call with no catalog would pass for a repeat and return without its warning.
  if (looked && catalog == from) return cached.Get();
  looked = true;
  from = catalog;
  cached = nullptr;
  if (!catalog) {
    Engine::Log::Warning("AppInfo: no content is loaded");
    return nullptr;
  }
  try {
    cached = catalog->LoadData<AppInfo>(kAddress);
    if (!cached) Engine::Log::Warning("AppInfo: the asset 'AppInfo' is not an AppInfo");
  } catch (const std::exception& e) {
    Engine::Log::Warning(std::string("AppInfo: ") + e.what());
  }
  return cached.Get();
}

std::optional<std::string> AppInfo::StoreUrl() {
  const std::string platform = Platform::GetRuntimePlatform();
  // Tested before Get(), so other platforms neither load the asset nor log a warning about it.
  if (platform != "iOS" && platform != "Android") return std::nullopt;
  AppInfo* info = Get();
  if (!info) return std::nullopt;
  if (platform == "iOS") return info->appleStoreUrl;
  return "market://details?id=" + info->bundleId;
}

}  // namespace Varnok
