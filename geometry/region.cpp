/*
 * Holds an area's polygons, passes them to the renderers on start and reshapes them with boolean
 * operations. The public operations all reduce their clip shape to a list of rings and end in the
 * private Clip, which replaces the polygons with the result. A caller that wants to see the change
 * must call Render afterwards.
 */
#include "geometry/region.h"

#include "engine/core/type_impl.h"
#include "engine/scene/scene_object.h"
#include "geometry/clipping.h"
#include "geometry/i_polygon_renderer.h"

namespace Varnok::Geometry {

VARNOK_DEFINE_TYPE_NAMED(Region, "Varnok.Geometry.Region")

void Region::Start() { Render(); }

void Region::Render() { RenderPolygons(); }

void Region::RenderPolygons() {
  std::vector<IPolygonRenderer*> renderers;
  GetSceneObject()->GetComponentsInChildren(renderers, false);
  for (IPolygonRenderer* r : renderers) r->Render(polygons, sampleInterval);
}

void Region::Join(const Points& polygon) { Clip(ClipOp::kUnion, {&polygon}); }
void Region::Scissor(const Points& polygon) { Clip(ClipOp::kDifference, {&polygon}); }
void Region::Intersect(const Points& polygon) { Clip(ClipOp::kIntersection, {&polygon}); }
void Region::Xor(const Points& polygon) { Clip(ClipOp::kXor, {&polygon}); }

void Region::Clip(ClipOp op, const std::vector<Polygon>& clip) {
  std::vector<const Points*> rings;
  for (const Polygon& p : clip) {
    // Outlines and holes go in as equal rings; even-odd filling makes a ring inside another one a
    // hole. The pointers borrow from clip, which must outlive the call.
    rings.push_back(&p.polygon.points);
    for (const Contour& hole : p.holes) rings.push_back(&hole.points);
  }
  Clip(op, rings);
}

void Region::Clip(ClipOp op, const std::vector<const Points*>& clip) {
  // Indexed by ClipOp's value, so the order here must match the enum.
  static constexpr ClipperLib::ClipType kTypes[] = {ClipperLib::ctUnion, ClipperLib::ctDifference,
                                                    ClipperLib::ctIntersection, ClipperLib::ctXor};
  ClipperLib::Clipper clipper;
  for (const Polygon& p : polygons) {
    clipper.AddPath(Utils::ToIntPoints(p.polygon.points), ClipperLib::ptSubject, true);
    for (const Contour& hole : p.holes) clipper.AddPath(Utils::ToIntPoints(hole.points), ClipperLib::ptSubject, true);
  }
  for (const Points* ring : clip) clipper.AddPath(Utils::ToIntPoints(*ring), ClipperLib::ptClip, true);
  // Assigned only once the clipping has succeeded, so an exception leaves the old polygons in
  // place. It also lets a region be clipped with its own polygons, which are read before this
  // point.
  polygons = Utils::ClipToPolygons(clipper, kTypes[static_cast<int>(op)]);
}

}  // namespace Varnok::Geometry
