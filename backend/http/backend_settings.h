#pragma once
// Settings of the backend client (section "backend" of the settings file,
// documented in docs/settings.md).
#include <string>
#include <string_view>

namespace Varnok3 {

struct BackendSettings {
  // The fixed path of the RPC endpoint on the backend host.
  static constexpr std::string_view kRpcPath = "/VarnokBackend-ORVOSDK";

  // "backend.rpcUrl": scheme, host and port of the backend ("http://127.0.0.1:8780"
  // by default). The RPC path is appended unless the setting already ends with it.
  std::string rpcUrl;

  static BackendSettings FromSettings();
  // The RPC URL for a configured origin: trailing "/" removed, the fixed path
  // appended unless present.
  static std::string RpcUrlFor(std::string_view configured);
};

}  // namespace Varnok3
