#include "geometry/register_types.h"

#include "engine/render/mesh.h"
#include "engine/render/mesh_holder.h"
#include "geometry/edge.h"
#include "geometry/levels/group.h"
#include "geometry/levels/level.h"
#include "geometry/levels/level_data.h"
#include "geometry/levels/subwave.h"
#include "geometry/levels/wave.h"
#include "geometry/network.h"
#include "geometry/node.h"
#include "geometry/path.h"
#include "geometry/region.h"
#include "geometry/region_body.h"
#include "geometry/region_border.h"
#include "geometry/uniform_region_border.h"

namespace Varnok::Geometry {

void RegisterGeometryTypes() {
  // The mesh types live in the engine; the geometry builders are their first users.
  Engine::Mesh::StaticType();
  Engine::MeshHolder::StaticType();
  Node::StaticType();
  Edge::StaticType();
  Path::StaticType();
  Region::StaticType();
  Network::StaticType();
  RegionRenderer::StaticType();
  RegionBody::StaticType();
  RegionBorder::StaticType();
  UniformRegionBorder::StaticType();
  TDLevel::Level::StaticType();
  TDLevel::Wave::StaticType();
  TDLevel::Subwave::StaticType();
  TDLevel::Group::StaticType();
  TDLevel::LevelData::StaticType();
}

}  // namespace Varnok::Geometry
