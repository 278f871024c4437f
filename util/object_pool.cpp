/*
 * Reuses copies of templates: Recycle parks a copy on a stack kept under its template's instance
 * id, and Instantiate pops the latest live one or makes a new copy when none is left. Pop and
 * Recycle both call HookSceneUnload before they touch the shared map. The pool does not activate,
 * move or reset what it hands out, so callers set that state themselves.
 */
#include "util/object_pool.h"

#include <map>
#include <vector>

#include "engine/core/block_pool.h"
#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "util/object_utils.h"
#include "util/scene_unload_hook.h"

namespace Varnok {

namespace {

// Template instance id -> parked copies, last parked on top. In the block
// pool: parking a copy allocates nothing once the pool has grown.
using ParkedCopies = Engine::PooledVector<Engine::Ref<Engine::Object>>;
using FreeListMap = std::map<int32_t, ParkedCopies, std::less<int32_t>,
                             Engine::PoolAllocator<std::pair<const int32_t, ParkedCopies>>>;
FreeListMap& FreeList() {
  static FreeListMap freeList;
  return freeList;
}

}  // namespace

void ClearPoolMapOnUnload() { FreeList().clear(); }

// Dereferences the template, so both Instantiate overloads test it for null first. With A, B and C
// parked in that order and C destroyed since, this drops C, returns B and leaves A.
Engine::Object* ObjectPool::Pop(const Engine::Object* templateObj) {
  HookSceneUnload();
  auto& freeList = FreeList();
  auto it = freeList.find(templateObj->GetInstanceID());
  if (it == freeList.end()) return nullptr;
  auto& stack = it->second;
  Engine::Object* found = nullptr;
  // A parked copy destroyed since (say with its scene) is skipped.
  while (!stack.empty() && !found) {
    found = stack.back().Get();
    stack.pop_back();
  }
  // An emptied stack counts as no entry; it stays allocated so that a copy
  // cycling through the pool every step allocates nothing.
  return found;
}

Engine::SceneObject* ObjectPool::Instantiate(const Engine::SceneObject* templateObj) {
  if (!templateObj) return static_cast<Engine::SceneObject*>(NullTemplate());
  if (Engine::Object* parked = Pop(templateObj)) {
    if (auto* obj = dynamic_cast<Engine::SceneObject*>(parked)) return obj;
    // The copy has already left the stack, so it cannot come up again; a new one is made below.
    WrongKind(parked);
  }
  return ObjectUtils::Instantiate(templateObj, nullptr);
}

// Copies the component's whole object, then picks the counterpart by its position in the component
// list, which tells apart two components of the same type.
Engine::Object* ObjectPool::NewCopy(const Engine::Component* templateComponent) {
  const Engine::SceneObject* src = templateComponent->GetSceneObject();
  const auto& comps = src->Components();
  size_t index = 0;
  while (index < comps.size() && comps[index] != templateComponent) ++index;
  Engine::SceneObject* copy = ObjectUtils::Instantiate(src, nullptr);
  if (!copy) return nullptr;
  if (dynamic_cast<const Engine::Transform*>(templateComponent)) return &copy->GetTransform();
  return index < copy->Components().size() ? copy->Components()[index] : nullptr;
}

Engine::Object* ObjectPool::NullTemplate() {
  Engine::Log::Error("ObjectPool: cannot copy a missing template");
  return nullptr;
}

void ObjectPool::WrongKind(Engine::Object* parked) {
  Engine::Log::Error("ObjectPool: a parked copy of another kind than its template was dropped", parked);
}

void ObjectPool::Recycle(const Engine::Object* templateObj, Engine::Object* obj) {
  if (!templateObj || !obj) {
    Engine::Log::Error("ObjectPool: cannot recycle without a template and an object", obj);
    return;
  }
  HookSceneUnload();
  // Recycle a copy once per use: each call pushes an entry, and two entries would hand the same
  // object to two callers.
  FreeList()[templateObj->GetInstanceID()].emplace_back(obj);
}

void ObjectPool::Clear() {
  auto& freeList = FreeList();
  for (auto& [id, stack] : freeList)
    for (auto& ref : stack) {
      Engine::Object* o = ref.Get();
      // A parked component stands for its whole object, so the object is what must be destroyed.
      if (auto* c = dynamic_cast<Engine::Component*>(o)) o = c->GetSceneObject();
      if (o) Engine::Object::Destroy(o);
    }
  freeList.clear();
}

size_t ObjectPool::FreeCount(const Engine::Object* templateObj) {
  if (!templateObj) return 0;
  auto& freeList = FreeList();
  auto it = freeList.find(templateObj->GetInstanceID());
  // Counts entries, including copies destroyed since they were parked, which Pop would skip.
  return it == freeList.end() ? 0 : it->second.size();
}

size_t ObjectPool::TemplateCount() {
  size_t n = 0;
  for (const auto& [id, stack] : FreeList())
    if (!stack.empty()) ++n;
  return n;
}

}  // namespace Varnok
