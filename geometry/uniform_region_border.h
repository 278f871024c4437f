#pragma once
// UniformRegionBorder: a band between two offset lines of the region's
// contours, at two heights, with the texture spread evenly along both lines
// so it stays square across the band. Rungs of the band that run close to the
// bisector of the inner line's corners anchor the texture.
#include "engine/core/math.h"
#include "geometry/mesh_building.h"
#include "geometry/region_renderer.h"

namespace Varnok::Geometry {

class UniformRegionBorder final : public RegionRenderer {
  VARNOK_OBJECT(UniformRegionBorder, RegionRenderer)
 public:
  // A rung between the two lines.
  struct VertexPair {
    int inner = 0;
    int outer = 0;
    float sqrDistance = 0;
    float deviationFromBisect = 0;
  };

  bool innerBorder = false;
  Engine::Vector2 offsets;  // x: the inner line, y: the outer line
  Engine::Vector2 heights;  // x: the inner line, y: the outer line
  float patternLength = 1.0f;
  float patternOffset = 0.0f;
  bool tileTexture = false;
  bool tint = false;
  // Stored as 32-bit colours in the mesh.
  Engine::Color innerTint = Engine::Color::White();
  Engine::Color outerTint = Engine::Color::White();

  // Clears the holder's mesh when patternLength is 0 or both offsets are
  // equal; logs "failed to offset" and builds none when an offset fails.
  void Render(const std::vector<Polygon>& polygons, float interval) override;

  // Half the difference of the angles either side of the rung p -> o at the
  // corner prev, p, next: 0 on the corner's bisector.
  static float Deviation(Engine::Vector2 p, Engine::Vector2 prev, Engine::Vector2 next, Engine::Vector2 o);

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("innerBorder", innerBorder);
    v("offsets", offsets);
    v("heights", heights);
    v("patternLength", patternLength);
    v("patternOffset", patternOffset);
    v("tileTexture", tileTexture);
    v("tint", tint);
    v("innerTint", innerTint);
    v("outerTint", outerTint);
  }

 private:
  void AddBand(Points inner, Points outer, MeshData& data);
};

}  // namespace Varnok::Geometry
