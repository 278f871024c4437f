#include "engine/anim/skeleton_data.h"

#include "engine/core/type_impl.h"

namespace Varnok::Engine {

VARNOK_DEFINE_TYPE(SkeletonData)

const SkeletonAnimationData* SkeletonData::FindAnimation(std::string_view name) const {
  for (const SkeletonAnimationData& a : animations)
    if (a.name == name) return &a;
  return nullptr;
}

}  // namespace Varnok::Engine
