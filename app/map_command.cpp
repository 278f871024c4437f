// varnok map SCENE -o map.svg: load a level scene, build its map meshes and
// draw them as an SVG picture: region bodies and borders as their
// triangles, roads, each lane's waypoints with its start (where units
// spawn) and end (where they leave), the nodes with their widths, the
// towers with the reach of their attacks, the other units by team and the
// tower slots, with a legend; with --navmesh, the navigation mesh's polygons
// over them, coloured by area. With --json, the polygons and meshes as JSON.
// A battle scene without map geometry draws its units on empty ground.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fmt/format.h>
#include <fstream>
#include <map>
#include <sstream>

#include "app/command.h"
#include "app/map_json.h"
#include "app/map_navmesh.h"
#include "app/map_units.h"
#include "app/runtime.h"
#include "engine/core/log.h"
#include "engine/data/catalog.h"
#include "engine/engine.h"
#include "engine/navigation/navigation.h"
#include "engine/render/mesh_holder.h"
#include "engine/scene/scene_object.h"
#include "geometry/node.h"
#include "geometry/path.h"
#include "geometry/region.h"
#include "geometry/region_border.h"
#include "geometry/uniform_region_border.h"

namespace Varnok::App {
namespace {

using Engine::Vector2;

// One SVG group drawn in a single style. The label serves both as the group's id and as legend
// text. The mesh pointers are borrowed from the scene's mesh holders, so a layer must not outlive
// the loaded scene.
struct Layer {
  std::string label;
  std::string fill;
  std::string stroke;
  std::vector<const Engine::Mesh*> meshes;
};

// Bounds on the ground plane, grown point by point. It starts inside out, from +infinity to
// -infinity, so the first Add sets both ends: Add(3, 4) gives x 3..3 and z 4..4, which no longer
// counts as empty.
struct Box {
  float x0 = INFINITY, z0 = INFINITY, x1 = -INFINITY, z1 = -INFINITY;
  void Add(float x, float z) {
    x0 = std::min(x0, x);
    x1 = std::max(x1, x);
    z0 = std::min(z0, z);
    z1 = std::max(z1, z);
  }
  bool Empty() const { return !(x0 <= x1); }
};

// Water-like names get blue, road-like names sand, others a cycle of earth colours.
std::string RegionColour(const std::string& name, size_t index) {
  // Matching ignores case and looks for substrings. The cast to unsigned char matters because
  // tolower is undefined for negative char values other than EOF, which bytes outside ASCII can
  // produce.
  std::string lower = name;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  // Water words are tried before road words, so "River Road" comes out blue.
  for (const char* w : {"river", "water", "lake", "sea", "pond"})
    if (lower.find(w) != std::string::npos) return "#4a86c8";
  for (const char* w : {"road", "street", "network", "path", "cross"})
    if (lower.find(w) != std::string::npos) return "#c9b38a";
  static const char* const kCycle[] = {"#7fae5a", "#a08060", "#9a7fb8", "#c07a5a", "#5aa8a0"};
  // The index is the region's place in the hierarchy order, so a region without a telling name
  // changes colour when regions are added before it. Index 7 takes entry 2, "#9a7fb8".
  return kCycle[index % 5];
}

// Turns "-0.5,0,0.5" into three offsets, kept in the order typed. The result has at least one
// element, which RunMap needs when it picks the middle lane.
std::vector<float> ParseLanes(const std::string& text) {
  std::vector<float> lanes;
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ',')) {
    char* end = nullptr;
    float v = std::strtof(item.c_str(), &end);
    // strtof must consume the whole item, so "1x" and the gap in "1,,2" are rejected. The finite
    // check also turns away "nan", "inf" and numbers too large for a float, which would spoil the
    // coordinates.
    if (item.empty() || *end || !std::isfinite(v)) throw UsageError{"--lanes: expected numbers separated by commas, got '" + text + "'"};
    lanes.push_back(v);
  }
  if (lanes.empty()) throw UsageError{"--lanes: no lane offsets"};
  return lanes;
}

// Walks depth first and adds a parent before its children, which gives the hierarchy order MapJson
// expects. An inactive object ends the walk there, so its whole subtree is left out.
void Collect(Engine::SceneObject* obj, std::vector<Engine::SceneObject*>& out) {
  if (!obj->IsActiveInHierarchy()) return;
  out.push_back(obj);
  for (Engine::Transform* child : obj->GetTransform().Children()) Collect(child->GetSceneObject(), out);
}

// Writes text to a file, or to standard output for "-".
void WriteOutput(const std::string& output, const std::string& text) {
  if (output == "-") {
    std::fwrite(text.data(), 1, text.size(), stdout);
    return;
  }
  std::ofstream file(output, std::ios::binary);
  if (!file) throw std::runtime_error("cannot write '" + output + "'");
  file << text;
  // Closing before the second check flushes the buffered text, so a full disk shows up as an error
  // here instead of being lost in the destructor.
  file.close();
  if (!file) throw std::runtime_error("failed writing '" + output + "'");
}

// Checks the options before starting the engine, then loads the scene, runs one frame and gathers
// the active objects. From there it either hands them to MapJson or sorts their meshes into
// layers, measures the bounds, and appends SVG elements from the ground up, with the legend last.
int RunMap(const Args& args) {
  std::string scene = args.Get("SCENE");
  bool asJson = args.GetFlag("--json");
  bool navmesh = args.GetFlag("--navmesh");
  if (asJson && navmesh) throw UsageError{"--navmesh draws the picture: it does not go with --json"};
  std::string output = args.Get("--output", asJson ? "-" : "map.svg");
  std::vector<float> lanes = ParseLanes(args.Get("--lanes", "-0.5,0,0.5"));
  double width = args.GetDouble("--width", 1200);
  // Written as a negated range so that NaN, for which each comparison is false, is refused too.
  if (!(width >= 100 && width <= 20000)) throw UsageError{"--width must be between 100 and 20000 pixels"};
  Engine::Log::SetConsole(true, Engine::LogLevel::Warning);

  // The component types are registered and the content opened before the scene loads, since the
  // scene is looked up there and its objects are built from those types. The engine stays in scope
  // to the end because the code below keeps raw pointers to scene objects and meshes.
  RegisterAllTypes();
  Engine::Engine engine(Engine::EngineOptions::FromSettings());
  auto catalog = OpenContent(args.Get("--content", "content"));
  Engine::SceneManager::LoadSceneNow(scene);
  // One frame: every path and region starts and builds its meshes.
  engine.Tick(engine.Options().fixedStep);

  std::vector<Engine::SceneObject*> objects;
  for (Engine::SceneObject* root : Engine::SceneManager::GetActiveScene().GetRootObjects()) Collect(root, objects);
  if (asJson) {
    WriteOutput(output, MapJson(scene, objects));
    return 0;
  }

  // Meshes by what built them: regions (per region, body then borders) and roads.
  std::vector<Geometry::Region*> regions;
  // Gives each region's slot, which is the same in regions, regionBodies and regionBorders. All
  // three must keep the same order.
  std::map<const Geometry::Region*, size_t> regionIndex;
  for (Engine::SceneObject* o : objects)
    if (auto* r = o->GetComponent<Geometry::Region>()) {
      regionIndex[r] = regions.size();
      regions.push_back(r);
    }
  std::vector<Layer> regionBodies(regions.size()), regionBorders(regions.size());
  for (size_t k = 0; k < regions.size(); ++k) {
    std::string name = regions[k]->GetSceneObject()->GetName();
    std::string colour = RegionColour(name, k);
    regionBodies[k] = {name, colour, colour, {}};
    // The last two of the eight hex digits are opacity: 66 is 102/255, or 0.4, so the region body
    // shows through its border band.
    regionBorders[k] = {name + " border", "#5a4a3a66", "#3a2a1a88", {}};
  }
  Layer roadBodies{"road body", "#b8a27a", "#8d7a56", {}};
  Layer roadBorders{"road border", "#6b5a3c", "#4d4029", {}};
  std::vector<Geometry::Path*> paths;
  std::vector<Geometry::Node*> nodes;
  Box box;
  int triangles = 0;
  for (Engine::SceneObject* o : objects) {
    if (auto* p = o->GetComponent<Geometry::Path>()) paths.push_back(p);
    if (auto* n = o->GetComponent<Geometry::Node>()) nodes.push_back(n);
    auto* holder = o->GetComponent<Engine::MeshHolder>();
    const Engine::Mesh* mesh = holder ? holder->GetMesh() : nullptr;
    if (!mesh) continue;
    triangles += mesh->TriangleCount();
    // The map is seen from above: a vertex's x and z are used and its height y is dropped.
    for (const auto& v : mesh->Vertices()) box.Add(v.x, v.z);
    bool border = mesh->GetName() == "border";
    Engine::SceneObject* parent = o->Parent();
    // A mesh whose direct parent has a Path belongs to a road, even when that road sits under a
    // region, so this test has to come before the search for a region. MapJson applies the same
    // order; change both together.
    if (o->GetComponent<Geometry::Path>() == nullptr && parent && parent->GetComponent<Geometry::Path>()) {
      (border ? roadBorders : roadBodies).meshes.push_back(mesh);
    } else if (auto* r = o->GetComponentInParent<Geometry::Region>()) {
      // Collect reaches an object through its ancestors, so a region above it is already in the
      // index. For a missing key, operator[] would insert 0 and the mesh would land in the first
      // region.
      size_t k = regionIndex[r];
      (border ? regionBorders[k] : regionBodies[k]).meshes.push_back(mesh);
    } else {
      // Meshes with neither a road as parent nor a region above are still drawn, in the road body
      // style and whatever their name. MapJson leaves such meshes out.
      roadBodies.meshes.push_back(mesh);
    }
  }
  // Node width acts as a radius here, as in the circle drawn later. A node at (4, 2) with width
  // 1.5 extends the bounds to x 2.5..5.5 and z 0.5..3.5. The y of a Vector2 stands for scene z
  // throughout this function.
  for (Geometry::Node* n : nodes) {
    Vector2 p = n->GetPosition();
    box.Add(p.x - n->width, p.y - n->width);
    box.Add(p.x + n->width, p.y + n->width);
  }
  const MapUnits units = CollectMapUnits(objects);
  // Towers are counted apart because units.units holds them together with the other units; the
  // summary gets the rest by subtraction.
  size_t towers = 0;
  for (const MapUnit& u : units.units) {
    box.Add(u.position.x, u.position.y);
    // Other units add just their position to the bounds. A tower also adds the square around each
    // of its reaches, so that the reach circles fit in the picture.
    if (!u.tower) continue;
    ++towers;
    for (const MapUnit::Reach& r : u.reaches) {
      box.Add(u.position.x - r.radius, u.position.y - r.radius);
      box.Add(u.position.x + r.radius, u.position.y + r.radius);
    }
  }
  for (Vector2 s : units.towerSlots) box.Add(s.x, s.y);
  // Units alone (a battle on empty ground) get some ground around them.
  if (!box.Empty() && regions.empty() && paths.empty()) {
    // Two units of ground on each side: a lone unit at (5, 5) gives 3..7 both ways. The first call
    // lowers the minimum and leaves the maximum alone, so the second still starts from the old
    // maximum.
    box.Add(box.x0 - 2, box.z0 - 2);
    box.Add(box.x1 + 2, box.z1 + 2);
  }
  // Stays null without --navmesh, and the later steps test this pointer instead of the flag.
  const Engine::NavMesh* mesh = navmesh ? Engine::Navigation::Current() : nullptr;
  if (navmesh && !mesh) throw std::runtime_error("scene '" + scene + "' has no navigation mesh (no NavigationData)");
  if (mesh)
    for (const auto& p : mesh->GetPolygons())
      for (const auto& v : p.vertices) box.Add(v.x, v.z);
  if (box.Empty()) throw std::runtime_error("scene '" + scene + "' has no map geometry and no units to draw");

  const double margin = 30, legendWidth = 260;
  // At the default width, 1200 - 60 - 260 leaves 880 pixels for the map, so a map 44 units wide
  // gets 20 pixels a unit. The lower bound on the extent avoids dividing by zero when everything
  // lies on one x.
  const double scale = (width - 2 * margin - legendWidth) / std::max(1e-3f, box.x1 - box.x0);
  // Depth uses the same scale as width, so circles stay round: 20 units deep at 20 pixels a unit
  // makes 460 pixels with margins. A shallower map still gets a page 420 high, because the legend
  // box takes its height from the page.
  const double height = (box.z1 - box.z0) * scale + 2 * margin;
  const double svgHeight = std::max(height, 420.0);
  // X and Y turn scene coordinates into page pixels and are also passed to DrawNavMesh and
  // DrawMapUnits, so the layers line up. With x0 = -10 and 20 pixels a unit, x = 0 lands at 30 +
  // 200 = 230.
  auto X = [&](float x) { return margin + (x - box.x0) * scale; };
  auto Y = [&](float z) { return margin + (box.z1 - z) * scale; };  // +z up the page

  std::string svg;
  auto out = [&svg](std::string_view s) { svg.append(s); };
  out(fmt::format(R"(<svg xmlns="http://www.w3.org/2000/svg" width="{:.0f}" height="{:.0f}" viewBox="0 0 {:.0f} {:.0f}" font-family="DejaVu Sans, sans-serif">)"
                  "\n",
                  width, svgHeight, width, svgHeight));
  out(fmt::format(R"(<rect width="100%" height="100%" fill="#e9e4d4"/>)" "\n"));
  auto drawMesh = [&](const Engine::Mesh& drawn, const std::string& fill, const std::string& stroke) {
    const auto& v = drawn.Vertices();
    const auto& t = drawn.Triangles();
    // Three indices make a triangle; the i + 2 bound skips an incomplete group at the end and also
    // copes with an empty list.
    for (size_t i = 0; i + 2 < t.size(); i += 3)
      out(fmt::format(R"(<polygon points="{:.1f},{:.1f} {:.1f},{:.1f} {:.1f},{:.1f}" fill="{}" stroke="{}" stroke-width="0.4"/>)"
                      "\n",
                      X(v[t[i]].x), Y(v[t[i]].z), X(v[t[i + 1]].x), Y(v[t[i + 1]].z), X(v[t[i + 2]].x),
                      Y(v[t[i + 2]].z), fill, stroke));
  };
  auto drawLayer = [&](const Layer& layer) {
    out(fmt::format("<g id=\"{}\">\n", layer.label));
    for (const Engine::Mesh* m : layer.meshes) drawMesh(*m, layer.fill, layer.stroke);
    out("</g>\n");
  };
  // SVG paints in document order, so the order of these calls decides what covers what: region
  // bodies, region borders, roads, then the navigation mesh, lanes, nodes and units.
  for (const Layer& l : regionBodies) drawLayer(l);
  for (const Layer& l : regionBorders) drawLayer(l);
  drawLayer(roadBodies);
  drawLayer(roadBorders);
  // Left empty without a navigation mesh, so the legend loop further down adds nothing for it.
  NavMeshLayer navLayer;
  if (mesh) {
    navLayer = DrawNavMesh(*mesh, X, Y);
    out(navLayer.svg);
  }

  // Lanes: one colour per road, the start marked with a ring and the road's name.
  static const char* const kLaneColours[] = {"#d62728", "#1f77b4", "#9467bd", "#ff7f0e", "#2ca02c", "#e377c2"};
  std::vector<std::string> legendLanes;
  std::vector<std::pair<Vector2, std::string>> exits;
  for (size_t k = 0; k < paths.size(); ++k) {
    const char* colour = kLaneColours[k % 6];
    std::string name = paths[k]->GetSceneObject()->GetName();
    // Colour and name travel in one string. The legend splits at the first bar, and since the
    // colour never contains one, a bar inside a road's name survives.
    legendLanes.push_back(fmt::format("{}|{}", colour, name));
    for (float lane : lanes) {
      Geometry::WayPoints points = paths[k]->GetWayPoints(lane);
      if (points->empty()) continue;
      std::string line;
      for (Vector2 p : *points) line += fmt::format("{:.1f},{:.1f} ", X(p.x), Y(p.y));
      out(fmt::format(R"(<polyline points="{}" fill="none" stroke="{}" stroke-width="1.5" stroke-opacity="0.9"/>)" "\n",
                      line, colour));
      for (Vector2 p : *points)
        out(fmt::format(R"(<circle cx="{:.1f}" cy="{:.1f}" r="1.3" fill="{}"/>)" "\n", X(p.x), Y(p.y), colour));
      Vector2 s = points->front();
      out(fmt::format(R"(<circle cx="{:.1f}" cy="{:.1f}" r="5" fill="white" stroke="{}" stroke-width="2"/>)" "\n", X(s.x),
                      Y(s.y), colour));
    }
    // The name goes above the highest lane start.
    double labelX = INFINITY, labelY = INFINITY;
    for (float lane : lanes)
      if (Geometry::WayPoints points = paths[k]->GetWayPoints(lane); !points->empty()) {
        // The smallest x and the smallest y are taken separately, so the label's anchor may match
        // no single start. Page y grows downwards, hence the minimum is the highest point.
        labelX = std::min(labelX, X(points->front().x));
        labelY = std::min(labelY, Y(points->front().y));
      }
    // Both values are still infinite when no lane of this road has waypoints, and then no label is
    // written.
    if (std::isfinite(labelX))
      out(fmt::format(R"(<text x="{:.1f}" y="{:.1f}" font-size="13" fill="{}" font-weight="bold">{} start</text>)" "\n",
                      labelX - 4, labelY - 9, colour, name));
    // The exit: where a unit that walked the whole road leaves it.
    Geometry::WayPoints middle = paths[k]->GetWayPoints(lanes[lanes.size() / 2]);
    // The exit comes from the middle entry of the lane list as typed, not from the middle offset:
    // for -0.5,0,0.5 that is index 1, offset 0; with two lanes it is the second.
    if (!middle->empty()) {
      Vector2 e = middle->back();
      // This raw string needs its own delimiter because the rotate attribute contains a closing
      // parenthesis followed by a quote, which would end a plain one.
      out(fmt::format(R"svg(<rect x="{:.1f}" y="{:.1f}" width="10" height="10" fill="{}" stroke="white" stroke-width="1.5" transform="rotate(45 {:.1f} {:.1f})"/>)svg"
                      "\n",
                      X(e.x) - 5, Y(e.y) - 5, colour, X(e.x), Y(e.y)));
      bool shared = false;
      for (auto& [at, names] : exits)
        if ((at - e).Magnitude() < 0.5f) {
          names += ", " + name;
          shared = true;
        }
      if (!shared) exits.push_back({e, name});
    }
  }
  // Roads that end in one place share one label.
  for (const auto& [e, names] : exits)
    out(fmt::format(R"(<text x="{:.1f}" y="{:.1f}" font-size="12" fill="#333" font-weight="bold">{} exit</text>)" "\n",
                    X(e.x) + 8, Y(e.y) + 16, names));

  // Nodes: centre and a dashed circle of the node's width.
  for (Geometry::Node* n : nodes) {
    Vector2 p = n->GetPosition();
    out(fmt::format(R"(<circle cx="{:.1f}" cy="{:.1f}" r="{:.1f}" fill="none" stroke="#222" stroke-width="0.8" stroke-dasharray="3,2"/>)"
                    "\n",
                    X(p.x), Y(p.y), n->width * scale));
    out(fmt::format(R"(<circle cx="{:.1f}" cy="{:.1f}" r="2.2" fill="#222"/>)" "\n", X(p.x), Y(p.y)));
  }

  const MapUnitsLayer unitsLayer = DrawMapUnits(units, X, Y, scale);
  out(unitsLayer.svg);

  // Legend.
  double lx = width - legendWidth + 10, ly = margin;
  out(fmt::format(R"(<rect x="{:.0f}" y="{:.0f}" width="{:.0f}" height="{:.0f}" fill="white" stroke="#999"/>)" "\n", lx - 10,
                  ly - 20, legendWidth - 10, svgHeight - 2 * margin + 10));
  out(fmt::format(R"(<text x="{:.0f}" y="{:.0f}" font-size="15" font-weight="bold">{}</text>)" "\n", lx, ly, scene));
  ly += 18;
  out(fmt::format(R"(<text x="{:.0f}" y="{:.0f}" font-size="11" fill="#555">x right, z up; 1 unit = {:.1f} px</text>)" "\n", lx, ly,
                  scale));
  ly += 24;
  auto swatch = [&](const std::string& fill, const std::string& stroke, const std::string& label) {
    out(fmt::format(R"(<rect x="{:.0f}" y="{:.0f}" width="18" height="12" fill="{}" stroke="{}"/>)" "\n", lx, ly - 10, fill,
                    stroke));
    out(fmt::format(R"(<text x="{:.0f}" y="{:.0f}" font-size="12">{}</text>)" "\n", lx + 26, ly, label));
    ly += 20;
  };
  for (size_t k = 0; k < regions.size(); ++k) {
    size_t count = 0;
    for (const Engine::Mesh* m : regionBodies[k].meshes) count += m->TriangleCount();
    swatch(regionBodies[k].fill, regionBodies[k].stroke, fmt::format("region {} ({} triangles)", regionBodies[k].label, count));
  }
  // These colours repeat the ones given to regionBorders above and have to change with them.
  if (!regions.empty()) swatch("#5a4a3a66", "#3a2a1a88", "region border band");
  if (!roadBodies.meshes.empty()) swatch(roadBodies.fill, roadBodies.stroke, "road body");
  if (!roadBorders.meshes.empty()) swatch(roadBorders.fill, roadBorders.stroke, "road border");
  // Appending 73 gives the swatch an opacity of 115/255, about 0.45, to match the fill-opacity
  // DrawNavMesh uses for its polygons.
  for (const NavMeshLayer::Entry& e : navLayer.legend) swatch(e.fill + "73", e.stroke, e.label);
  ly += 6;
  if (!paths.empty()) {
  std::string laneList;
  for (float lane : lanes) laneList += fmt::format("{}{:g}", laneList.empty() ? "" : ", ", lane);
  out(fmt::format(R"(<text x="{:.0f}" y="{:.0f}" font-size="12">lanes at offsets {}:</text>)" "\n", lx, ly, laneList));
  ly += 20;
  for (const std::string& entry : legendLanes) {
    auto bar = entry.find('|');
    out(fmt::format(R"(<line x1="{:.0f}" y1="{:.0f}" x2="{:.0f}" y2="{:.0f}" stroke="{}" stroke-width="2"/>)" "\n", lx, ly - 4,
                    lx + 18, ly - 4, entry.substr(0, bar)));
    out(fmt::format(R"(<text x="{:.0f}" y="{:.0f}" font-size="12">{}</text>)" "\n", lx + 26, ly, entry.substr(bar + 1)));
    ly += 18;
  }
  out(fmt::format(R"(<circle cx="{:.0f}" cy="{:.0f}" r="5" fill="white" stroke="#333" stroke-width="2"/>)" "\n", lx + 9, ly - 4));
  out(fmt::format(R"(<text x="{:.0f}" y="{:.0f}" font-size="12">lane start (waypoint 0): units spawn</text>)" "\n", lx + 26, ly));
  ly += 20;
  out(fmt::format(R"svg(<rect x="{:.0f}" y="{:.0f}" width="10" height="10" fill="#333" stroke="white" transform="rotate(45 {:.0f} {:.0f})"/>)svg"
                  "\n",
                  lx + 4, ly - 9, lx + 9, ly - 4));
  out(fmt::format(R"(<text x="{:.0f}" y="{:.0f}" font-size="12">road exit (last waypoint): units leave</text>)" "\n", lx + 26, ly));
  ly += 20;
  }
  if (!nodes.empty()) {
    out(fmt::format(R"(<circle cx="{:.0f}" cy="{:.0f}" r="6" fill="none" stroke="#222" stroke-dasharray="3,2"/>)" "\n", lx + 9,
                    ly - 4));
    out(fmt::format(R"(<circle cx="{:.0f}" cy="{:.0f}" r="2.2" fill="#222"/>)" "\n", lx + 9, ly - 4));
    out(fmt::format(R"(<text x="{:.0f}" y="{:.0f}" font-size="12">node (circle: its width)</text>)" "\n", lx + 26, ly));
    ly += 20;
  }
  // The kinds are plain strings set by DrawMapUnits; any kind other than the three named here is
  // drawn as a filled dot.
  for (const MapUnitsLayer::Entry& e : unitsLayer.legend) {
    if (e.kind == "square") {
      out(fmt::format(R"(<rect x="{:.0f}" y="{:.0f}" width="12" height="12" fill="{}" stroke="#111"/>)" "\n", lx + 3, ly - 10, e.colour));
    } else if (e.kind == "ring") {
      out(fmt::format(R"(<circle cx="{:.0f}" cy="{:.0f}" r="7" fill="none" stroke="{}" stroke-width="1.2" stroke-dasharray="4,2"/>)" "\n",
                      lx + 9, ly - 4, e.colour));
    } else if (e.kind == "slot") {
      out(fmt::format(R"(<rect x="{:.0f}" y="{:.0f}" width="12" height="12" fill="none" stroke="{}" stroke-dasharray="3,2"/>)" "\n",
                      lx + 3, ly - 10, e.colour));
    } else {
      out(fmt::format(R"(<circle cx="{:.0f}" cy="{:.0f}" r="4" fill="{}" stroke="#111" stroke-width="0.6"/>)" "\n", lx + 9, ly - 4,
                      e.colour));
    }
    out(fmt::format(R"(<text x="{:.0f}" y="{:.0f}" font-size="12">{}</text>)" "\n", lx + 26, ly, e.label));
    ly += 20;
  }
  out("</svg>\n");

  // The picture is written in one go at the end, so an exception in an earlier step leaves an
  // existing output file untouched.
  WriteOutput(output, svg);
  std::string navSummary = mesh ? fmt::format(", {} navigation polygons", mesh->PolygonCount()) : "";
  std::printf("%s: %zu regions, %zu roads, %zu nodes, %d triangles, %zu towers, %zu other units%s -> %s\n", scene.c_str(),
              regions.size(), paths.size(), nodes.size(), triangles, towers, units.units.size() - towers,
              navSummary.c_str(), output.c_str());
  return 0;
}

// main builds the command line from these definitions. --output has an empty default on purpose:
// main then passes no value and RunMap chooses between "-" and "map.svg". The other defaults
// appear again as fallbacks in RunMap, so keep the two in step.
Command map{{"map",
             "Draw a scene's map as an SVG picture: regions, roads with their starts and exits, towers with their "
             "reach, units",
             {Positional("SCENE", "scene address in the content directory, or a scene file"),
              Option("--output", "file to write, - for standard output (default map.svg; with --json, standard output)",
                     "", "-o"),
              Flag("--json", "write the regions' polygons and every region and road mesh as JSON instead"),
              Flag("--navmesh", "draw the navigation mesh's polygons over the map, coloured by area"),
              Option("--content", "content directory", "content"),
              Option("--lanes", "lane offsets to draw, separated by commas", "-0.5,0,0.5"),
              Option("--width", "picture width in pixels", "1200")},
             RunMap}};

}  // namespace
}  // namespace Varnok::App
