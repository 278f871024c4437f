/*
 * Turns a list of scene objects into one JSON text in two passes. The first makes an entry with an
 * empty mesh list for each region and road; the second finds the owner of every mesh and adds the
 * mesh to that entry. Entries and owners are matched by their path in the scene hierarchy, so both
 * passes must take it from the same object.
 */
#include "app/map_json.h"

#include <nlohmann/json.hpp>

#include "engine/render/mesh_holder.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "geometry/path.h"
#include "geometry/region.h"

namespace Varnok::App {

using nlohmann::json;

namespace {

// Starting from json::array() makes an empty list print as [] instead of null.
json PointList(const Geometry::Points& points) {
  json out = json::array();
  for (const Engine::Vector2& p : points) out.push_back({p.x, p.y});
  return out;
}

// Keeps all three coordinates of a vertex, unlike the picture. Triangles stay a flat list of
// indices into vertices, three to a triangle.
json MeshJson(const Engine::SceneObject& renderer, const Engine::Mesh& mesh) {
  json vertices = json::array(), uvs = json::array();
  for (const Engine::Vector3& v : mesh.Vertices()) vertices.push_back({v.x, v.y, v.z});
  for (const Engine::Vector2& uv : mesh.UVs()) uvs.push_back({uv.x, uv.y});
  return {{"renderer", renderer.GetTransform().GetPath()},
          {"name", mesh.GetName()},
          {"vertices", std::move(vertices)},
          {"uvs", std::move(uvs)},
          {"triangles", mesh.Triangles()}};
}

}  // namespace

std::string MapJson(const std::string& scene, const std::vector<Engine::SceneObject*>& objects) {
  json regions = json::array(), roads = json::array();
  for (Engine::SceneObject* o : objects) {
    if (auto* region = o->GetComponent<Geometry::Region>()) {
      json polygons = json::array();
      for (const Geometry::Polygon& p : region->polygons) {
        json holes = json::array();
        for (const Geometry::Contour& h : p.holes) holes.push_back(PointList(h.points));
        polygons.push_back({{"outline", PointList(p.polygon.points)}, {"holes", std::move(holes)}});
      }
      regions.push_back({{"path", o->GetTransform().GetPath()}, {"polygons", std::move(polygons)}, {"meshes", json::array()}});
    }
    if (o->GetComponent<Geometry::Path>())
      roads.push_back({{"path", o->GetTransform().GetPath()}, {"meshes", json::array()}});
  }
  // Each mesh belongs to the road it is a direct child of, else to the
  // nearest region above its renderer.
  for (Engine::SceneObject* o : objects) {
    auto* holder = o->GetComponent<Engine::MeshHolder>();
    const Engine::Mesh* mesh = holder ? holder->GetMesh() : nullptr;
    if (!mesh) continue;
    Engine::SceneObject* parent = o->Parent();
    // Pointing into the arrays is sound because neither gains entries during this pass.
    json* owner = nullptr;
    if (!o->GetComponent<Geometry::Path>() && parent && parent->GetComponent<Geometry::Path>()) {
      std::string path = parent->GetTransform().GetPath();
      for (json& r : roads)
        if (r["path"] == path) owner = &r;
    } else if (auto* region = o->GetComponentInParent<Geometry::Region>()) {
      std::string path = region->GetSceneObject()->GetTransform().GetPath();
      for (json& r : regions)
        if (r["path"] == path) owner = &r;
    }
    // A mesh with no road as parent and no region above is left out.
    if (owner) (*owner)["meshes"].push_back(MeshJson(*o, *mesh));
  }
  // nlohmann's default object type sorts its keys, so the order is regions, roads, scene whatever
  // is written here. dump(1) indents by one space and throws on text that is not valid UTF-8.
  return json{{"scene", scene}, {"regions", std::move(regions)}, {"roads", std::move(roads)}}.dump(1) + "\n";
}

}  // namespace Varnok::App
