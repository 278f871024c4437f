#pragma once
// The "render" section of the settings (docs/settings.md): window size,
// sorting layers and the font fallback chain.
#include <string>
#include <vector>

namespace Varnok::Engine {

struct RenderSettings {
  int width = 1280;  // window size in pixels (headless: the picture's size)
  int height = 720;
  bool vsync = true;
  // Back to front; renderers name these in sortingLayerName.
  std::vector<std::string> sortingLayers = {"Background", "Ground", "Road", "Default", "Unit",
                                            "Projectile", "Effect", "Overlay"};
  // Tried in order for every character: the first font that has it draws it.
  std::vector<std::string> fonts = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"};
  // The bold face, with the same fallbacks after it.
  std::string boldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

  template <class V>
  void Fields(V& v) {
    v("width", width);
    v("height", height);
    v("vsync", vsync);
    v("sortingLayers", sortingLayers);
    v("fonts", fonts);
    v("boldFont", boldFont);
  }

  // Read from the settings on first use; Reload reads them again.
  static const RenderSettings& Get();
  static void Reload();
};

}  // namespace Varnok::Engine
