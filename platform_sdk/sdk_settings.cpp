/*
 * Builds the SDK's configuration from the engine settings, with development defaults, and passes
 * it on through the process environment.
 */
#include "platform_sdk/sdk_settings.h"

#include <nlohmann/json.hpp>

#include <cstdlib>

#include "engine/core/settings.h"

#ifndef VARNOK_SDK_LIBRARY_PATH
#define VARNOK_SDK_LIBRARY_PATH "libnew_sdk.so"
#endif

namespace OrvoSdk {

using Varnok::Engine::Settings;

namespace {
// "http://host:port/VarnokBackend-ORVOSDK" -> "http://host:port".
std::string OriginOf(std::string url) {
  // The search for the path starts behind "://", whose own slashes would otherwise match. A URL
  // without a path comes back unchanged.
  size_t scheme = url.find("://");
  size_t path = url.find('/', scheme == std::string::npos ? 0 : scheme + 3);
  if (path != std::string::npos) url.erase(path);
  return url;
}
}  // namespace

SdkSettings SdkSettings::FromSettings() {
  SdkSettings s;
  s.library = Settings::GetString("sdk.library", VARNOK_SDK_LIBRARY_PATH);
  s.channel = Settings::GetString("sdk.channel", "dev");
  s.backend = Settings::GetString("sdk.backend", OriginOf(Settings::GetString("backend.rpcUrl", "http://127.0.0.1:8780")));
  s.uid = Settings::GetString("sdk.uid", "dev-player");
  s.token = Settings::GetString("sdk.token", "dev-token");
  return s;
}

// Must run before the SDK reads the variable; a value already set is overwritten. The library path
// is not part of the object.
void SdkSettings::ExportToEnvironment() const {
  nlohmann::json j = {{"channel", channel}, {"backend", backend}, {"uid", uid}, {"token", token}};
  ::setenv("VARNOK_SDK_SETTINGS", j.dump().c_str(), 1);
}

}  // namespace OrvoSdk
