#pragma once
// Object: the base of everything the engine owns (scene objects, components,
// assets). Each live object has a non-zero instance id and a liveness slot
// that Ref<T> checks, so a handle to a destroyed object reads as null.
#include <cstdint>
#include <string>
#include <vector>

namespace Varnok::Engine {

struct TypeInfo;

// Liveness table: slot -> generation. A slot's generation changes when its
// object dies, which invalidates every Ref taken while it lived.
class ObjectDB {
 public:
  static bool IsLive(uint32_t slot, uint32_t generation) {
    return slot < generations_.size() && generations_[slot] == generation;
  }
  static size_t LiveCount() { return live_; }

 private:
  friend class Object;
  static inline std::vector<uint32_t> generations_{0};
  static inline std::vector<uint32_t> freeSlots_;
  static inline size_t live_ = 0;
  static inline int32_t nextInstanceId_ = 0;
};

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  static const TypeInfo& StaticType();
  virtual const TypeInfo& GetType() const;

  int32_t GetInstanceID() const { return instanceId_; }
  const std::string& GetName() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // Serialised fields (see type_info.h); a plain object has none.
  template <class V>
  void Fields(V&) {}

  uint32_t LiveSlot() const { return slot_; }
  uint32_t LiveGeneration() const { return generation_; }

  // Destroy at the end of the frame, or after `delay` seconds of game time.
  static void Destroy(Object* obj, float delay = 0.0f);
  // Destroy now. Only for code outside the frame loop (tools, tests, unloading).
  static void DestroyImmediate(Object* obj);

 protected:
  std::string name_;

 private:
  int32_t instanceId_;
  uint32_t slot_;
  uint32_t generation_;
};

}  // namespace Varnok::Engine
