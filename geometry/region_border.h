#pragma once
// RegionBorder: a textured band of width `width` along the region's outer
// contours (or, with innerBorder, inside its holes). The band runs between
// the contour and its offset; the texture repeats a whole number of times
// round the far edge, and the near edge borrows the far edge's coordinates.
#include "engine/core/math.h"
#include "geometry/mesh_building.h"
#include "geometry/region_renderer.h"

namespace Varnok::Geometry {

class RegionBorder final : public RegionRenderer {
  VARNOK_OBJECT(RegionBorder, RegionRenderer)
 public:
  static constexpr float kDistanceError = 0.01f;

  bool innerBorder = false;
  float patternLength = 1.0f;
  float patternOffset = 0.0f;
  float width = 1.0f;
  bool flatUV = false;
  bool useTint = false;
  Engine::Color innerTint = Engine::Color::White();
  Engine::Color outerTint = Engine::Color::White();

  // No mesh when an offset fails or patternLength is 0.
  void Render(const std::vector<Polygon>& polygons, float interval) override;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("innerBorder", innerBorder);
    v("patternLength", patternLength);
    v("patternOffset", patternOffset);
    v("width", width);
    v("flatUV", flatUV);
    v("useTint", useTint);
    v("innerTint", innerTint);
    v("outerTint", outerTint);
  }

 private:
  // Adds the band between near edge N and far edge F (both closed rings).
  void AddBand(const Points& nearEdge, const Points& farEdge, float interval);

  MeshData data_;  // verts, uvs, colors, tris: reused by every render
  Points nearRing_, farRing_;
  std::vector<float> nearU_, farU_;
};

}  // namespace Varnok::Geometry
