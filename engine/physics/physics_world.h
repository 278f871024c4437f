#pragma once
// PhysicsWorld: the colliders of the current engine, indexed in a uniform
// grid over the ground plane (x-z), and the trigger pairs they form. It joins
// an engine as a system when its first collider registers and leaves it when
// that engine is torn down (its persistent scene unloads), so every engine
// starts with an empty world. Internal to engine/physics.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/block_pool.h"
#include "engine/core/ref.h"
#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/shape_tests.h"

namespace Varnok::Engine {

class PhysicsWorld final : public EngineSystem {
 public:
  static constexpr float kCellSize = 6.0f;
  // A collider spanning more cells than this is kept in a list every query reads.
  static constexpr int64_t kMaxCellsPerCollider = 16;

  static PhysicsWorld& Get();

  void Register(Collider& c);
  // touchTransform: false from a collider's destructor, when its object is
  // already being torn down.
  void Unregister(Collider& c, bool touchTransform = true);
  void Update(Collider& c);
  void UpdateSlot(uint32_t slot);

  int OverlapSphere(Vector3 centre, float radius, int32_t layerMask, std::span<Collider*> buffer);
  int Raycast(const Ray& ray, float maxDistance, int32_t layerMask, std::span<RaycastHit> buffer);
  int Count() const { return live_; }

  void PhysicsStep() override;

 private:
  struct Entry {
    ShapeTests::Bounds bounds;
    int32_t id = 0;
    const SceneObject* object = nullptr;
    Collider* collider = nullptr;  // null: free slot
    WorldShape shape;
    int32_t cx0 = 0, cz0 = 0, cx1 = -1, cz1 = -1;  // cells covered (inclusive)
    // A collider in a single cell: where its listing is in the cell's bucket,
    // so a move within the cell rewrites it in place.
    uint32_t itemIndex = 0;
    int32_t nextOnObject = -1;  // the next collider slot of the same object
    bool large = false;
    bool trigger = false;
    bool SingleCell() const { return !large && cx0 == cx1 && cz0 == cz1; }
  };
  // A collider's listing in one cell: everything a sphere query needs for a
  // sphere collider, in one cache line, so most candidates never touch the
  // entry. Kept equal to the entry on every move.
  struct CellItem {
    float minX, maxX, minZ, maxZ;  // ground bounds
    Vector3 center;                // sphere colliders: the exact shape
    float radius;
    int32_t cx, cz;                // the cell this listing is for
    uint32_t slot;
    int32_t id;
    const SceneObject* object;
    Collider* collider;
  };
  struct Pair {
    Ref<Collider> trigger, other;
    int32_t triggerId, otherId;
    uint64_t seen;
  };
  struct Notice {
    Ref<Collider> trigger, other;
    int32_t triggerId, otherId;
  };

  PhysicsWorld() = default;
  void Attach();
  void Detach();
  static void OnMoved(Transform* t);
  static void OnEngineShuttingDown(Engine& engine);

  void Place(uint32_t slot);  // computes shape, bounds and cells
  void Insert(uint32_t slot);
  void Remove(uint32_t slot);
  void TakeOut(PooledVector<CellItem>& list, uint32_t index);
  void Rehash(size_t bucketCount);
  size_t Bucket(int32_t cx, int32_t cz) const;
  void RefreshCellItems(uint32_t slot);
  CellItem MakeItem(uint32_t slot, int32_t cx, int32_t cz) const;
  template <class F>
  void ForCandidates(const ShapeTests::Bounds& b, F&& visit);
  void DetectTriggers();
  void Dispatch(const std::vector<Notice>& notices, bool enter);

  Engine* engine_ = nullptr;
  bool subscribed_ = false;
  std::vector<Entry> entries_;
  std::vector<uint32_t> freeSlots_;
  std::vector<PooledVector<CellItem>> buckets_;  // a cell list grows in the block pool
  size_t bucketMask_ = 0;
  int bucketBits_ = 0;
  std::vector<uint32_t> large_;
  std::vector<uint32_t> triggers_;  // slots, by ascending collider id
  std::vector<Pair> pairs_;         // by (triggerId, otherId)
  std::vector<Notice> enters_, exits_;
  std::vector<Ref<Component>> listeners_;
  std::vector<int32_t> resultIds_;  // ids of the results being gathered
  uint64_t step_ = 0;
  int live_ = 0;
};

}  // namespace Varnok::Engine
