#pragma once
// RegionCombination: builds its region's polygons from other regions with
// the boolean operations, so that a map can be authored as combined shapes
// (a lake scissored out of the grass, two fields joined). When the scene
// starts, before the region renders, the region's own polygons are combined
// with each step in order: the polygons of the step's region (a network's
// as its edges make them; a region combined itself first), or else the
// step's polygon.
#include <vector>

#include "engine/core/enum_names.h"
#include "engine/core/ref.h"
#include "engine/scene/behaviour.h"
#include "geometry/polygon.h"

namespace Varnok::Geometry {

class Region;

enum class RegionOperation { JOIN, SCISSOR, INTERSECT, XOR };
VARNOK_ENUM(RegionOperation, JOIN, SCISSOR, INTERSECT, XOR)

struct RegionStep {
  RegionOperation operation = RegionOperation::JOIN;
  Engine::Ref<Region> region;  // the shapes to combine with; when missing, `polygon`
  Contour polygon;

  template <class V>
  void Fields(V& v) {
    v("operation", operation);
    v("region", region);
    v("polygon", polygon);
  }
};

class RegionCombination final : public Engine::Behaviour {
  VARNOK_OBJECT(RegionCombination, Engine::Behaviour)
 public:
  std::vector<RegionStep> steps;

  // Combines the region on this object once; later calls do nothing. False
  // (with an error line) when there is no region here, the region is a
  // network (its polygons come from its edges), a step names nothing, or
  // the combinations refer to each other in a cycle.
  bool Apply();

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("steps", steps);
  }

 protected:
  void Awake() override { Apply(); }

 private:
  enum class State { kPending, kApplying, kDone, kFailed };
  State state_ = State::kPending;
};

}  // namespace Varnok::Geometry
