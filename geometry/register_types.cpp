/*
 * Registers the geometry and level types in one call, after the engine types their meshes rely on.
 * Calling StaticType on each class is what does the work, and the returned values are ignored.
 */
#include "geometry/register_types.h"

#include "engine/register_types.h"
#include "geometry/edge.h"
#include "geometry/levels/group.h"
#include "geometry/levels/level.h"
#include "geometry/levels/level_data.h"
#include "geometry/levels/subwave.h"
#include "geometry/levels/wave.h"
#include "geometry/navigation_data.h"
#include "geometry/network.h"
#include "geometry/node.h"
#include "geometry/path.h"
#include "geometry/region.h"
#include "geometry/region_body.h"
#include "geometry/region_combination.h"
#include "geometry/region_border.h"
#include "geometry/uniform_region_border.h"

namespace Varnok::Geometry {

void RegisterGeometryTypes() {
  // Region and road meshes are engine mesh types.
  Engine::RegisterEngineTypes();
  // A new component type needs its own line in this list to be registered by this function.
  Node::StaticType();
  Edge::StaticType();
  Path::StaticType();
  Region::StaticType();
  Network::StaticType();
  // The abstract base is listed as well, ahead of the renderers derived from it.
  RegionRenderer::StaticType();
  RegionBody::StaticType();
  RegionCombination::StaticType();
  RegionBorder::StaticType();
  UniformRegionBorder::StaticType();
  NavigationData::StaticType();
  TDLevel::Level::StaticType();
  TDLevel::Wave::StaticType();
  TDLevel::Subwave::StaticType();
  TDLevel::Group::StaticType();
  TDLevel::LevelData::StaticType();
}

}  // namespace Varnok::Geometry
