/*
 * Keeps the list of enabled renderers that each camera's pass walks, and caches each one's sorting
 * layer as a number so that drawing needs no name lookup.
 */
#include "engine/render/renderer.h"

#include "engine/core/type_impl.h"
#include "engine/render/sorting_layers.h"

namespace Varnok::Engine {

VARNOK_DEFINE_ABSTRACT_TYPE(Renderer)

namespace {
std::vector<Renderer*>& List() {
  static std::vector<Renderer*> list;
  return list;
}
}  // namespace

const std::vector<Renderer*>& Renderer::All() { return List(); }

void Renderer::SetSortingLayerName(std::string name) {
  sortingLayerName = std::move(name);
  // Writing the public name field directly leaves this value unchanged until the next enable.
  layerValue_ = SortingLayers::ValueOf(sortingLayerName);
}

void Renderer::OnEnable() {
  // The name may have been set through Fields, which bypasses the setter.
  layerValue_ = SortingLayers::ValueOf(sortingLayerName);
  List().push_back(this);
}

void Renderer::OnDisable() {
  // Order-keeping removal: the drawing order of equal keys follows it.
  auto& l = List();
  for (size_t i = 0; i < l.size(); ++i)
    if (l[i] == this) {
      l.erase(l.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
}

}  // namespace Varnok::Engine
