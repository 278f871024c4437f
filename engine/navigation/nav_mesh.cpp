/*
 * Turns flat, area-tagged triangles into a single-tile Detour mesh and answers nearest-point and
 * path queries on it. The build checks its input, then runs Recast's stages in order: heightfield,
 * compact heightfield, regions, contours, polygons, detail mesh. Each polygon gets its area's bit
 * as a Detour flag, which a query's area mask is tested against. Queries are const, yet share one
 * filter, one query object and two scratch buffers, so a mesh can serve one query at a time.
 */
#include "engine/navigation/nav_mesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <type_traits>

#include "engine/navigation/nav_mesh_build_input.h"

namespace Varnok::Engine {

// polys_ is a vector of uint32_t whose data goes to Detour as dtPolyRef*; a Detour configured for
// 64-bit references would need another element type.
static_assert(std::is_same_v<dtPolyRef, uint32_t>, "the scratch buffers hold 32-bit polygon references");

namespace {

constexpr float kMinCellSize = 0.01f;
constexpr float kMaxCellSize = 10.0f;
// A map wider than this many cells in total is refused rather than built slowly.
constexpr int64_t kMaxCells = 64LL * 1024 * 1024;
// Size of the node pool for Detour's path search. A search that runs out returns the best route so
// far, which CalculatePath reports as partial.
constexpr int kMaxNodes = 4096;
// The heightfield spans from below to above the ground; the ground (y = 0)
// sits exactly on a voxel boundary, and Recast reports a walkable surface at
// the top of its voxel: one cell height above it.
constexpr float kHeightBelow = 1.0f;
// With kHeightBelow this gives a field 3 units high, 24 voxels of 0.125. The ground is voxel
// boundary 8 (1.0 / 0.125), so a flat triangle fills voxel 8 and its top is boundary 9, at y =
// 0.125.
constexpr float kHeightAbove = 2.0f;

// Owns the intermediate Recast objects, so an early return in Build frees whatever has been
// allocated by then. The pointers start null, and Recast's free functions accept null.
struct RecastParts {
  rcHeightfield* hf = nullptr;
  rcCompactHeightfield* chf = nullptr;
  rcContourSet* cset = nullptr;
  rcPolyMesh* pmesh = nullptr;
  rcPolyMeshDetail* dmesh = nullptr;
  ~RecastParts() {
    rcFreeHeightField(hf);
    rcFreeCompactHeightfield(chf);
    rcFreeContourSet(cset);
    rcFreePolyMesh(pmesh);
    rcFreePolyMeshDetail(dmesh);
  }
};

std::unique_ptr<NavMesh> Fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return nullptr;
}

}  // namespace

void NavMeshBuildInput::AddTriangles(int area, std::span<const Vector2> points, std::span<const int> indices) {
  // Taken before the new points go in, since indices are relative to this call's points: with 4
  // vertices already stored, index 2 becomes 6.
  const int base = static_cast<int>(VertexCount());
  for (Vector2 p : points) vertices.insert(vertices.end(), {p.x, 0.0f, p.y});
  // Leftover indices that do not make up a triple are dropped: 7 indices give 2 triangles.
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    for (size_t k = 0; k < 3; ++k) triangles.push_back(base + indices[i + k]);
    areas.push_back(static_cast<unsigned char>(area));
  }
}

int NavMesh::GetAreaFromName(std::string_view name) {
  if (name == "Ground") return kGroundArea;
  if (name == "Water") return kWaterArea;
  if (name == "Road") return kRoadArea;
  return -1;
}

std::string_view NavMesh::GetAreaName(int area) {
  switch (area) {
    case kGroundArea: return "Ground";
    case kWaterArea: return "Water";
    case kRoadArea: return "Road";
    default: return "";
  }
}

// The query holds a pointer to the mesh, so it is freed first. Either may still be null when Build
// gives up halfway; Detour's free functions accept that.
NavMesh::~NavMesh() {
  dtFreeNavMeshQuery(query_);
  dtFreeNavMesh(mesh_);
}

std::unique_ptr<NavMesh> NavMesh::Build(const NavMeshBuildInput& input, std::string* error) {
  const float cs = input.cellSize == 0.0f ? NavMeshBuildInput::kDefaultCellSize : input.cellSize;
  // Written as a negated range so that NaN, which fails both comparisons, is refused too.
  if (!(cs >= kMinCellSize && cs <= kMaxCellSize))
    return Fail(error, fmt::format("cell size must be between {} and {}, got {}", kMinCellSize, kMaxCellSize, cs));
  const int nv = static_cast<int>(input.VertexCount());
  const int nt = static_cast<int>(input.TriangleCount());
  if (nt == 0) return Fail(error, "no walkable area to build from");
  for (float v : input.vertices)
    if (!std::isfinite(v)) return Fail(error, "a walkable area has a coordinate that is not a finite number");
  // Recast addresses the vertex array with these indices without checking them.
  for (int index : input.triangles)
    if (index < 0 || index >= nv) return Fail(error, "a triangle refers to a vertex that does not exist");
  // Id 0 is refused here as well; Recast reserves it for unwalkable surfaces.
  for (unsigned char area : input.areas)
    if (GetAreaName(area).empty()) return Fail(error, fmt::format("unknown area id {}", static_cast<int>(area)));

  rcContext ctx(false);
  float bmin[3], bmax[3];
  rcCalcBounds(input.vertices.data(), nv, bmin, bmax);
  // One cell of margin keeps the outermost triangles off the field's edge.
  bmin[0] -= cs;
  bmin[2] -= cs;
  bmax[0] += cs;
  bmax[2] += cs;
  // The ground is flat, so the vertical bounds are fixed rather than measured. Starting a whole
  // number of voxels below it is what puts y = 0 on a voxel boundary.
  bmin[1] = -kHeightBelow;
  bmax[1] = kHeightAbove;
  int width = 0, height = 0;
  rcCalcGridSize(bmin, bmax, cs, &width, &height);
  // Widened before multiplying, since the product may not fit an int: 50000 x 50000 is 2.5
  // billion. At the default cell size the limit is a square of 8192 cells, about 1638 units, a
  // side.
  if (static_cast<int64_t>(width) * height > kMaxCells)
    return Fail(error, fmt::format("the walkable areas span {} x {} cells of {}: use a larger cell size", width,
                                   height, cs));

  rcConfig cfg{};
  cfg.width = width;
  cfg.height = height;
  cfg.cs = cs;
  cfg.ch = kCellHeight;
  cfg.walkableSlopeAngle = 90.0f;
  cfg.walkableHeight = 2;
  cfg.walkableClimb = 1;
  cfg.walkableRadius = 0;  // areas are walked to their edges
  cfg.maxEdgeLen = 0;
  cfg.maxSimplificationError = 1.0f;
  cfg.minRegionArea = 0;  // small islands stay walkable
  cfg.mergeRegionArea = 20;
  cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  // The ground is flat: no sample is ever far enough off to be kept. (A
  // distance of 0 crashes the packaged Recast.)
  cfg.detailSampleDist = 1.0f;
  cfg.detailSampleMaxError = 1.0f;

  RecastParts parts;
  parts.hf = rcAllocHeightfield();
  if (!parts.hf || !rcCreateHeightfield(&ctx, *parts.hf, width, height, bmin, bmax, cs, cfg.ch))
    return Fail(error, "out of memory for the heightfield");
  // Overlapping areas merge into one span that keeps the highest area id.
  if (!rcRasterizeTriangles(&ctx, input.vertices.data(), nv, input.triangles.data(), input.areas.data(), nt,
                            *parts.hf, cfg.walkableClimb))
    return Fail(error, "rasterising the walkable areas failed");
  parts.chf = rcAllocCompactHeightfield();
  if (!parts.chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *parts.hf, *parts.chf))
    return Fail(error, "building the compact heightfield failed");
  // The partitioning grows its regions from the distance field, so the field has to be built
  // first.
  if (!rcBuildDistanceField(&ctx, *parts.chf) ||
      !rcBuildRegions(&ctx, *parts.chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
    return Fail(error, "partitioning the walkable areas failed");
  parts.cset = rcAllocContourSet();
  if (!parts.cset || !rcBuildContours(&ctx, *parts.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *parts.cset,
                                      RC_CONTOUR_TESS_WALL_EDGES | RC_CONTOUR_TESS_AREA_EDGES))
    return Fail(error, "tracing the area contours failed");
  parts.pmesh = rcAllocPolyMesh();
  if (!parts.pmesh || !rcBuildPolyMesh(&ctx, *parts.cset, cfg.maxVertsPerPoly, *parts.pmesh))
    return Fail(error, "building the polygon mesh failed");
  if (parts.pmesh->npolys == 0) return Fail(error, "the walkable areas are too small for the cell size");
  parts.dmesh = rcAllocPolyMeshDetail();
  if (!parts.dmesh ||
      !rcBuildPolyMeshDetail(&ctx, *parts.pmesh, *parts.chf, cfg.detailSampleDist, cfg.detailSampleMaxError,
                             *parts.dmesh))
    return Fail(error, "building the detail mesh failed");

  rcPolyMesh& pm = *parts.pmesh;
  // Ground becomes flag 2, Water 4 and Road 8. rcBuildPolyMesh leaves the flags at zero, and a
  // polygon without a flag would pass no filter.
  for (int i = 0; i < pm.npolys; ++i) pm.flags[i] = static_cast<unsigned short>(AreaBit(pm.areas[i]));
  // Put the surface back on the ground (see kHeightBelow).
  for (int i = 0; i < parts.dmesh->nverts; ++i) parts.dmesh->verts[i * 3 + 1] -= cfg.ch;

  dtNavMeshCreateParams params{};
  params.verts = pm.verts;
  params.vertCount = pm.nverts;
  params.polys = pm.polys;
  params.polyAreas = pm.areas;
  params.polyFlags = pm.flags;
  params.polyCount = pm.npolys;
  params.nvp = pm.nvp;
  params.detailMeshes = parts.dmesh->meshes;
  params.detailVerts = parts.dmesh->verts;
  params.detailVertsCount = parts.dmesh->nverts;
  params.detailTris = parts.dmesh->tris;
  params.detailTriCount = parts.dmesh->ntris;
  params.walkableHeight = static_cast<float>(cfg.walkableHeight) * cfg.ch;
  params.walkableRadius = 0.0f;
  params.walkableClimb = static_cast<float>(cfg.walkableClimb) * cfg.ch;
  rcVcopy(params.bmin, pm.bmin);
  rcVcopy(params.bmax, pm.bmax);
  // Polygon vertices are stored as voxel counts from bmin, so lowering bmin lowers them all: voxel
  // 9 now gives -1.125 + 9 * 0.125 = 0. Detail vertices are in world units and had to be moved one
  // by one above.
  params.bmin[1] -= cfg.ch;
  params.bmax[1] -= cfg.ch;
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;

  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&params, &data, &size)) return Fail(error, "creating the Detour mesh data failed");

  // The constructor is private, which rules out make_unique. From here on, a failed step frees the
  // Detour objects made so far through ~NavMesh.
  std::unique_ptr<NavMesh> nav(new NavMesh());
  nav->cellSize_ = cs;
  nav->mesh_ = dtAllocNavMesh();
  // The mesh owns the data only once it accepted it.
  if (!nav->mesh_ || dtStatusFailed(nav->mesh_->init(data, size, DT_TILE_FREE_DATA))) {
    dtFree(data);
    return Fail(error, "initialising the Detour mesh failed");
  }
  nav->query_ = dtAllocNavMeshQuery();
  if (!nav->query_ || dtStatusFailed(nav->query_->init(nav->mesh_, kMaxNodes)))
    return Fail(error, "initialising the Detour query failed");
  nav->filter_ = std::make_unique<dtQueryFilter>();
  nav->polys_.resize(kMaxPathPolygons);
  nav->straight_.resize(3 * NavMeshPath::kMaxCorners);
  return nav;
}

// A polygon passes when its flag shares a bit with the mask: 8 admits Road, 10 admits Ground and
// Road, -1 becomes 0xffff and admits all three, 0 admits nothing. The filter keeps its setting, so
// a query must set it before searching.
void NavMesh::SetFilter(int32_t areaMask) const {
  filter_->setIncludeFlags(static_cast<unsigned short>(static_cast<uint32_t>(areaMask) & 0xffffu));
  filter_->setExcludeFlags(0);
}

bool NavMesh::SamplePosition(Vector3 source, NavMeshHit& hit, float maxDistance, int32_t areaMask) const {
  hit = NavMeshHit{};
  // The negated comparison also turns away a NaN distance.
  if (!(maxDistance >= 0.0f) || !std::isfinite(source.x) || !std::isfinite(source.y) || !std::isfinite(source.z))
    return false;
  SetFilter(areaMask);
  const float centre[3] = {source.x, source.y, source.z};
  const float extents[3] = {maxDistance, maxDistance, maxDistance};
  dtPolyRef ref = 0;
  float nearest[3];
  // Finding no polygon in the box is a success to Detour, with the reference left at 0, hence the
  // second test.
  if (dtStatusFailed(query_->findNearestPoly(centre, extents, filter_.get(), &ref, nearest)) || !ref) return false;
  // The search box reaches further than the sphere in its corners.
  Vector3 p(nearest[0], nearest[1], nearest[2]);
  // With maxDistance 1, a point 0.9 away on both x and z lies in the box but is about 1.27 from
  // the source, so it is refused.
  float distance = Vector3::Distance(p, source);
  if (distance > maxDistance) return false;
  unsigned char area = 0;
  mesh_->getPolyArea(ref, &area);
  hit = NavMeshHit{p, distance, area, true};
  return true;
}

bool NavMesh::CalculatePath(Vector3 from, Vector3 to, int32_t areaMask, NavMeshPath& path) const {
  // Clear sets PathInvalid, so each return of false below leaves an empty, invalid path.
  path.Clear();
  SetFilter(areaMask);
  const float extents[3] = {kPathEndTolerance, kPathEndTolerance, kPathEndTolerance};
  const float start[3] = {from.x, from.y, from.z};
  const float goal[3] = {to.x, to.y, to.z};
  dtPolyRef startRef = 0, endRef = 0;
  float startPos[3], endPos[3];
  if (dtStatusFailed(query_->findNearestPoly(start, extents, filter_.get(), &startRef, startPos)) || !startRef)
    return false;
  if (dtStatusFailed(query_->findNearestPoly(goal, extents, filter_.get(), &endRef, endPos)) || !endRef)
    return false;
  int count = 0;
  dtStatus status =
      query_->findPath(startRef, endRef, startPos, endPos, filter_.get(), polys_.data(), &count, kMaxPathPolygons);
  if (dtStatusFailed(status) || count == 0) return false;
  // The second test catches routes cut short without that detail bit, such as a corridor longer
  // than kMaxPathPolygons: its last polygon is then not the goal's.
  bool partial = dtStatusDetail(status, DT_PARTIAL_RESULT) || polys_[static_cast<size_t>(count - 1)] != endRef;
  float end[3] = {endPos[0], endPos[1], endPos[2]};
  // A partial path ends at the point of its last polygon nearest the goal.
  if (partial) query_->closestPointOnPoly(polys_[static_cast<size_t>(count - 1)], endPos, end, nullptr);
  int corners = 0;
  status = query_->findStraightPath(startPos, end, polys_.data(), count, straight_.data(), nullptr, nullptr, &corners,
                                    NavMeshPath::kMaxCorners);
  if (dtStatusFailed(status) || corners == 0) return false;
  // When the corner buffer fills up, the first 256 corners are kept and the path may stop short of
  // its end, so it counts as partial.
  if (dtStatusDetail(status, DT_BUFFER_TOO_SMALL)) partial = true;
  for (int i = 0; i < corners; ++i)
    path.corners_.emplace_back(straight_[static_cast<size_t>(3 * i)], straight_[static_cast<size_t>(3 * i + 1)],
                               straight_[static_cast<size_t>(3 * i + 2)]);
  path.status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
  return true;
}

int NavMesh::PolygonCount() const {
  // The const pointer selects dtNavMesh's public getTile; the non-const overload is private. Build
  // makes a single tile, so index 0 holds the whole mesh.
  const dtNavMesh* mesh = mesh_;
  const dtMeshTile* tile = mesh->getTile(0);
  return tile && tile->header ? tile->header->polyCount : 0;
}

std::vector<NavMesh::Polygon> NavMesh::GetPolygons() const {
  std::vector<Polygon> out;
  const dtNavMesh* mesh = mesh_;
  const dtMeshTile* tile = mesh->getTile(0);
  if (!tile || !tile->header) return out;
  for (int i = 0; i < tile->header->polyCount; ++i) {
    const dtPoly& poly = tile->polys[i];
    if (poly.getType() != DT_POLYTYPE_GROUND) continue;
    Polygon p;
    p.area = poly.getArea();
    for (int k = 0; k < poly.vertCount; ++k) {
      // Tile vertices are packed as x, y, z, so vertex 5 starts at float 15.
      const float* v = &tile->verts[poly.verts[k] * 3];
      p.vertices.emplace_back(v[0], v[1], v[2]);
    }
    out.push_back(std::move(p));
  }
  return out;
}

}  // namespace Varnok::Engine
