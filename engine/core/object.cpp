#include "engine/core/object.h"

#include <cstdint>

#include "engine/core/type_info.h"

namespace Varnok::Engine {

Object::Object() {
  if (!ObjectDB::freeSlots_.empty()) {
    slot_ = ObjectDB::freeSlots_.back();
    ObjectDB::freeSlots_.pop_back();
  } else {
    slot_ = static_cast<uint32_t>(ObjectDB::generations_.size());
    ObjectDB::generations_.push_back(0);
    // Room for every slot to be freed: destroying an object never allocates.
    if (ObjectDB::freeSlots_.capacity() < ObjectDB::generations_.capacity())
      ObjectDB::freeSlots_.reserve(ObjectDB::generations_.capacity());
  }
  generation_ = ++ObjectDB::generations_[slot_];
  if (generation_ == 0) generation_ = ++ObjectDB::generations_[slot_];
  // Ids only grow, so they stay unique among live objects; after the largest
  // one they start again at 1 (never 0, and without overflowing).
  ObjectDB::nextInstanceId_ = ObjectDB::nextInstanceId_ >= INT32_MAX ? 1 : ObjectDB::nextInstanceId_ + 1;
  instanceId_ = ObjectDB::nextInstanceId_;
  ++ObjectDB::live_;
}

Object::~Object() {
  ++ObjectDB::generations_[slot_];
  ObjectDB::freeSlots_.push_back(slot_);
  --ObjectDB::live_;
}

const TypeInfo& Object::StaticType() {
  static const TypeInfo info = [] {
    TypeInfo t;
    t.name = "Object";
    t.fullName = "Object";
    return t;
  }();
  return info;
}

const TypeInfo& Object::GetType() const { return StaticType(); }

}  // namespace Varnok::Engine
