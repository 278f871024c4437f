#pragma once
// The animation state of a skeleton: one track playing one animation, looping
// or not, with notices when an animation starts and when its timed events pass.
#include <cstdint>
#include <string_view>

#include "engine/anim/skeleton_data.h"
#include "engine/core/event.h"

namespace Varnok::Engine {

struct TrackEntry {
  const SkeletonAnimationData* animation = nullptr;
  bool loop = false;
  float trackTime = 0;  // seconds since the entry started, at the track's speed

  // The time inside the animation (wrapped when looping, held at the end otherwise).
  float AnimationTime() const;
  // A non-looping animation that has reached its end.
  bool IsComplete() const;
};

class SkeletonAnimationState {
 public:
  void SetData(const SkeletonData* data) { data_ = data; }
  const SkeletonData* GetData() const { return data_; }

  // Starts the named animation on the track; throws std::invalid_argument for
  // a name the skeleton lacks or a track other than 0, leaving the current
  // animation as it was.
  TrackEntry& SetAnimation(int track, std::string_view name, bool loop);
  // Null when nothing plays on the track.
  TrackEntry* GetCurrent(int track);
  // Advances the track and raises the events it passes.
  void Update(float delta);

  Event<TrackEntry&> StartNotice;
  Event<TrackEntry&, const SkeletonEventData&> EventNotice;

 private:
  const SkeletonData* data_ = nullptr;
  TrackEntry track_;
  uint64_t generation_ = 0;  // changes with every SetAnimation
};

}  // namespace Varnok::Engine
