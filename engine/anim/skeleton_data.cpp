/*
 * Looks up a skeleton's animations, bones and slots by name with linear scans, the first match
 * winning, and builds its rig on demand.
 */
#include "engine/anim/skeleton_data.h"

#include "engine/core/type_impl.h"
#include "engine/anim/skeleton_rig.h"

namespace Varnok::Engine {

VARNOK_DEFINE_TYPE(SkeletonData)

SkeletonData::SkeletonData() = default;
// Defined here, where SkeletonRig is complete, because the unique_ptr member must be able to
// delete it.
SkeletonData::~SkeletonData() = default;

const SkeletonAnimationData* SkeletonData::FindAnimation(std::string_view name) const {
  for (const SkeletonAnimationData& a : animations)
    if (a.name == name) return &a;
  return nullptr;
}

int SkeletonData::FindBone(std::string_view name) const {
  for (size_t i = 0; i < bones.size(); ++i)
    if (bones[i].name == name) return static_cast<int>(i);
  return -1;
}

int SkeletonData::FindSlot(std::string_view name) const {
  for (size_t i = 0; i < slots.size(); ++i)
    if (slots[i].name == name) return static_cast<int>(i);
  return -1;
}

const SkeletonRig& SkeletonData::GetRig() const {
  // The rig is kept after the first call, so later edits to bones or slots do not reach it.
  if (!rig_) rig_ = std::make_unique<SkeletonRig>(SkeletonRig::Build(*this));
  return *rig_;
}

}  // namespace Varnok::Engine
