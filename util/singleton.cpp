/*
 * Supports the Singleton template with the parts that need no template type: searching the scenes,
 * creating a holder object, logging and resetting quit flags. Each singleton type hands over the
 * address of its own flag through Track, and one shutdown handler clears them all, so a later
 * engine can create instances again.
 */
#include "util/singleton.h"

#include <algorithm>
#include <vector>

#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/scene/scene.h"

namespace Varnok::SingletonSupport {

namespace {

// Holds addresses, not copies, so a tracked flag must outlive the list's use; the template passes
// static members.
std::vector<bool*>& Flags() {
  static std::vector<bool*> flags;
  return flags;
}

// A new engine may create the singletons again.
void OnEngineShuttingDown(Engine::Engine&) {
  for (bool* f : Flags()) *f = false;
}

void Walk(Engine::SceneObject* o, const Engine::TypeInfo& type, Engine::Component*& first, int& count) {
  // An inactive object ends the descent, as its children cannot be active in the hierarchy either.
  if (!o->IsActiveInHierarchy()) return;
  for (Engine::Component* c : o->Components())
    if (c->GetType().IsA(type)) {
      if (!first) first = c;
      // Counting goes on after the first match so the caller can detect duplicates.
      ++count;
    }
  for (Engine::Transform* child : o->GetTransform().Children()) Walk(child->GetSceneObject(), type, first, count);
}

}  // namespace

Engine::Component* FindActive(const Engine::TypeInfo& type, int& count) {
  Engine::Component* first = nullptr;
  count = 0;
  Engine::Engine* e = Engine::Engine::TryCurrent();
  if (!e) return nullptr;
  for (const auto& scene : e->Scenes()) {
    if (!scene->IsLoaded()) continue;
    for (Engine::SceneObject* root : scene->GetRootObjects()) Walk(root, type, first, count);
  }
  return first;
}

Engine::SceneObject* CreateHolder(const std::string& name) {
  Engine::SceneObject* holder = Engine::SceneObject::Create(name);
  Engine::SceneManager::KeepAcrossScenes(holder);
  return holder;
}

void Warn(const std::string& message) { Engine::Log::Warning(message); }
void Error(const std::string& message) { Engine::Log::Error(message); }
void Info(const std::string& message, const Engine::Object* context) { Engine::Log::Info(message, context); }

void Track(bool* applicationIsQuitting) {
  static const bool hooked = [] {
    Engine::Engine::ShuttingDown().Add(Engine::Delegate<Engine::Engine&>(&OnEngineShuttingDown));
    return true;
  }();
  (void)hooked;
  auto& flags = Flags();
  if (std::find(flags.begin(), flags.end(), applicationIsQuitting) == flags.end()) flags.push_back(applicationIsQuitting);
}

}  // namespace Varnok::SingletonSupport
