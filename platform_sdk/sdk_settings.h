#pragma once
// SdkSettings: section "sdk" of the settings (docs/settings.md): where the
// platform SDK library is, and the configuration the development SDK reads
// (its channel, the origin of its web services, the development account).
#include <string>

namespace OrvoSdk {

struct SdkSettings {
  std::string library;  // "sdk.library": path of libnew_sdk.so (default: the one the build makes)
  std::string channel;  // "sdk.channel": the distribution channel the SDK reports
  std::string backend;  // "sdk.backend": origin of its web services (default: that of "backend.rpcUrl")
  std::string uid;      // "sdk.uid", "sdk.token": the development account it signs in
  std::string token;

  static SdkSettings FromSettings();
  // Hands the development SDK its configuration: the environment variable
  // VARNOK_SDK_SETTINGS, a JSON object (the SDK is a separate library and
  // reads no settings file of ours).
  void ExportToEnvironment() const;
};

}  // namespace OrvoSdk
