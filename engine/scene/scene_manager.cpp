/*
 * Offers scene handling as static calls that look up the current Engine and pass the work on, so
 * no scene state is kept here apart from the two events. Also defines object destruction and
 * instantiation, which go to the same engine. Destruction does nothing when no engine exists.
 */
#include "engine/engine.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"

namespace Varnok::Engine {

Scene& SceneManager::GetActiveScene() { return Engine::Current().ActiveScene(); }
bool SceneManager::SetActiveScene(Scene& scene) { return Engine::Current().SetActiveScene(scene); }

Scene& SceneManager::CreateScene(std::string name) {
  Scene& s = Engine::Current().NewScene(std::move(name));
  // No load follows that would set the flag, and the lookups below skip scenes without it.
  s.loaded_ = true;
  return s;
}

int SceneManager::SceneCount() {
  int n = 0;
  Engine& e = Engine::Current();
  for (const auto& s : e.Scenes())
    if (s->IsLoaded() && s.get() != &e.PersistentScene()) ++n;
  return n;
}

// Counts index down over the same scenes SceneCount counts. With the persistent scene, X and Y
// loaded in that order, index 1 passes X as it drops to 0 and returns Y.
Scene* SceneManager::GetSceneAt(int index) {
  Engine& e = Engine::Current();
  for (const auto& s : e.Scenes())
    if (s->IsLoaded() && s.get() != &e.PersistentScene() && index-- == 0) return s.get();
  return nullptr;
}

Scene* SceneManager::GetSceneByName(std::string_view name) {
  for (const auto& s : Engine::Current().Scenes())
    if (s->IsLoaded() && s->GetName() == name) return s.get();
  return nullptr;
}

std::shared_ptr<SceneLoadOperation> SceneManager::LoadScene(std::string address, LoadSceneMode mode) {
  return Engine::Current().QueueSceneLoad(std::move(address), mode);
}

Scene& SceneManager::LoadSceneNow(const std::string& address, LoadSceneMode mode) {
  return Engine::Current().LoadSceneNow(address, mode);
}

void SceneManager::UnloadScene(Scene& scene) {
  Engine& e = Engine::Current();
  if (&scene == &e.PersistentScene() || &scene == &e.AssetScene()) return;
  e.UnloadNow(scene);
}

void SceneManager::KeepAcrossScenes(SceneObject* obj) {
  if (!obj) return;
  Engine& e = Engine::Current();
  SceneObject* root = obj->GetTransform().GetRoot()->GetSceneObject();
  if (root->GetScene() == &e.PersistentScene()) return;
  if (Scene* old = root->GetScene()) {
    // Unlist the root here first, so it is not left in the old scene's roots after the move below.
    auto& roots = old->roots_;
    roots.erase(std::remove(roots.begin(), roots.end(), root), roots.end());
  }
  e.MoveToScene(root, e.PersistentScene());
  e.RefreshActivation(root);
}

void SceneManager::SetSceneSource(SceneSource source) { Engine::Current().SetSceneSource(std::move(source)); }

Event<Scene&, LoadSceneMode>& SceneManager::SceneLoaded() {
  // Created on the first call and shared by all later ones, independent of which engine is
  // current.
  static Event<Scene&, LoadSceneMode> e;
  return e;
}
Event<Scene&>& SceneManager::SceneUnloaded() {
  static Event<Scene&> e;
  return e;
}

void Object::Destroy(Object* obj, float delay) {
  if (Engine* e = Engine::TryCurrent()) e->Destroy(obj, delay);
}
void Object::DestroyImmediate(Object* obj) {
  if (Engine* e = Engine::TryCurrent()) e->DestroyNow(obj);
}

SceneObject* Instantiate(const SceneObject& original, Transform* parent) {
  return Engine::Current().Instantiate(original, parent);
}

}  // namespace Varnok::Engine
