/*
 * Keeps one shared copy of the render settings, read on first use and repaired so that callers
 * find a positive size and at least one sorting layer.
 */
#include "engine/render/render_settings.h"

#include <optional>

#include "engine/core/log.h"
#include "engine/core/settings_read.h"

namespace Varnok::Engine {

namespace {
std::optional<RenderSettings>& Cached() {
  static std::optional<RenderSettings> s;
  return s;
}
}  // namespace

const RenderSettings& RenderSettings::Get() {
  auto& s = Cached();
  if (!s) {
    s.emplace();
    try {
      ReadSettings("render", *s);
    } catch (const std::exception& e) {
      Log::Warning(std::string(e.what()) + "; the render settings keep their defaults");
      // The failed read may have filled some fields already, so start again from the defaults.
      s.emplace();
    }
    if (s->width <= 0 || s->height <= 0) {
      Log::Warning("settings 'render.width' and 'render.height' must be positive; using 1280x720");
      // Both are replaced even if one was valid: 1920x0 becomes 1280x720.
      s->width = 1280;
      s->height = 720;
    }
    if (s->sortingLayers.empty()) s->sortingLayers.emplace_back("Default");
  }
  return *s;
}

void RenderSettings::Reload() {
  Cached().reset();
  Get();
}

}  // namespace Varnok::Engine
