/*
 * Plays one animation on a single track and reports its timed events. SetAnimation resets the
 * track and raises StartNotice; Update moves the clock first, then raises the events inside the
 * step. A generation counter links the two, letting Update notice that a handler has replaced the
 * animation.
 */
#include "engine/anim/skeleton_animation_state.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace Varnok::Engine {

float TrackEntry::AnimationTime() const {
  if (!animation) return 0.0f;
  float d = animation->duration;
  if (d <= 0.0f) return 0.0f;
  // For a duration of 2, a track time of 5 gives 1 when looping and 2 when held.
  if (loop) return std::fmod(trackTime, d);
  return trackTime < d ? trackTime : d;
}

bool TrackEntry::IsComplete() const { return animation && !loop && trackTime >= animation->duration; }

TrackEntry& SkeletonAnimationState::SetAnimation(int track, std::string_view name, bool loop) {
  if (track != 0) throw std::invalid_argument("only track 0 is supported, not " + std::to_string(track));
  const SkeletonAnimationData* a = data_ ? data_->FindAnimation(name) : nullptr;
  if (!a) throw std::invalid_argument("Animation not found: " + std::string(name));
  track_.animation = a;
  track_.loop = loop;
  track_.trackTime = 0.0f;
  ++generation_;
  StartNotice.Raise(track_);
  return track_;
}

TrackEntry* SkeletonAnimationState::GetCurrent(int track) {
  return track == 0 && track_.animation ? &track_ : nullptr;
}

void SkeletonAnimationState::Update(float delta) {
  const SkeletonAnimationData* a = track_.animation;
  // Written as a negated comparison so that NaN is rejected along with zero and negative steps.
  if (!a || !(delta > 0.0f)) return;
  float from = track_.trackTime;
  float to = from + delta;
  track_.trackTime = to;
  if (a->events.empty()) return;
  uint64_t generation = generation_;
  float d = a->duration;
  // A handler that starts another animation ends this walk.
  auto fire = [&](float at, const SkeletonEventData& e) {
    // The generation test also catches a restart of the same animation, which comparing animation
    // pointers would miss.
    if (at >= from && at < to && generation == generation_) EventNotice.Raise(track_, e);
  };
  if (!track_.loop || d <= 0.0f) {
    for (const SkeletonEventData& e : a->events)
      if (e.time <= d || d <= 0.0f) fire(e.time, e);
    return;
  }
  // Each pass of the loop that the step touches, at most a bounded number.
  double base = std::floor(static_cast<double>(from) / d) * d;
  // With a duration of 1 and a step from 0.9 to 1.2, an event at 0.1 is passed over at 0.1 in the
  // first cycle and raised at 1.1 in the second.
  for (int cycles = 0; base < to && cycles < 64 && generation == generation_; ++cycles, base += d)
    for (const SkeletonEventData& e : a->events) fire(static_cast<float>(base + e.time), e);
}

}  // namespace Varnok::Engine
