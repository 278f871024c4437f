/*
 * Derives the RPC address from the configured origin: trailing slashes go first, so an origin with
 * or without them gives the same result, then kRpcPath is added if absent.
 */
#include "backend/http/backend_settings.h"

#include "engine/core/settings.h"

namespace Varnok3 {

std::string BackendSettings::RpcUrlFor(std::string_view configured) {
  std::string url(configured);
  while (!url.empty() && url.back() == '/') url.pop_back();
  if (!url.ends_with(kRpcPath)) url += kRpcPath;
  return url;
}

BackendSettings BackendSettings::FromSettings() {
  using Varnok::Engine::Settings;
  BackendSettings s;
  s.rpcUrl = RpcUrlFor(Settings::GetString("backend.rpcUrl", "http://127.0.0.1:8780"));
  return s;
}

}  // namespace Varnok3
