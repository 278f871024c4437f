#pragma once
// Sorting layers: the named bands renderers draw in, back to front. The
// list is the setting "render.sortingLayers" (docs/settings.md); a name
// that is not on it draws in "Default", with one warning per name.
#include <string>
#include <string_view>
#include <vector>

namespace Varnok::Engine {

class SortingLayers {
 public:
  static constexpr const char* kDefault = "Default";
  // The layers in drawing order.
  static const std::vector<std::string>& Names();
  // The drawing position of a layer.
  static int ValueOf(std::string_view name);
  // Reads the setting again (tests, a settings reload).
  static void Reload();
};

}  // namespace Varnok::Engine
