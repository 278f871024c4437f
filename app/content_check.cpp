/*
 * Collects the findings of a content check and tells where an object of the loaded trees belongs.
 * An object is traced by climbing to its root and finding that root among those of the checked
 * files, so the file list must be filled before the lookups are used. The recorded instance ids
 * keep units inside a scene's prefab instances from being listed again next to the prefab itself.
 */
#include "app/content_check.h"

#include <fmt/format.h>

#include <algorithm>

#include "combat/unit.h"
#include "engine/scene/scene_object.h"

namespace Varnok::App {

void CheckReport::Error(std::string message) {
  // Repeated messages are dropped and the order of first report is kept.
  if (std::find(errors.begin(), errors.end(), message) == errors.end()) errors.push_back(std::move(message));
}

void CheckReport::Warning(std::string message) {
  if (std::find(warnings.begin(), warnings.end(), message) == warnings.end()) warnings.push_back(std::move(message));
}

std::string ObjectPath(const Engine::SceneObject& obj) {
  std::string path = obj.GetName();
  for (const Engine::SceneObject* o = obj.Parent(); o; o = o->Parent()) path = o->GetName() + "/" + path;
  return path;
}

namespace {
// Walks depth first, a parent ahead of its children. The prefix is empty only on the first level,
// which leaves the starting object's own name out of the paths.
void CollectPaths(const Engine::Transform& t, const std::string& prefix, std::vector<std::string>& out) {
  for (const Engine::Transform* child : t.Children()) {
    std::string path = prefix.empty() ? child->GetSceneObject()->GetName() : prefix + "/" + child->GetSceneObject()->GetName();
    out.push_back(path);
    CollectPaths(*child, path, out);
  }
}

const Engine::SceneObject& RootOf(const Engine::SceneObject& obj) {
  const Engine::SceneObject* o = &obj;
  while (o->Parent()) o = o->Parent();
  return *o;
}
}  // namespace

std::vector<std::string> PathsBelow(const Engine::SceneObject& obj) {
  std::vector<std::string> out;
  CollectPaths(obj.GetTransform(), "", out);
  return out;
}

std::string CheckedContent::FileOf(const Engine::SceneObject& obj) const {
  const Engine::SceneObject& root = RootOf(obj);
  for (const CheckedFile& f : files)
    if (std::find(f.roots.begin(), f.roots.end(), &root) != f.roots.end()) return f.file;
  return "(unknown file)";
}

std::string CheckedContent::Where(const Engine::SceneObject& obj, std::string_view field) const {
  std::string where = fmt::format("{}: object '{}'", FileOf(obj), ObjectPath(obj));
  if (!field.empty()) where += fmt::format(": field '{}'", field);
  return where;
}

bool CheckedContent::InInstance(const Engine::SceneObject& obj) const {
  for (const Engine::SceneObject* o = &obj; o; o = o->Parent()) {
    if (instances.count(o->GetInstanceID()) == 0) continue;
    // A prefab's own root is noted when the prefab is itself a variant.
    bool prefabRoot = false;
    for (const CheckedFile& f : files)
      if (!f.scene && !f.roots.empty() && f.roots[0] == o) prefabRoot = true;
    // A noted object that is the root of a checked prefab file does not count, but an instance
    // nested below that root does.
    if (!prefabRoot) return true;
  }
  return false;
}

std::vector<Engine::SceneObject*> CheckedContent::SourceUnits() const {
  std::vector<Engine::SceneObject*> out;
  for (const CheckedFile& f : files) {
    if (!f.scene) {
      // Files without roots fail the first test, which must come before roots[0] is read.
      if (!f.roots.empty() && f.roots[0]->GetComponent<Combat::Unit>()) out.push_back(f.roots[0]);
      continue;
    }
    std::vector<Combat::Unit*> units;
    for (Engine::SceneObject* r : f.roots) r->GetComponentsInChildren(units, true);
    for (Combat::Unit* u : units)
      if (!InInstance(*u->GetSceneObject())) out.push_back(u->GetSceneObject());
  }
  return out;
}

}  // namespace Varnok::App
