/*
 * Indexes enabled colliders in a hash grid over x and z, answers sphere queries from it and turns
 * overlaps with triggers into enter and exit notices. A slot in entries_ holds a collider's shape,
 * bounds and cell range; buckets_ hold copies of that data for the covered cells, and large_ lists
 * slots that cover too many cells or have bounds that are not finite. Moves reach UpdateSlot()
 * through the transform's move handler and a chain of slots per object. PhysicsStep() compares the
 * current overlaps with pairs_ and then runs the hooks.
 */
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
// Bucket() masks with the count minus one, so the count must be a power of two; growth by doubling
// keeps it one.
constexpr size_t kInitialBuckets = 1024;

// Cells far outside any map are clamped so the arithmetic stays defined.
// floor() by truncation: the same cell, without a call into the C library.
int32_t CellOf(float v) {
  float t = v * kInvCell;
  // Written as a negated test so that NaN lands here too instead of reaching the cast, which would
  // be undefined for it.
  if (!(t >= -1.0e9f)) return -1000000000;
  if (t > 1.0e9f) return 1000000000;
  auto c = static_cast<int32_t>(t);
  // Truncation rounds toward zero, so negative fractions need one step down: -2.5 becomes -2,
  // which is greater, and so -3. 2.5 gives 2, and -2.0 stays -2.
  return static_cast<float>(c) > t ? c - 1 : c;
}

bool Finite(const ShapeTests::Bounds& b) {
  return std::isfinite(b.min.x) && std::isfinite(b.min.y) && std::isfinite(b.min.z) && std::isfinite(b.max.x) &&
         std::isfinite(b.max.y) && std::isfinite(b.max.z);
}

// Bit n of the mask stands for layer n: mask 8 lets in layer 3 only, and -1 has all bits set. The
// layer must be 0 to 31 for the shift to be defined.
bool LayerIn(const SceneObject* o, int32_t mask) {
  return (static_cast<uint32_t>(mask) >> static_cast<uint32_t>(o->GetLayer())) & 1u;
}

const KinematicBody* BodyOf(const Collider* c) { return c->GetComponentInParent<KinematicBody>(true); }

}  // namespace

PhysicsWorld& PhysicsWorld::Get() {
  // Never destroyed: colliders may outlive static destruction order.
  static PhysicsWorld* world = new PhysicsWorld();
  return *world;
}

// Runs at the first registration under an engine. The world outlives engines, so the shutdown
// handler is added only once, and a bucket table from an earlier engine is used again.
void PhysicsWorld::Attach() {
  engine_ = &Engine::Current();
  engine_->AddSystem(this);
  Transform::SetMoveHandler(&PhysicsWorld::OnMoved);
  if (!subscribed_) {
    Engine::ShuttingDown().Add(Delegate<Engine&>(&PhysicsWorld::OnEngineShuttingDown));
    subscribed_ = true;
  }
  if (buckets_.empty()) Rehash(kInitialBuckets);
}

void PhysicsWorld::Detach() {
  if (engine_) engine_->RemoveSystem(this);
  engine_ = nullptr;
  // Anything still listed belongs to the engine that is going away.
  for (Entry& e : entries_)
    if (e.collider) {
      // With its slot gone, a collider destroyed later does not try to unregister from the emptied
      // lists.
      e.collider->slot_ = -1;
      e.collider->GetTransform().SetMoveWatchKey(-1);
    }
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

void PhysicsWorld::OnEngineShuttingDown(Engine& engine) {
  PhysicsWorld& w = Get();
  // Another engine's shutdown leaves the index alone.
  if (w.engine_ == &engine) w.Detach();
}

void PhysicsWorld::OnMoved(Transform* t) {
  PhysicsWorld& w = Get();
  if (w.live_ == 0) return;
  // The object's colliders, chained from the transform: no component search.
  const SceneObject* object = t->GetSceneObject();
  for (int32_t slot = t->MoveWatchKey(); slot >= 0;) {
    const Entry& e = w.entries_[static_cast<size_t>(slot)];
    if (!e.collider || e.object != object) break;  // a chain left by an object torn down
    // Read before the update, which may register the collider anew as the other kind and so relink
    // it at the head of the chain.
    int32_t next = e.nextOnObject;
    w.UpdateSlot(static_cast<uint32_t>(slot));
    slot = next;
  }
}

// Packs both cell numbers into one key and takes the top bits of the product: 1024 buckets mean 10
// bits, a shift by 54. The casts through uint32_t keep a negative cz from spreading its sign into
// the half that holds cx. Different cells may share a bucket, so listings carry their own cell.
size_t PhysicsWorld::Bucket(int32_t cx, int32_t cz) const {
  uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(cx)) << 32) | static_cast<uint32_t>(cz);
  return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - bucketBits_)) & bucketMask_;
}

// Builds the listings again from entries_, and Insert() renews each itemIndex on the way. For 1024
// buckets the mask is 1023 and the bit count 10. Large entries stay in large_, which does not
// depend on the table.
void PhysicsWorld::Rehash(size_t bucketCount) {
  buckets_.clear();
  buckets_.resize(bucketCount);
  bucketMask_ = bucketCount - 1;
  bucketBits_ = 0;
  while ((size_t{1} << bucketBits_) < bucketCount) ++bucketBits_;
  for (uint32_t s = 0; s < entries_.size(); ++s)
    if (entries_[s].collider && !entries_[s].large) Insert(s);
}

// Computes shape, bounds and cells but touches no list. For a slot already listed, the old cell
// range must be saved first, since Remove() finds the listings by it.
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
  // Cells -1 to 1 by 0 to 1 make 3 * 2 = 6. Clamped cells can lie 2000000000 apart, too much to
  // square in 32 bits, while the product still fits in 64.
  int64_t cells = (int64_t{e.cx1} - e.cx0 + 1) * (int64_t{e.cz1} - e.cz0 + 1);
  e.large = cells > kMaxCellsPerCollider;
}

// The copy lets a query reject or accept most of the way without reading the entry, so it has to
// be rewritten whenever shape or bounds change.
PhysicsWorld::CellItem PhysicsWorld::MakeItem(uint32_t slot, int32_t cx, int32_t cz) const {
  const Entry& e = entries_[slot];
  const ShapeTests::Bounds& b = e.bounds;
  bool sphere = e.shape.kind == WorldShape::Kind::Sphere;
  // A negative radius marks a box: the entry holds its shape.
  return {b.min.x, b.max.x, b.min.z, b.max.z, e.shape.center, sphere ? e.shape.radius : -1.0f,
          cx,      cz,      slot,    e.id,    e.object,       e.collider};
}

void PhysicsWorld::Insert(uint32_t slot) {
  Entry& e = entries_[slot];
  if (e.large) {
    large_.push_back(slot);
    return;
  }
  if (e.SingleCell()) {
    auto& list = buckets_[Bucket(e.cx0, e.cz0)];
    // The position is remembered for colliders in a single cell only, so removing one needs no
    // search; those in several cells are searched for.
    e.itemIndex = static_cast<uint32_t>(list.size());
    list.push_back(MakeItem(slot, e.cx0, e.cz0));
    return;
  }
  for (int32_t x = e.cx0; x <= e.cx1; ++x)
    for (int32_t z = e.cz0; z <= e.cz1; ++z) buckets_[Bucket(x, z)].push_back(MakeItem(slot, x, z));
}

// Relies on the entry still holding the cells, the large flag and the index it was inserted with.
void PhysicsWorld::Remove(uint32_t slot) {
  Entry& e = entries_[slot];
  if (e.large) {
    auto it = std::find(large_.begin(), large_.end(), slot);
    if (it != large_.end()) {
      *it = large_.back();
      large_.pop_back();
    }
    return;
  }
  if (e.SingleCell()) {
    TakeOut(buckets_[Bucket(e.cx0, e.cz0)], e.itemIndex);
    return;
  }
  for (int32_t x = e.cx0; x <= e.cx1; ++x)
    for (int32_t z = e.cz0; z <= e.cz1; ++z) {
      auto& list = buckets_[Bucket(x, z)];
      for (size_t i = 0; i < list.size(); ++i)
        if (list[i].slot == slot && list[i].cx == x && list[i].cz == z) {
          TakeOut(list, static_cast<uint32_t>(i));
          break;
        }
    }
}

// The last listing takes the place of the one that goes.
void PhysicsWorld::TakeOut(PooledVector<CellItem>& list, uint32_t index) {
  if (index + 1 != list.size()) {
    list[index] = list.back();
    Entry& moved = entries_[list[index].slot];
    // The listing that moved needs its new position: taking index 1 out of 5 puts the one from
    // index 4 there. Colliders in several cells store no position, so nothing changes for them.
    if (moved.SingleCell()) moved.itemIndex = index;
  }
  list.pop_back();
}

// Valid only while the cell range is unchanged. The cell is compared along with the slot because
// two cells of one collider can fall into the same bucket.
void PhysicsWorld::RefreshCellItems(uint32_t slot) {
  Entry& e = entries_[slot];
  if (e.SingleCell()) {
    buckets_[Bucket(e.cx0, e.cz0)][e.itemIndex] = MakeItem(slot, e.cx0, e.cz0);
    return;
  }
  for (int32_t x = e.cx0; x <= e.cx1; ++x)
    for (int32_t z = e.cz0; z <= e.cz1; ++z)
      for (CellItem& item : buckets_[Bucket(x, z)])
        if (item.slot == slot && item.cx == x && item.cz == z) {
          item = MakeItem(slot, x, z);
          break;
        }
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
    // Growing the vector may move the entries, so no reference to an Entry may be held across a
    // registration.
    entries_.emplace_back();
    // Room for every slot to be freed: unregistering never allocates.
    if (freeSlots_.capacity() < entries_.capacity()) freeSlots_.reserve(entries_.capacity());
  }
  Entry& e = entries_[slot];
  e = Entry{};
  e.collider = &c;
  e.object = c.GetSceneObject();
  e.id = c.GetInstanceID();
  e.trigger = c.isTrigger;
  c.slot_ = static_cast<int32_t>(slot);
  ++live_;
  Place(slot);
  Insert(slot);
  if (e.trigger) {
    // triggers_ is kept in ascending id, which makes the order in which triggers are tested
    // independent of slot reuse.
    auto it = std::lower_bound(triggers_.begin(), triggers_.end(), e.id,
                               [this](uint32_t s, int32_t id) { return entries_[s].id < id; });
    triggers_.insert(it, slot);
  }
  Transform& t = c.GetTransform();
  // Puts the slot at the head of the object's chain: the old head becomes its next, and the
  // transform's key names the new one. OnMoved() walks this chain.
  e.nextOnObject = t.MoveWatchKey();
  t.SetMoveWatchKey(static_cast<int32_t>(slot));
  t.SetMoveWatch(true);
  // Doubles the table above two colliders per bucket on average: with 1024 buckets, the 2049th
  // collider brings 2048.
  if (static_cast<size_t>(live_) > buckets_.size() * 2) Rehash(buckets_.size() * 2);
}

void PhysicsWorld::Unregister(Collider& c, bool touchTransform) {
  if (c.slot_ < 0) return;
  uint32_t slot = static_cast<uint32_t>(c.slot_);
  Entry& e = entries_[slot];
  // Must come before the entry is reset, as the cells in it lead to the listings.
  Remove(slot);
  if (e.trigger) {
    triggers_.erase(std::remove(triggers_.begin(), triggers_.end(), slot), triggers_.end());
    // Pairs in which this collider is only the other side stay in pairs_. If the next step does
    // not see them again they end there, with an exit notice when both colliders still exist.
    int32_t id = e.id;
    // A trigger that stops ends its pairs without notices.
    pairs_.erase(std::remove_if(pairs_.begin(), pairs_.end(), [id](const Pair& p) { return p.triggerId == id; }),
                 pairs_.end());
  }
  const int32_t next = e.nextOnObject;
  e = Entry{};
  c.slot_ = -1;
  freeSlots_.push_back(slot);
  --live_;
  // Without touching the transform, the chain may still name the freed slot; OnMoved() stops at an
  // entry that is empty or belongs to another object.
  if (touchTransform) {
    Transform& t = c.GetTransform();
    if (t.MoveWatchKey() == static_cast<int32_t>(slot)) {
      t.SetMoveWatchKey(next);
    } else {
      // Finds the predecessor and links past the slot: from 7, 3, 5, taking out 3 makes 7 point to
      // 5.
      for (int32_t s = t.MoveWatchKey(); s >= 0; s = entries_[static_cast<size_t>(s)].nextOnObject)
        if (entries_[static_cast<size_t>(s)].nextOnObject == static_cast<int32_t>(slot)) {
          entries_[static_cast<size_t>(s)].nextOnObject = next;
          break;
        }
    }
    if (t.MoveWatchKey() < 0) t.SetMoveWatch(false);
  }
}

void PhysicsWorld::Update(Collider& c) {
  if (c.slot_ >= 0) UpdateSlot(static_cast<uint32_t>(c.slot_));
}

void PhysicsWorld::UpdateSlot(uint32_t slot) {
  Entry& e = entries_[slot];
  const bool wasLarge = e.large;
  // Place() overwrites the cell range, and the old one is still needed to find the listings.
  const int32_t x0 = e.cx0, z0 = e.cz0, x1 = e.cx1, z1 = e.cz1;
  const uint32_t index = e.itemIndex;
  Place(slot);
  if (wasLarge != e.large || (!e.large && (x0 != e.cx0 || z0 != e.cz0 || x1 != e.cx1 || z1 != e.cz1))) {
    // Out of the old cells, into the new.
    const bool large = e.large;
    const int32_t nx0 = e.cx0, nz0 = e.cz0, nx1 = e.cx1, nz1 = e.cz1;
    // The old placement goes back in for Remove(), then the new one for Insert(). An entry that
    // was large and stays large needs neither, since large_ holds just the slot number and the
    // bounds are read from the entry.
    e.large = wasLarge;
    e.cx0 = x0, e.cz0 = z0, e.cx1 = x1, e.cz1 = z1;
    e.itemIndex = index;
    Remove(slot);
    Entry& now = entries_[slot];
    now.large = large;
    now.cx0 = nx0, now.cz0 = nz0, now.cx1 = nx1, now.cz1 = nz1;
    Insert(slot);
  } else if (!e.large) {
    RefreshCellItems(slot);  // the same cells: listings rewritten where they are
  }
  Collider& c = *entries_[slot].collider;
  // The entry keeps the kind it was registered with, so a direct write to isTrigger is noticed
  // here at the next move or refresh.
  if (c.isTrigger != entries_[slot].trigger) {
    // Changing kind: re-enter as the new kind.
    Unregister(c);
    Register(c);
  }
}

// Calls visit(slot, item) once for every collider whose bounds may meet b;
// item is its cell listing, or null for colliders read from their entry.
template <class F>
void PhysicsWorld::ForCandidates(const ShapeTests::Bounds& b, F&& visit) {
  // Bounds that are not finite give no usable cell range; only the large list is tested then.
  if (Finite(b)) {
    int32_t qx0 = CellOf(b.min.x), qz0 = CellOf(b.min.z), qx1 = CellOf(b.max.x), qz1 = CellOf(b.max.z);
    int64_t cells = (int64_t{qx1} - qx0 + 1) * (int64_t{qz1} - qz0 + 1);
    if (cells <= static_cast<int64_t>(buckets_.size())) {
      for (int32_t x = qx0; x <= qx1; ++x)
        for (int32_t z = qz0; z <= qz1; ++z)
          for (const CellItem& item : buckets_[Bucket(x, z)]) {
            if (item.cx != x || item.cz != z) continue;  // another cell sharing the bucket
            // Height is not tested for listings, as the grid is flat; the visitors compare y or
            // the full shape themselves.
            if (item.minX > b.max.x || item.maxX < b.min.x || item.minZ > b.max.z || item.maxZ < b.min.z) continue;
            // A collider listed in several cells is taken in the first cell
            // that it and the query share, so once.
            if (x != std::max(CellOf(item.minX), qx0) || z != std::max(CellOf(item.minZ), qz0)) continue;
            // A collider over x cells 2 to 4, met by a query over 3 to 6, is visited at max(2, 3)
            // = 3 and passed over at 4. The visitor must not change the index, because the loops
            // are still reading it.
            visit(item.slot, &item);
          }
    } else {
      // Wider than the table: every bucket would be read anyway.
      for (uint32_t s = 0; s < entries_.size(); ++s)
        if (entries_[s].collider && !entries_[s].large && ShapeTests::BoundsOverlap(entries_[s].bounds, b))
          visit(s, nullptr);
    }
  }
  for (uint32_t slot : large_)
    if (ShapeTests::BoundsOverlap(entries_[slot].bounds, b)) visit(slot, nullptr);
}

int PhysicsWorld::OverlapSphere(Vector3 centre, float radius, int32_t layerMask, std::span<Collider*> buffer) {
  // The negated comparison turns away NaN along with negative radii; a radius of 0 is a valid
  // point query.
  if (buffer.empty() || live_ == 0 || !(radius >= 0.0f) || !std::isfinite(radius)) return 0;
  if (!std::isfinite(centre.x) || !std::isfinite(centre.y) || !std::isfinite(centre.z)) return 0;
  Vector3 r{radius, radius, radius};
  ShapeTests::Bounds b{centre - r, centre + r};
  const size_t cap = buffer.size();
  // Grows to the largest buffer seen once, then never again.
  if (resultIds_.size() < cap) resultIds_.resize(cap);
  // ids runs parallel to buffer, so sorting needs no read of the colliders. The storage is shared
  // by all calls, which rules out a query inside a query.
  int32_t* ids = resultIds_.data();
  size_t n = 0;
  ForCandidates(b, [&](uint32_t slot, const CellItem* item) {
    const SceneObject* o;
    Collider* col;
    int32_t id;
    if (item && item->radius >= 0.0f) {
      // Compares squares to avoid the root. Radii 1 and 2 reach 3, and a squared distance of
      // exactly 9 is not greater than 9, so touching counts.
      float reach = item->radius + radius;
      if ((item->center - centre).SqrMagnitude() > reach * reach) return;
      o = item->object;
      col = item->collider;
      id = item->id;
    } else {
      const Entry& e = entries_[slot];
      // Boxes and colliders without a listing take this path; the cheap height test spares most of
      // the exact ones.
      if (e.bounds.min.y > b.max.y || e.bounds.max.y < b.min.y) return;
      if (!ShapeTests::SphereOverlaps(e.shape, centre, radius)) return;
      o = e.object;
      col = e.collider;
      id = e.id;
    }
    if (!LayerIn(o, layerMask) || !o->IsActiveInHierarchy()) return;
    // Kept in ascending id; when full, the highest id falls out.
    if (n == cap && ids[n - 1] <= id) return;
    // Insertion into the sorted result: with room for 3 and ids 4, 7, 9, a new 5 goes to index 1,
    // 7 moves to index 2 and 9 drops out.
    size_t at = n;
    while (at > 0 && ids[at - 1] > id) --at;
    size_t end = n < cap ? n : cap - 1;
    for (size_t i = end; i > at; --i) {
      buffer[i] = buffer[i - 1];
      ids[i] = ids[i - 1];
    }
    buffer[at] = col;
    ids[at] = id;
    if (n < cap) ++n;
  });
  return static_cast<int>(n);
}

void PhysicsWorld::PhysicsStep() {
  if (triggers_.empty() && pairs_.empty()) return;
  DetectTriggers();
  // Notices run user code: the lists are not touched again until the next step.
  Dispatch(exits_, false);
  // Exits go out before enters, so a listener hears of the end of old overlaps first.
  Dispatch(enters_, true);
}

void PhysicsWorld::DetectTriggers() {
  // Pairs stamped with this number were seen in the current step; an older stamp marks a pair that
  // has ended.
  ++step_;
  enters_.clear();
  exits_.clear();
  auto byIds = [](int32_t t1, int32_t o1, int32_t t2, int32_t o2) { return t1 < t2 || (t1 == t2 && o1 < o2); };
  for (uint32_t tslot : triggers_) {
    const Entry& t = entries_[tslot];
    Collider* trigger = t.collider;
    // The pairs of a skipped trigger get no new stamp, so they end in this step.
    if (!trigger->GetSceneObject()->IsActiveInHierarchy()) continue;
    // Looked up at the first real overlap and then kept for this trigger, so triggers that touch
    // nothing cost no search through the parents.
    const KinematicBody* tbody = nullptr;
    bool tbodyKnown = false;
    ForCandidates(t.bounds, [&](uint32_t slot, const CellItem*) {
      const Entry& e = entries_[slot];
      if (e.collider == trigger) return;
      if (e.bounds.min.y > t.bounds.max.y || e.bounds.max.y < t.bounds.min.y) return;
      const SceneObject* o = e.collider->GetSceneObject();
      // Colliders on the trigger's own object never pair with it.
      if (o == trigger->GetSceneObject() || !o->IsActiveInHierarchy()) return;
      if (!ShapeTests::ShapesOverlap(t.shape, e.shape)) return;
      if (!tbodyKnown) {
        tbody = BodyOf(trigger);
        tbodyKnown = true;
      }
      // Two colliders without a body are not taken as one body, hence the test for null.
      if (tbody && BodyOf(e.collider) == tbody) return;
      // The binary search needs pairs_ sorted by trigger id, then other id. Two triggers that
      // overlap give two pairs, one from each side.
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
  // Moves the surviving pairs to the front in their order; out never passes i, so nothing unread
  // is overwritten.
  for (size_t i = 0; i < pairs_.size(); ++i) {
    Pair& p = pairs_[i];
    if (p.seen == step_) {
      pairs_[out++] = p;
      continue;
    }
    // An exit is sent only while both colliders still exist; otherwise the pair just disappears.
    if (p.trigger.Get() && p.other.Get()) exits_.push_back({p.trigger, p.other, p.triggerId, p.otherId});
  }
  pairs_.resize(out);
  auto order = [&](const Notice& a, const Notice& b) { return byIds(a.triggerId, a.otherId, b.triggerId, b.otherId); };
  std::sort(enters_.begin(), enters_.end(), order);
  // New pairs join after the old ones were filtered, stamped as seen, and the sort that follows
  // restores the order the next step's search needs.
  for (const Notice& n : enters_) pairs_.push_back({n.trigger, n.other, n.triggerId, n.otherId, step_});
  std::sort(pairs_.begin(), pairs_.end(),
            [&](const Pair& a, const Pair& b) { return byIds(a.triggerId, a.otherId, b.triggerId, b.otherId); });
}

void PhysicsWorld::Dispatch(const std::vector<Notice>& notices, bool enter) {
  const char* hook = enter ? "OnTriggerEnter" : "OnTriggerExit";
  for (const Notice& n : notices) {
    Collider* trigger = n.trigger.Get();
    if (!trigger || !n.other.Get()) continue;
    // The listeners are gathered before the first call, because a hook may add or remove
    // components on the object being walked. Only components on the trigger's own object are told.
    listeners_.clear();
    for (Component* c : trigger->GetSceneObject()->Components())
      if (dynamic_cast<TriggerListener*>(c)) listeners_.emplace_back(c);
    // Each call may disable, move or destroy anything: re-check before the next.
    for (const Ref<Component>& ref : listeners_) {
      Component* c = ref.Get();
      Collider* other = n.other.Get();
      if (!c || !other || !n.trigger.Get()) continue;
      // A listener disabled by an earlier hook is passed over; components that are not a Behaviour
      // have no such state and are called.
      if (auto* b = dynamic_cast<Behaviour*>(c); b && !b->IsActiveAndEnabled()) continue;
      auto* l = dynamic_cast<TriggerListener*>(c);
      // An exception ends only that one call: it is logged, and the remaining listeners and
      // notices still get their turn.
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
