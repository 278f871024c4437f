#include "engine/anim/skeleton_component.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/type_impl.h"
#include "engine/scene/scene_object.h"

namespace Varnok::Engine {

VARNOK_DEFINE_ABSTRACT_TYPE(SkeletonComponent)
VARNOK_DEFINE_TYPE(SkeletonAnimation)
VARNOK_DEFINE_TYPE(SkeletonGraphic)
VARNOK_DEFINE_TYPE(SkeletonGraphicRT)

SkeletonAnimationState& SkeletonComponent::GetAnimationState() {
  state_.SetData(skeletonData.Get());
  return state_;
}

std::string SkeletonComponent::GetStartingAnimation() const {
  if (!startingAnimation.empty()) return startingAnimation;
  const SkeletonData* data = skeletonData.Get();
  return data ? data->startAnimation : std::string();
}

bool SkeletonComponent::GetStartingLoop() const {
  if (!startingAnimation.empty()) return startingLoop;
  const SkeletonData* data = skeletonData.Get();
  const SkeletonAnimationData* a = data ? data->FindAnimation(data->startAnimation) : nullptr;
  return a ? a->loop : startingLoop;
}

std::string SkeletonComponent::GetSkeletonDataName() const {
  const SkeletonData* data = skeletonData.Get();
  return data ? data->GetName() : std::string();
}

void SkeletonComponent::Awake() {
  GetAnimationState();
  std::string start = GetStartingAnimation();
  if (start.empty()) return;
  try {
    state_.SetAnimation(0, start, GetStartingLoop());
  } catch (const std::exception& e) {
    Log::Error(fmt::format("skeleton '{}': {}", GetSkeletonDataName(), e.what()), GetSceneObject());
  }
}

void SkeletonComponent::Update() {
  float delta = (ignoreTimeScale ? Time::UnscaledDeltaTime() : Time::DeltaTime()) * timeScale;
  SkeletonAnimationState& state = GetAnimationState();
  if (delta > 0.0f && state.GetCurrent(0)) inSetupPose_ = false;
  state.Update(delta);
}

}  // namespace Varnok::Engine
