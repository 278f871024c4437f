#pragma once
// Renderer: the base of everything drawn in the world (meshes, sprites,
// lines, skeletons). It draws while it is enabled and its object active,
// for every camera whose culling mask has its object's layer, in the band
// of its sorting layer, ordered by sortingOrder and then by distance.
#include <string>
#include <vector>

#include "engine/scene/behaviour.h"

namespace Varnok::Engine {

class DrawContext;

class Renderer : public Behaviour {
  VARNOK_OBJECT(Renderer, Behaviour)
 public:
  std::string sortingLayerName = "Default";
  int sortingOrder = 0;

  const std::string& GetSortingLayerName() const { return sortingLayerName; }
  void SetSortingLayerName(std::string name);
  int GetSortingLayerValue() const { return layerValue_; }
  int GetSortingOrder() const { return sortingOrder; }
  void SetSortingOrder(int order) { sortingOrder = order; }

  // Adds this renderer's triangles for one camera's pass.
  virtual void Collect(DrawContext& ctx) = 0;

  // Drawable renderers, in the order they were enabled.
  static const std::vector<Renderer*>& All();

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("sortingLayerName", sortingLayerName);
    v("sortingOrder", sortingOrder);
  }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  int layerValue_ = 0;
};

}  // namespace Varnok::Engine
