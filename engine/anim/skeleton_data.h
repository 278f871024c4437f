#pragma once
// SkeletonData: a skeleton's animations as a data asset (".asset.json"):
// each with a duration, a default loop flag and timed events carrying an
// integer, a float and a text; plus the animation a skeleton starts with.
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/assets.h"

namespace Varnok::Engine {

struct SkeletonEventData {
  std::string name;
  float time = 0;  // seconds into the animation
  int intValue = 0;
  float floatValue = 0;
  std::string stringValue;

  template <class V>
  void Fields(V& v) {
    v("name", name);
    v("time", time);
    v("intValue", intValue);
    v("floatValue", floatValue);
    v("stringValue", stringValue);
  }
};

struct SkeletonAnimationData {
  std::string name;
  float duration = 0;
  bool loop = false;  // the loop flag used when the skeleton starts with it
  std::vector<SkeletonEventData> events;

  template <class V>
  void Fields(V& v) {
    v("name", name);
    v("duration", duration);
    v("loop", loop);
    v("events", events);
  }
};

class SkeletonData : public DataAsset {
  VARNOK_OBJECT(SkeletonData, DataAsset)
 public:
  std::string startAnimation;
  std::vector<SkeletonAnimationData> animations;

  // Null when the skeleton has no animation of that name.
  const SkeletonAnimationData* FindAnimation(std::string_view name) const;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("startAnimation", startAnimation);
    v("animations", animations);
  }
};

}  // namespace Varnok::Engine
