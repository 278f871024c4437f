/*
 * Rewrites a region's polygons by applying its steps in order, each working on the result of the
 * one before. Apply does this once and records the outcome in state_, so later calls only report
 * it. Source regions with their own combination are applied first through recursion, and a failing
 * step restores the authored polygons.
 */
#include "geometry/region_combination.h"

#include <fmt/format.h>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/core/type_impl.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "geometry/network.h"
#include "geometry/region.h"

namespace Varnok::Geometry {

VARNOK_DEFINE_TYPE_NAMED(RegionCombination, "Varnok.Geometry.RegionCombination")

namespace {

Region::ClipOp ToClipOp(RegionOperation op) {
  switch (op) {
    case RegionOperation::JOIN: return Region::ClipOp::kUnion;
    case RegionOperation::SCISSOR: return Region::ClipOp::kDifference;
    case RegionOperation::INTERSECT: return Region::ClipOp::kIntersection;
    case RegionOperation::XOR: return Region::ClipOp::kXor;
  }
  // A value outside the enum is treated as a union.
  return Region::ClipOp::kUnion;
}

}  // namespace

bool RegionCombination::Apply() {
  if (state_ == State::kDone) return true;
  if (state_ == State::kFailed) return false;
  std::string where = GetSceneObject()->GetTransform().GetPath();
  auto fail = [&](const std::string& why) {
    state_ = State::kFailed;
    Engine::Log::Error(fmt::format("region combination '{}': {}", where, why), GetSceneObject());
    return false;
  };
  // Being entered again while applying means a source led back here. If A uses B and B uses A, the
  // inner call on A fails, then B and A each undo their work and fail.
  if (state_ == State::kApplying) return fail("its steps refer back to this region in a cycle");
  Region* target = GetComponent<Region>();
  if (!target) return fail("there is no Region on this object");
  if (dynamic_cast<Network*>(target)) return fail("a network's polygons come from its edges and cannot be combined");

  state_ = State::kApplying;
  const std::vector<Polygon> authored = target->polygons;
  auto undo = [&](const std::string& why) {
    target->polygons = authored;
    return fail(why);
  };
  for (size_t k = 0; k < steps.size(); ++k) {
    const RegionStep& step = steps[k];
    std::vector<Polygon> shapes;
    if (Region* source = step.region.Get()) {
      // A step may name its own region; it then uses the polygons as combined so far.
      if (auto* combined = source->GetComponent<RegionCombination>(); combined && combined != this && !combined->Apply())
        return undo(fmt::format("step {}: region '{}' could not be combined", k, source->GetSceneObject()->GetName()));
      // A network that yields no polygons contributes an empty list, and the step still runs.
      if (auto* network = dynamic_cast<Network*>(source))
        shapes = network->BuildPolygons().value_or(std::vector<Polygon>{});
      else
        shapes = source->polygons;
    } else if (step.polygon.points.size() >= 3) {
      shapes.push_back(Polygon{step.polygon, {}});
    } else {
      return undo(fmt::format("step {} names no region and has no polygon of three points or more", k));
    }
    // Only a domain error is turned into a failed step with the polygons restored.
    try {
      target->Clip(ToClipOp(step.operation), shapes);
    } catch (const std::domain_error& e) {
      return undo(fmt::format("step {}: {}", k, e.what()));
    }
  }
  state_ = State::kDone;
  return true;
}

}  // namespace Varnok::Geometry
