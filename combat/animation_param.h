#pragma once
// What combat code asks an actor to play, and the events it reports back.
#include <cstdint>
#include <string>

#include "engine/core/enum_names.h"

namespace Varnok::Combat {

enum class AnimationEventType : int32_t { STRIKE = 0, COMPLETED = 1 };
VARNOK_ENUM(AnimationEventType, STRIKE, COMPLETED)

struct AnimationParam {
  std::string action;
  bool isLooping = false;
  float strikePoint = 0;     // animation seconds at which STRIKE fires
  float completedPoint = 0;  // animation seconds at which COMPLETED fires

  template <class V>
  void Fields(V& v) {
    v("action", action);
    v("isLooping", isLooping);
    v("strikePoint", strikePoint);
    v("completedPoint", completedPoint);
  }
};

}  // namespace Varnok::Combat
