/*
 * Turns a skeleton's names into indices once, then uses those indices to place its bones at a
 * given time. Build fills arrays that run parallel to the bones, slots, animations and timelines
 * of the data, and keeps the first problem it meets in the rig's error text. Compute starts from
 * the set-up placements, adds what the animation's keys say, and then chains each bone to its
 * parent. It relies on the rig having been built from the same data, since the arrays are matched
 * by position alone.
 */
#include "engine/anim/skeleton_rig.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/anim/skeleton_data.h"
#include "engine/render/atlas.h"

namespace Varnok::Engine {

SkeletonRig SkeletonRig::Build(const SkeletonData& data) {
  SkeletonRig rig;
  // Keeps the first message only. Building goes on after a failure, so the arrays still get one
  // entry per item.
  auto fail = [&](std::string what) {
    if (rig.error.empty()) rig.error = fmt::format("skeleton '{}': {}", data.GetName(), what);
  };
  for (size_t i = 0; i < data.bones.size(); ++i) {
    const BoneData& b = data.bones[i];
    int p = b.parent.empty() ? -1 : data.FindBone(b.parent);
    // A parent has to come earlier because Compute places the bones in one forward pass and reads
    // the parent's finished placement.
    if (!b.parent.empty() && (p < 0 || p >= static_cast<int>(i)))
      fail(fmt::format("bone '{}' needs its parent '{}' listed before it", b.name, b.parent));
    // A parent at or after the bone itself is dropped: if bone 2 names bone 5, it gets -1 and is
    // placed as a root.
    rig.parent.push_back(p < static_cast<int>(i) ? p : -1);
  }
  const Atlas* atlas = data.atlas.Get();
  for (const SlotData& s : data.slots) {
    int bone = data.FindBone(s.bone);
    if (bone < 0) fail(fmt::format("slot '{}' is on bone '{}', which does not exist", s.name, s.bone));
    rig.slotBone.push_back(bone);
    Sprite sprite;
    if (!s.attachment.empty()) {
      const AtlasRegion* r = atlas ? atlas->FindRegion(s.attachment) : nullptr;
      if (!atlas) fail("it has slots with pictures but no atlas");
      else if (!r) fail(fmt::format("slot '{}' shows '{}', which its atlas does not have", s.name, s.attachment));
      else sprite = Sprite::OfRegion(*atlas, *r);
    }
    // Added even when nothing is attached or the lookup failed, so that the index here stays the
    // slot's index.
    rig.slotSprite.push_back(sprite);
  }
  for (const SkeletonAnimationData& a : data.animations) {
    auto& bones = rig.boneTimelineTarget.emplace_back();
    for (const BoneTimeline& t : a.bones) {
      int i = data.FindBone(t.bone);
      if (i < 0) fail(fmt::format("animation '{}' keys bone '{}', which does not exist", a.name, t.bone));
      // A failed lookup is stored too, as a negative index. Leaving it out would shift the later
      // targets onto the wrong timelines; Compute skips negative ones.
      bones.push_back(i);
    }
    auto& slots = rig.slotTimelineTarget.emplace_back();
    for (const SlotTimeline& t : a.slots) {
      int i = data.FindSlot(t.slot);
      if (i < 0) fail(fmt::format("animation '{}' keys slot '{}', which does not exist", a.name, t.slot));
      slots.push_back(i);
    }
  }
  return rig;
}

Affine2 Affine2::Of(float x, float y, float rotationDeg, float sx, float sy) {
  float r = rotationDeg * FloatMath::Deg2Rad;
  float cs = std::cos(r), sn = std::sin(r);
  // Scales first, then rotates, then moves. With 90 degrees, sx 2 and sy 1, the point (1, 0) lands
  // at about (x, y + 2).
  return {cs * sx, -sn * sy, sn * sx, cs * sy, x, y};
}

// Expects the keys in ascending time. With keys 10 at time 0 and 20 at time 2, time 0.5 gives t =
// 0.25 and the value 12.5. Two later keys at the same time make a jump, and at that very time the
// second one counts.
float SampleKeys(const std::vector<KeyFrame>& keys, float time, float fallback) {
  if (keys.empty()) return fallback;
  if (time <= keys.front().time) return keys.front().value;
  for (size_t i = 1; i < keys.size(); ++i) {
    const KeyFrame& k = keys[i];
    if (time < k.time) {
      const KeyFrame& p = keys[i - 1];
      float span = k.time - p.time;
      float t = span > 0 ? (time - p.time) / span : 1.0f;
      return p.value + (k.value - p.value) * t;
    }
  }
  return keys.back().value;
}

void SkeletonPose::Compute(const SkeletonData& data, const SkeletonRig& rig, const SkeletonAnimationData* animation,
                           float time) {
  const size_t n = data.bones.size();
  local_.resize(n);
  world_.resize(n);
  // Set afresh on every call, so a slot the animation does not key goes back to 1 instead of
  // keeping the last frame's value.
  alpha_.assign(data.slots.size(), 1.0f);
  for (size_t i = 0; i < n; ++i) {
    const BoneData& b = data.bones[i];
    local_[i] = {b.x, b.y, b.rotation, b.scaleX, b.scaleY};
  }
  if (animation) {
    // The animation's index is its distance from the start of the list, so the pointer must be to
    // an element of data.animations and not to a copy.
    const size_t ai = static_cast<size_t>(animation - data.animations.data());
    if (ai < rig.boneTimelineTarget.size()) {
      const auto& targets = rig.boneTimelineTarget[ai];
      for (size_t t = 0; t < animation->bones.size() && t < targets.size(); ++t) {
        if (targets[t] < 0) continue;
        const BoneTimeline& tl = animation->bones[t];
        Local& l = local_[static_cast<size_t>(targets[t])];
        // Keys are offsets from the set-up pose: a set-up rotation of 30 with a key of 15 gives
        // 45. Scale multiplies instead, hence the fallback of 1 where the others use 0.
        l.rotation += SampleKeys(tl.rotate, time, 0);
        l.x += SampleKeys(tl.x, time, 0);
        l.y += SampleKeys(tl.y, time, 0);
        float s = SampleKeys(tl.scale, time, 1);
        l.sx *= s;
        l.sy *= s;
      }
      const auto& slots = rig.slotTimelineTarget[ai];
      for (size_t t = 0; t < animation->slots.size() && t < slots.size(); ++t)
        if (slots[t] >= 0) alpha_[static_cast<size_t>(slots[t])] = SampleKeys(animation->slots[t].alpha, time, 1);
    }
  }
  for (size_t i = 0; i < n; ++i) {
    const Local& l = local_[i];
    Affine2 m = Affine2::Of(l.x, l.y, l.rotation, l.sx, l.sy);
    int p = i < rig.parent.size() ? rig.parent[i] : -1;
    // The parent's matrix stands on the left, so a point goes through the bone's own placement
    // first and the parent's after it.
    world_[i] = p >= 0 ? world_[static_cast<size_t>(p)] * m : m;
  }
}

}  // namespace Varnok::Engine
