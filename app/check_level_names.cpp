// The names a level's wave records hold: a Subwave's road (`path`) and a
// Group's unit template (`unit`), which the level scripts look up by name
// in the level's MapData (`paths`, `extras`) when the wave starts. Without a
// MapData in the scene, any road of the scene and any unit prefab counts.
#include <fmt/format.h>

#include <set>

#include "app/content_check.h"
#include "combat/unit.h"
#include "engine/core/nearest_name.h"
#include "engine/scene/scene_object.h"
#include "geometry/levels/group.h"
#include "geometry/levels/level.h"
#include "geometry/levels/subwave.h"
#include "geometry/levels/wave.h"
#include "geometry/path.h"
#include "scripting/map_data.h"

namespace Varnok::App {

namespace {

// The set keeps the names sorted, so the same content gives the same message on each run. An empty
// set reads "none" and not a bare pair of brackets.
std::string List(const std::set<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
  return out.empty() ? "none" : out;
}

// Reports at most one error for a name. With `known` holding "north" and "south", the name "nort"
// gives "no road named 'nort' among the scene's roads (north, south)", followed by the
// nearest-name hint.
void CheckName(const CheckedContent& content, CheckReport& report, const Engine::SceneObject& obj, const char* field,
               const std::string& name, const char* what, const std::set<std::string>& known, const std::string& among) {
  // Empty is an error of its own here, since the level scripts cannot do without the name; a
  // lookup in `known` would give a less helpful message.
  if (name.empty()) {
    report.Error(fmt::format("{}: empty: the level scripts need the name of a {}", content.Where(obj, field), what));
    return;
  }
  if (known.count(name)) return;
  report.Error(fmt::format("{}: no {} named '{}' {} ({}){}", content.Where(obj, field), what, name, among, List(known),
                           Engine::DidYouMean(name, {known.begin(), known.end()})));
}

// A record the runner reads only under a parent that holds the record above it.
template <class Parent>
void CheckParent(const CheckedContent& content, CheckReport& report, const Engine::Component& record, const char* name,
                 const char* parentName) {
  // Looks at the direct parent alone: a matching component further up does not count, and a record
  // on an object without a parent is warned about too.
  const Engine::SceneObject* parent = record.GetSceneObject()->Parent();
  if (parent && parent->GetComponent<Parent>()) return;
  report.Warning(fmt::format("{}: a {} is read only on a child of an object with a {}; this one is never run",
                             content.Where(*record.GetSceneObject(), ""), name, parentName));
}

}  // namespace

// Unit prefabs are collected from all files first, because a scene without a MapData may name one
// from anywhere in the content. Each scene is then checked on its own.
void CheckLevelNames(const CheckedContent& content, CheckReport& report) {
  std::set<std::string> unitPrefabs;
  for (const CheckedFile& f : content.files)
    if (!f.scene && !f.roots.empty() && f.roots[0]->GetComponent<Combat::Unit>()) unitPrefabs.insert(f.roots[0]->GetName());

  for (const CheckedFile& f : content.files) {
    if (!f.scene) continue;
    std::vector<TDLevel::Subwave*> subwaves;
    std::vector<TDLevel::Group*> groups;
    std::vector<TDLevel::Wave*> waves;
    std::vector<Lua::MapData*> maps;
    std::vector<Geometry::Path*> roads;
    // The lists are shared by all roots of the scene, so a MapData under one root serves the
    // records under another. This depends on GetComponentsInChildren adding to the list it is
    // given.
    for (Engine::SceneObject* r : f.roots) {
      r->GetComponentsInChildren(subwaves, true);
      r->GetComponentsInChildren(groups, true);
      r->GetComponentsInChildren(waves, true);
      r->GetComponentsInChildren(maps, true);
      r->GetComponentsInChildren(roads, true);
    }
    // A scene with neither record is not treated as a level, and its waves are left unchecked as
    // well.
    if (subwaves.empty() && groups.empty()) continue;

    std::set<std::string> paths, units;
    std::string pathsAmong = "among the scene's roads", unitsAmong = "among the unit prefabs";
    // One MapData is enough to replace the fallback entirely: roads that stand in the scene but
    // are missing from `paths` are then unknown. Several are pooled, though the messages name the
    // first.
    if (!maps.empty()) {
      for (const Lua::MapData* m : maps) {
        // Entries that point at nothing are skipped; the rest count by the name of their object.
        for (const auto& p : m->paths)
          if (const Engine::SceneObject* o = p.Get()) paths.insert(o->GetName());
        for (const auto& e : m->extras)
          if (const Engine::SceneObject* o = e.Get()) units.insert(o->GetName());
      }
      pathsAmong = fmt::format("in the paths of the level's MapData '{}'", ObjectPath(*maps[0]->GetSceneObject()));
      unitsAmong = fmt::format("in the extras of the level's MapData '{}'", ObjectPath(*maps[0]->GetSceneObject()));
    } else {
      for (const Geometry::Path* p : roads) paths.insert(p->GetSceneObject()->GetName());
      units = unitPrefabs;
    }
    // The parent checks follow the chain Level, Wave, Subwave, Group one link at a time, so a
    // break is reported at the record just below it.
    for (const TDLevel::Subwave* s : subwaves) {
      CheckName(content, report, *s->GetSceneObject(), "Subwave.path", s->path, "road", paths, pathsAmong);
      CheckParent<TDLevel::Wave>(content, report, *s, "Subwave", "Wave");
    }
    for (const TDLevel::Group* g : groups) {
      CheckName(content, report, *g->GetSceneObject(), "Group.unit", g->unit, "unit template", units, unitsAmong);
      CheckParent<TDLevel::Subwave>(content, report, *g, "Group", "Subwave");
    }
    for (const TDLevel::Wave* w : waves) CheckParent<TDLevel::Level>(content, report, *w, "Wave", "Level");
  }
}

}  // namespace Varnok::App
