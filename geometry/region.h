#pragma once
// Region: a terrain area of the map, a set of polygons with holes in the
// ground plane. Renderers on its scene object and its active descendants
// turn the polygons into meshes. The boolean operations change the polygons
// (even-odd fill, on the clipper's integer coordinates) and do not re-render.
#include <vector>

#include "engine/core/ref.h"
#include "engine/scene/behaviour.h"
#include "geometry/polygon.h"

namespace Varnok::Engine {
class SceneObject;
}

namespace Varnok::Geometry {

class Region : public Engine::Behaviour {
  VARNOK_OBJECT(Region, Engine::Behaviour)
 public:
  Engine::Ref<Engine::SceneObject> maskObject;
  std::vector<Polygon> polygons;
  float sampleInterval = 1.0f;

  // Hands the polygons to every IPolygonRenderer on this object and its
  // active descendants, in hierarchy order.
  virtual void Render();

  // Union, difference, intersection and exclusive or with a closed polygon.
  // Throw std::domain_error (polygons unchanged) for coordinates that cannot
  // be clipped.
  void Join(const Points& polygon);
  void Scissor(const Points& polygon);
  void Intersect(const Points& polygon);
  void Xor(const Points& polygon);
  // The same with every outline and hole of a list of polygons as the clip
  // (even-odd), such as another region's polygons.
  enum class ClipOp { kUnion, kDifference, kIntersection, kXor };
  void Clip(ClipOp op, const std::vector<Polygon>& clip);

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("maskObject", maskObject);
    v("polygons", polygons);
    v("sampleInterval", sampleInterval);
  }

 protected:
  void Start() override;
  // Hands the current polygons to the renderers.
  void RenderPolygons();

 private:
  void Clip(ClipOp op, const std::vector<const Points*>& clip);
};

}  // namespace Varnok::Geometry
