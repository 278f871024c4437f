/*
 * Answers questions about the device and the build. Device facts that can be overridden are looked
 * up in the settings first and fall back to the window, uname or the name fixed at compile time.
 * Other answers build on these: the mobile test uses the run-time name, so an override changes it
 * too, and the fractional safe area is derived from the pixel one. The download URL and channel
 * source are plain process-wide state, kept until set again.
 */
#include "util/platform.h"

#include <sys/utsname.h>

#include <algorithm>
#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

#include "engine/core/settings.h"
#include "engine/render/screen.h"
#include "logging/event_logger.h"

namespace Varnok {

namespace {
struct PlatformState {
  std::string downloadUrl;
  std::function<std::string()> channelSource;
};
// Built on first use, so a setter may run during another file's static initialisation.
PlatformState& S() {
  static PlatformState s;
  return s;
}

// The names SDL gives the platforms it was built for.
const char* BuiltPlatform() {
#if defined(__ANDROID__)
  return "Android";
#elif defined(__APPLE__) && defined(__MACH__)
#if TARGET_OS_IPHONE
  return "iOS";
#else
  return "Mac OS X";
#endif
#elif defined(_WIN32)
  return "Windows";
#elif defined(__linux__)
  return "Linux";
#elif defined(__FreeBSD__)
  return "FreeBSD";
#else
  return "Unknown";
#endif
}
}  // namespace

std::string Platform::GetPersistentDataPath() { return Engine::Application::PersistentDataPath(); }

const std::string& Platform::GetDownloadUrl() { return S().downloadUrl; }
void Platform::SetDownloadUrl(std::string url) { S().downloadUrl = std::move(url); }

// The source is asked on each call and its answer is not kept; calling an empty std::function
// would throw, hence the test.
std::string Platform::GetChannel() { return S().channelSource ? S().channelSource() : std::string(); }
void Platform::SetChannelSource(std::function<std::string()> source) { S().channelSource = std::move(source); }

std::optional<std::string> Platform::GetDeviceId() { return Varnok3::Logger::GetDeviceId(); }

std::string Platform::GetRuntimePlatform() { return Engine::Settings::GetString("platform.runtime", BuiltPlatform()); }

bool Platform::IsMobile() {
  const std::string p = GetRuntimePlatform();
  return p == "Android" || p == "iOS";
}

std::string Platform::GetOperatingSystem() {
  std::string configured = Engine::Settings::GetString("platform.operatingSystem", "");
  if (!configured.empty()) return configured;
  struct utsname u {};
  if (uname(&u) != 0) return BuiltPlatform();
  return std::string(u.sysname) + " " + u.release + " " + u.machine;
}

float Platform::GetDpi() {
  float configured = Engine::Settings::GetFloat("platform.dpi", 0.0f);
  return configured > 0.0f ? configured : std::max(0.0f, Engine::Screen::Dpi());
}

Engine::Rect Platform::GetSafeAreaPixels() {
  Engine::Rect area = Engine::Screen::SafeArea();
  float left = Engine::Settings::GetFloat("platform.safeAreaLeft", 0.0f);
  float right = Engine::Settings::GetFloat("platform.safeAreaRight", 0.0f);
  // One positive inset is enough to replace the window's whole area, including its vertical part.
  // With a 2000 pixel width, left 100 and right 50 give x 100 and width 1850.
  if (left > 0.0f || right > 0.0f) {
    const float w = static_cast<float>(Engine::Screen::Width());
    left = std::clamp(left, 0.0f, w);
    // Limited to what the left inset leaves, so the width cannot go negative: at width 1000, left
    // 700 and right 500 become 700 and 300, leaving 0.
    right = std::clamp(right, 0.0f, w - left);
    area = {left, 0.0f, w - left - right, static_cast<float>(Engine::Screen::Height())};
  }
  return area;
}

Engine::Rect Platform::GetSafeArea() {
  const int w = Engine::Screen::Width();
  // Without a width there is nothing to divide by, so the full screen is reported.
  if (w <= 0) return {0, 0, 1, 1};
  const Engine::Rect px = GetSafeAreaPixels();
  return {px.x / static_cast<float>(w), 0.0f, px.width / static_cast<float>(w), 1.0f};
}

}  // namespace Varnok
