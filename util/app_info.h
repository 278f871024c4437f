#pragma once
// AppInfo: the application's store facts, a data asset loaded by address
// "AppInfo" from the content on first use (content/AppInfo.asset.json).
#include <optional>
#include <string>

#include "engine/data/assets.h"

namespace Varnok {

class AppInfo final : public Engine::DataAsset {
  VARNOK_OBJECT(AppInfo, Engine::DataAsset)
 public:
  static constexpr const char* kAddress = "AppInfo";

  std::string bundleId;
  std::string iOSAppID;
  std::string appleStoreUrl;

  // The loaded asset; null (with a warning, once) when the content has none.
  static AppInfo* Get();
  // The store page of this application: on iOS `appleStoreUrl`, on Android
  // "market://details?id=" and `bundleId`, elsewhere null.
  static std::optional<std::string> StoreUrl();

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("bundleId", bundleId);
    v("iOSAppID", iOSAppID);
    v("appleStoreUrl", appleStoreUrl);
  }
};

}  // namespace Varnok
