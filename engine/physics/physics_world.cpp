#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/physics/kinematic_body.h"
#include "engine/physics/trigger_listener.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"

namespace Varnok::Engine {

namespace {

constexpr float kInvCell = 1.0f / PhysicsWorld::kCellSize;
constexpr size_t kInitialBuckets = 1024;

// Cells far outside any map are clamped so the arithmetic stays defined.
int32_t CellOf(float v) {
  float c = std::floor(v * kInvCell);
  if (c < -1.0e9f) return -1000000000;
  if (c > 1.0e9f) return 1000000000;
  return static_cast<int32_t>(c);
}

bool Finite(const ShapeTests::Bounds& b) {
  return std::isfinite(b.min.x) && std::isfinite(b.min.y) && std::isfinite(b.min.z) && std::isfinite(b.max.x) &&
         std::isfinite(b.max.y) && std::isfinite(b.max.z);
}

bool LayerIn(const SceneObject* o, int32_t mask) {
  return (static_cast<uint32_t>(mask) >> static_cast<uint32_t>(o->GetLayer())) & 1u;
}

const KinematicBody* BodyOf(const Collider* c) { return c->GetComponentInParent<KinematicBody>(true); }

bool IsCollider(const Component* c) { return c->GetType().IsA(Collider::StaticType()); }

}  // namespace

PhysicsWorld& PhysicsWorld::Get() {
  // Never destroyed: colliders may outlive static destruction order.
  static PhysicsWorld* world = new PhysicsWorld();
  return *world;
}

void PhysicsWorld::Attach() {
  engine_ = &Engine::Current();
  engine_->AddSystem(this);
  Transform::SetMoveHandler(&PhysicsWorld::OnMoved);
  if (!subscribed_) {
    SceneManager::SceneUnloaded().Add(Delegate<Scene&>(&PhysicsWorld::OnSceneUnloaded));
    subscribed_ = true;
  }
  if (buckets_.empty()) Rehash(kInitialBuckets);
}

void PhysicsWorld::Detach() {
  if (engine_) engine_->RemoveSystem(this);
  engine_ = nullptr;
  // Anything still listed belongs to the engine that is going away.
  for (Entry& e : entries_)
    if (e.collider) e.collider->slot_ = -1;
  entries_.clear();
  freeSlots_.clear();
  for (auto& b : buckets_) b.clear();
  large_.clear();
  triggers_.clear();
  pairs_.clear();
  enters_.clear();
  exits_.clear();
  listeners_.clear();
  live_ = 0;
}

void PhysicsWorld::OnSceneUnloaded(Scene& scene) {
  PhysicsWorld& w = Get();
  // The persistent scene unloads only when its engine is torn down.
  if (w.engine_ && Engine::TryCurrent() == w.engine_ && &scene == &w.engine_->PersistentScene()) w.Detach();
}

void PhysicsWorld::OnMoved(Transform* t) {
  PhysicsWorld& w = Get();
  if (w.live_ == 0) return;
  for (Component* c : t->GetSceneObject()->Components()) {
    if (!IsCollider(c)) continue;
    auto* col = static_cast<Collider*>(c);
    if (col->slot_ >= 0) w.Update(*col);
  }
}

size_t PhysicsWorld::Bucket(int32_t cx, int32_t cz) const {
  uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(cx)) << 32) | static_cast<uint32_t>(cz);
  return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - bucketBits_)) & bucketMask_;
}

void PhysicsWorld::Rehash(size_t bucketCount) {
  buckets_.clear();
  buckets_.resize(bucketCount);
  bucketMask_ = bucketCount - 1;
  bucketBits_ = 0;
  while ((size_t{1} << bucketBits_) < bucketCount) ++bucketBits_;
  for (uint32_t s = 0; s < entries_.size(); ++s)
    if (entries_[s].collider && !entries_[s].large) Insert(s);
}

void PhysicsWorld::Place(uint32_t slot) {
  Entry& e = entries_[slot];
  e.shape = e.collider->ComputeWorldShape();
  e.bounds = ShapeTests::BoundsOf(e.shape);
  if (!Finite(e.bounds)) {
    e.large = true;
    return;
  }
  e.cx0 = CellOf(e.bounds.min.x);
  e.cz0 = CellOf(e.bounds.min.z);
  e.cx1 = CellOf(e.bounds.max.x);
  e.cz1 = CellOf(e.bounds.max.z);
  int64_t cells = (int64_t{e.cx1} - e.cx0 + 1) * (int64_t{e.cz1} - e.cz0 + 1);
  e.large = cells > kMaxCellsPerCollider;
}

void PhysicsWorld::Insert(uint32_t slot) {
  Entry& e = entries_[slot];
  if (e.large) {
    large_.push_back(slot);
    return;
  }
  for (int32_t x = e.cx0; x <= e.cx1; ++x)
    for (int32_t z = e.cz0; z <= e.cz1; ++z) buckets_[Bucket(x, z)].push_back(slot);
}

void PhysicsWorld::Remove(uint32_t slot) {
  Entry& e = entries_[slot];
  auto take = [slot](std::vector<uint32_t>& list) {
    auto it = std::find(list.begin(), list.end(), slot);
    if (it == list.end()) return;
    *it = list.back();
    list.pop_back();
  };
  if (e.large) {
    take(large_);
    return;
  }
  for (int32_t x = e.cx0; x <= e.cx1; ++x)
    for (int32_t z = e.cz0; z <= e.cz1; ++z) take(buckets_[Bucket(x, z)]);
}

void PhysicsWorld::Register(Collider& c) {
  if (c.slot_ >= 0) return;
  if (!engine_) Attach();
  uint32_t slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    slot = static_cast<uint32_t>(entries_.size());
    entries_.emplace_back();
  }
  Entry& e = entries_[slot];
  e = Entry{};
  e.collider = &c;
  e.id = c.GetInstanceID();
  e.trigger = c.isTrigger;
  c.slot_ = static_cast<int32_t>(slot);
  ++live_;
  Place(slot);
  Insert(slot);
  if (e.trigger) {
    auto it = std::lower_bound(triggers_.begin(), triggers_.end(), e.id,
                               [this](uint32_t s, int32_t id) { return entries_[s].id < id; });
    triggers_.insert(it, slot);
  }
  c.GetTransform().SetMoveWatch(true);
  if (static_cast<size_t>(live_) > buckets_.size() * 2) Rehash(buckets_.size() * 2);
}

void PhysicsWorld::Unregister(Collider& c, bool touchTransform) {
  if (c.slot_ < 0) return;
  uint32_t slot = static_cast<uint32_t>(c.slot_);
  Entry& e = entries_[slot];
  Remove(slot);
  if (e.trigger) {
    triggers_.erase(std::remove(triggers_.begin(), triggers_.end(), slot), triggers_.end());
    int32_t id = e.id;
    // A trigger that stops ends its pairs without notices.
    pairs_.erase(std::remove_if(pairs_.begin(), pairs_.end(), [id](const Pair& p) { return p.triggerId == id; }),
                 pairs_.end());
  }
  e = Entry{};
  c.slot_ = -1;
  freeSlots_.push_back(slot);
  --live_;
  if (touchTransform) {
    bool othersOnObject = false;
    for (Component* other : c.GetSceneObject()->Components())
      if (other != &c && IsCollider(other) && static_cast<Collider*>(other)->slot_ >= 0) othersOnObject = true;
    if (!othersOnObject) c.GetTransform().SetMoveWatch(false);
  }
}

void PhysicsWorld::Update(Collider& c) {
  if (c.slot_ < 0) return;
  uint32_t slot = static_cast<uint32_t>(c.slot_);
  Entry before = entries_[slot];
  Place(slot);
  Entry& e = entries_[slot];
  bool moved = before.large != e.large ||
               (!e.large && (before.cx0 != e.cx0 || before.cz0 != e.cz0 || before.cx1 != e.cx1 || before.cz1 != e.cz1));
  if (moved) {
    // Remove with the old cells, insert with the new.
    Entry now = e;
    e = before;
    Remove(slot);
    entries_[slot] = now;
    Insert(slot);
  }
  if (c.isTrigger != entries_[slot].trigger) {
    // Changing kind: re-enter as the new kind.
    Unregister(c, false);
    Register(c);
  }
}

uint32_t PhysicsWorld::NextStamp() {
  if (++stamp_ == 0) {
    for (Entry& e : entries_) e.stamp = 0;
    stamp_ = 1;
  }
  return stamp_;
}

template <class F>
void PhysicsWorld::ForCandidates(const ShapeTests::Bounds& b, F&& visit) {
  uint32_t stamp = NextStamp();
  auto consider = [&](uint32_t slot) {
    Entry& e = entries_[slot];
    if (e.stamp == stamp) return;
    e.stamp = stamp;
    if (!ShapeTests::BoundsOverlap(e.bounds, b)) return;
    visit(e);
  };
  if (Finite(b)) {
    int32_t cx0 = CellOf(b.min.x), cz0 = CellOf(b.min.z), cx1 = CellOf(b.max.x), cz1 = CellOf(b.max.z);
    int64_t cells = (int64_t{cx1} - cx0 + 1) * (int64_t{cz1} - cz0 + 1);
    if (cells <= static_cast<int64_t>(buckets_.size())) {
      for (int32_t x = cx0; x <= cx1; ++x)
        for (int32_t z = cz0; z <= cz1; ++z)
          for (uint32_t slot : buckets_[Bucket(x, z)]) consider(slot);
    } else {
      // Wider than the table: every bucket would be read anyway.
      for (uint32_t s = 0; s < entries_.size(); ++s)
        if (entries_[s].collider && !entries_[s].large) consider(s);
    }
  }
  for (uint32_t slot : large_) consider(slot);
}

int PhysicsWorld::OverlapSphere(Vector3 centre, float radius, int32_t layerMask, std::span<Collider*> buffer) {
  if (buffer.empty() || live_ == 0 || !(radius >= 0.0f) || !std::isfinite(radius)) return 0;
  if (!std::isfinite(centre.x) || !std::isfinite(centre.y) || !std::isfinite(centre.z)) return 0;
  Vector3 r{radius, radius, radius};
  ShapeTests::Bounds b{centre - r, centre + r};
  const size_t cap = buffer.size();
  size_t n = 0;
  ForCandidates(b, [&](Entry& e) {
    Collider* col = e.collider;
    const SceneObject* o = col->GetSceneObject();
    if (!LayerIn(o, layerMask) || !o->IsActiveInHierarchy()) return;
    if (!ShapeTests::SphereOverlaps(e.shape, centre, radius)) return;
    // Kept in ascending id; when full, the highest id falls out.
    int32_t id = e.id;
    if (n == cap && buffer[n - 1]->GetInstanceID() < id) return;
    size_t at = n;
    while (at > 0 && buffer[at - 1]->GetInstanceID() > id) --at;
    size_t end = n < cap ? n : cap - 1;
    for (size_t i = end; i > at; --i) buffer[i] = buffer[i - 1];
    buffer[at] = col;
    if (n < cap) ++n;
  });
  return static_cast<int>(n);
}

void PhysicsWorld::PhysicsStep() {
  if (triggers_.empty() && pairs_.empty()) return;
  DetectTriggers();
  // Notices run user code: the lists are not touched again until the next step.
  Dispatch(exits_, false);
  Dispatch(enters_, true);
}

void PhysicsWorld::DetectTriggers() {
  ++step_;
  enters_.clear();
  exits_.clear();
  auto byIds = [](int32_t t1, int32_t o1, int32_t t2, int32_t o2) { return t1 < t2 || (t1 == t2 && o1 < o2); };
  for (uint32_t tslot : triggers_) {
    const Entry& t = entries_[tslot];
    Collider* trigger = t.collider;
    if (!trigger->GetSceneObject()->IsActiveInHierarchy()) continue;
    const KinematicBody* tbody = nullptr;
    bool tbodyKnown = false;
    ForCandidates(t.bounds, [&](Entry& e) {
      if (e.collider == trigger) return;
      const SceneObject* o = e.collider->GetSceneObject();
      if (o == trigger->GetSceneObject() || !o->IsActiveInHierarchy()) return;
      if (!ShapeTests::ShapesOverlap(t.shape, e.shape)) return;
      if (!tbodyKnown) {
        tbody = BodyOf(trigger);
        tbodyKnown = true;
      }
      if (tbody && BodyOf(e.collider) == tbody) return;
      auto it = std::lower_bound(pairs_.begin(), pairs_.end(), std::pair{t.id, e.id}, [&](const Pair& p, auto key) {
        return byIds(p.triggerId, p.otherId, key.first, key.second);
      });
      if (it != pairs_.end() && it->triggerId == t.id && it->otherId == e.id) {
        it->seen = step_;
      } else {
        enters_.push_back({Ref<Collider>(trigger), Ref<Collider>(e.collider), t.id, e.id});
      }
    });
  }
  // Pairs not seen this step have ended.
  size_t out = 0;
  for (size_t i = 0; i < pairs_.size(); ++i) {
    Pair& p = pairs_[i];
    if (p.seen == step_) {
      pairs_[out++] = p;
      continue;
    }
    if (p.trigger.Get() && p.other.Get()) exits_.push_back({p.trigger, p.other, p.triggerId, p.otherId});
  }
  pairs_.resize(out);
  auto order = [&](const Notice& a, const Notice& b) { return byIds(a.triggerId, a.otherId, b.triggerId, b.otherId); };
  std::sort(enters_.begin(), enters_.end(), order);
  for (const Notice& n : enters_) pairs_.push_back({n.trigger, n.other, n.triggerId, n.otherId, step_});
  std::sort(pairs_.begin(), pairs_.end(),
            [&](const Pair& a, const Pair& b) { return byIds(a.triggerId, a.otherId, b.triggerId, b.otherId); });
}

void PhysicsWorld::Dispatch(const std::vector<Notice>& notices, bool enter) {
  const char* hook = enter ? "OnTriggerEnter" : "OnTriggerExit";
  for (const Notice& n : notices) {
    Collider* trigger = n.trigger.Get();
    if (!trigger || !n.other.Get()) continue;
    listeners_.clear();
    for (Component* c : trigger->GetSceneObject()->Components())
      if (dynamic_cast<TriggerListener*>(c)) listeners_.emplace_back(c);
    // Each call may disable, move or destroy anything: re-check before the next.
    for (const Ref<Component>& ref : listeners_) {
      Component* c = ref.Get();
      Collider* other = n.other.Get();
      if (!c || !other || !n.trigger.Get()) continue;
      if (auto* b = dynamic_cast<Behaviour*>(c); b && !b->IsActiveAndEnabled()) continue;
      auto* l = dynamic_cast<TriggerListener*>(c);
      try {
        if (enter) l->OnTriggerEnter(*other);
        else l->OnTriggerExit(*other);
      } catch (const std::exception& ex) {
        Log::Error(fmt::format("exception in {}.{}: {}", c->GetType().name, hook, ex.what()), c->GetSceneObject());
      } catch (...) {
        Log::Error(fmt::format("unknown exception in {}.{}", c->GetType().name, hook), c->GetSceneObject());
      }
    }
  }
}

}  // namespace Varnok::Engine
