/*
 * Keeps the scene objects of a level named after their data. Validating the level also validates
 * the waves, then subwaves, then groups below it, and each renames its own object. Subwaves and
 * groups first turn an object reference into a stored name, so the new object name already
 * reflects it.
 */
#include <fmt/format.h>

#include "engine/core/type_impl.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "geometry/levels/group.h"
#include "geometry/levels/level.h"
#include "geometry/levels/level_data.h"
#include "geometry/levels/subwave.h"
#include "geometry/levels/wave.h"

namespace Varnok::TDLevel {

VARNOK_DEFINE_TYPE_NAMED(Level, "Varnok.TDLevel.Level")
VARNOK_DEFINE_TYPE_NAMED(Wave, "Varnok.TDLevel.Wave")
VARNOK_DEFINE_TYPE_NAMED(Subwave, "Varnok.TDLevel.Subwave")
VARNOK_DEFINE_TYPE_NAMED(Group, "Varnok.TDLevel.Group")
VARNOK_DEFINE_TYPE_NAMED(LevelData, "Varnok.TDLevel.LevelData")

bool InLoadedScene(const Engine::Component& c) {
  Engine::Scene* scene = c.GetSceneObject()->GetScene();
  return scene && scene->IsLoaded();
}

void Level::Validate() {
  // Only the rename depends on a loaded scene; the passes below still run without one, so path and
  // unit are filled in either way.
  if (InLoadedScene(*this)) GetSceneObject()->SetName("Level");
  Engine::SceneObject* root = GetSceneObject();
  std::vector<Wave*> waves;
  root->GetComponentsInChildren(waves, true);
  for (Wave* w : waves) w->Validate();
  std::vector<Subwave*> subwaves;
  root->GetComponentsInChildren(subwaves, true);
  for (Subwave* s : subwaves) s->Validate();
  std::vector<Group*> groups;
  root->GetComponentsInChildren(groups, true);
  for (Group* g : groups) g->Validate();
}

void Wave::Validate() {
  if (InLoadedScene(*this)) GetSceneObject()->SetName(fmt::format("Wave{0}", GetTransform().GetSiblingIndex()));
}

void Subwave::Validate() {
  // The name is taken once and the reference dropped, so renaming the road later does not change
  // path. With no reference, path stays as it is.
  if (Engine::SceneObject* o = pathObject.Get()) {
    path = o->GetName();
    pathObject = nullptr;
  }
  if (InLoadedScene(*this)) GetSceneObject()->SetName(path.empty() ? "Missing Path" : path);
}

void Group::Validate() {
  if (Engine::SceneObject* o = unitObject.Get()) {
    unit = o->GetName();
    unitObject = nullptr;
  }
  // A unit "Orc" with count 5 gives "Orcx5".
  if (InLoadedScene(*this)) GetSceneObject()->SetName(unit.empty() ? "Missing Unit" : fmt::format("{0}x{1}", unit, count));
}

}  // namespace Varnok::TDLevel
