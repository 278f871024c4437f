/*
 * Turns a layer name into its index in the configured list, where a higher index draws later.
 */
#include "engine/render/sorting_layers.h"

#include <fmt/format.h>

#include <set>

#include "engine/core/log.h"
#include "engine/render/render_settings.h"

namespace Varnok::Engine {

const std::vector<std::string>& SortingLayers::Names() { return RenderSettings::Get().sortingLayers; }

int SortingLayers::ValueOf(std::string_view name) {
  const auto& names = Names();
  int fallback = 0;
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return static_cast<int>(i);
    // Noted during the scan for use on a miss; a list without the default layer falls back to
    // index 0.
    if (names[i] == kDefault) fallback = static_cast<int>(i);
  }
  static std::set<std::string, std::less<>> warned;
  // insert reports true only the first time a name is added, which limits the warning to once per
  // name.
  if (warned.insert(std::string(name)).second)
    Log::Warning(fmt::format("sorting layer '{}' is not in the setting render.sortingLayers; it draws in '{}'", name,
                             kDefault));
  return fallback;
}

// Renderers already enabled keep the index they looked up before.
void SortingLayers::Reload() { RenderSettings::Reload(); }

}  // namespace Varnok::Engine
