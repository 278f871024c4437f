#pragma once
// Platform: facts about the device and the build that many parts ask for.
// Device facts come from the window (Screen) and the machine, each
// overridable in the "platform" settings section so a desktop run can act
// as a phone (docs/settings.md): "runtime" ("Android", "iOS", ...),
// "operatingSystem", "dpi", "safeAreaLeft" and "safeAreaRight" (pixels).
#include <functional>
#include <optional>
#include <string>

#include "engine/core/enum_names.h"
#include "engine/core/rect.h"

namespace Varnok {

enum class Variant { None = 0, AppStore = 1, GooglePlay = 2, OrvoSdk = 3, AuSmartPass = 4 };
VARNOK_ENUM(Variant, None, AppStore, GooglePlay, OrvoSdk, AuSmartPass)

class Platform {
 public:
  // Every file of the system lives under it.
  static std::string GetPersistentDataPath();
  // Set by whoever learns the content update address; empty until then.
  static const std::string& GetDownloadUrl();
  static void SetDownloadUrl(std::string url);

  static Variant GetVariant() { return Variant::OrvoSdk; }
  // The platform SDK client's distribution channel; empty while no client
  // has registered its source.
  static std::string GetChannel();
  static void SetChannelSource(std::function<std::string()> source);
  // The event logger's device id; null when it can be neither read nor stored.
  static std::optional<std::string> GetDeviceId();
  static bool IsEditingMode() { return false; }
  // Whether the run-time platform is Android or iOS.
  static bool IsMobile();

  // The run-time platform's name: "Linux", "Windows", "Mac OS X", "Android", "iOS", ...
  static std::string GetRuntimePlatform();
  // The operating system's description ("Linux 6.1.0 x86_64").
  static std::string GetOperatingSystem();
  // Dots per inch of the screen; 0 when unknown.
  static float GetDpi();
  // The safe area in window pixels (only horizontal insets are honoured).
  static Engine::Rect GetSafeAreaPixels();
  // The safe area in screen fractions: x = left edge ÷ screen width,
  // width = safe width ÷ screen width, y 0, height 1.
  static Engine::Rect GetSafeArea();
};

}  // namespace Varnok
