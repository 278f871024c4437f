/*
 * Runs skeleton playback and draws world skeletons. Awake starts the chosen animation, and Update
 * advances the animation state by the scaled clock. When drawing, SkeletonAnimation::Collect has
 * ComputePose turn the current track into bone placements and slot opacities, then emits one
 * textured quad per visible slot. The set-up pose flag overrides the track until the clock moves.
 */
#include "engine/anim/skeleton_component.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/type_impl.h"
#include "engine/anim/skeleton_data.h"
#include "engine/render/atlas.h"
#include "engine/render/draw_context.h"
#include "engine/render/world_matrix.h"
#include "engine/scene/scene_object.h"

namespace Varnok::Engine {

VARNOK_DEFINE_ABSTRACT_TYPE(SkeletonComponent)
VARNOK_DEFINE_TYPE(SkeletonAnimation)
VARNOK_DEFINE_TYPE(SkeletonGraphic)
VARNOK_DEFINE_TYPE(SkeletonGraphicRT)

SkeletonAnimationState& SkeletonComponent::GetAnimationState() {
  // Hands over the data on each access, so a changed skeletonData is used by the next
  // SetAnimation.
  state_.SetData(skeletonData.Get());
  return state_;
}

std::string SkeletonComponent::GetStartingAnimation() const {
  if (!startingAnimation.empty()) return startingAnimation;
  const SkeletonData* data = skeletonData.Get();
  return data ? data->startAnimation : std::string();
}

bool SkeletonComponent::GetStartingLoop() const {
  // The component's loop flag goes with its own animation name; otherwise the flag of the data's
  // start animation applies, with startingLoop as the fallback if that animation is not found.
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
  // SetAnimation throws for a name the skeleton lacks. Catching it here turns a content mistake
  // into a logged error, and the skeleton stays without a current animation.
  try {
    state_.SetAnimation(0, start, GetStartingLoop());
  } catch (const std::exception& e) {
    Log::Error(fmt::format("skeleton '{}': {}", GetSkeletonDataName(), e.what()), GetSceneObject());
  }
}

bool SkeletonComponent::ComputePose() {
  const SkeletonData* data = skeletonData.Get();
  if (!data || data->bones.empty()) return false;
  const SkeletonRig& rig = data->GetRig();
  if (!rig.error.empty()) {
    // Logged once per component, since this runs again at every draw.
    if (!rigReported_) Log::Error(rig.error, GetSceneObject());
    rigReported_ = true;
    return false;
  }
  const TrackEntry* current = inSetupPose_ ? nullptr : state_.GetCurrent(0);
  pose_.Compute(*data, rig, current ? current->animation : nullptr, current ? current->AnimationTime() : 0.0f);
  return true;
}

void SkeletonAnimation::Collect(DrawContext& ctx) {
  // ComputePose must succeed first: it ensures that the data exists and the rig has no error, and
  // it refreshes the pose read below.
  if (!meshVisible_ || !ComputePose()) return;
  const SkeletonData& data = *skeletonData.Get();
  const SkeletonRig& rig = data.GetRig();
  const Texture* page = data.atlas ? data.atlas->texture.Get() : nullptr;
  if (!page) return;
  const WorldMatrix m = WorldMatrix::Of(GetTransform());
  const float scale = data.scale;
  const auto& bones = GetPose().Bones();
  const auto& alpha = GetPose().SlotAlpha();
  ctx.Begin(page, GetSortingLayerValue(), sortingOrder, ctx.View().Depth(m.t));
  for (size_t i = 0; i < data.slots.size(); ++i) {
    const Sprite& sprite = rig.slotSprite[i];
    if (!sprite.texture) continue;
    const SlotData& slot = data.slots[i];
    // A width or height of zero or less takes the sprite's own size, separately for each axis.
    const float w = slot.width > 0 ? slot.width : sprite.size.x;
    const float h = slot.height > 0 ? slot.height : sprite.size.y;
    const Affine2 place = bones[static_cast<size_t>(rig.slotBone[i])] * Affine2::Of(slot.x, slot.y, slot.rotation, 1, 1);
    Color c = slot.color;
    // Slot colour times component tint; the animated slot opacity affects alpha alone.
    c = {c.r * color.r, c.g * color.g, c.b * color.b, c.a * color.a * alpha[i]};
    const Color32 c32 = Color32::From(c);
    auto corner = [&](float tx, float ty) {
      // Corners run from 0 to 1 around the slot's centre: for a 40 by 20 picture, (0, 0) becomes
      // (-20, -10). The bone placement is applied in skeleton pixels, and `scale` comes
      // afterwards.
      Vector2 p = place.Apply({(tx - 0.5f) * w, (ty - 0.5f) * h});
      return ctx.WorldVertex(m.Point({p.x * scale, p.y * scale, 0}), c32, sprite.UVAt({tx, ty}));
    };
    uint32_t bl = corner(0, 0), br = corner(1, 0), tr = corner(1, 1), tl = corner(0, 1);
    ctx.Quad(bl, br, tr, tl);
  }
  ctx.End();
}

void SkeletonComponent::Update() {
  float delta = (ignoreTimeScale ? Time::UnscaledDeltaTime() : Time::DeltaTime()) * timeScale;
  SkeletonAnimationState& state = GetAnimationState();
  // A paused clock or an empty track leaves the skeleton in its set-up pose.
  if (delta > 0.0f && state.GetCurrent(0)) inSetupPose_ = false;
  state.Update(delta);
}

}  // namespace Varnok::Engine
