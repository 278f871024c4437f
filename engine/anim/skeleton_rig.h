#pragma once
// SkeletonRig: what drawing a skeleton needs from its data, worked out once
// per skeleton data (bone parents and slot bones by index, the sprites of
// the attachments, timelines by bone and slot), and SkeletonPose: the
// bones' placements at one moment of an animation, kept by each drawn
// skeleton so a frame allocates nothing.
#include <string>
#include <vector>

#include "engine/render/sprite.h"

namespace Varnok::Engine {

class SkeletonData;
struct SkeletonAnimationData;
struct KeyFrame;

struct SkeletonRig {
  std::string error;  // "" when the rig can be drawn
  std::vector<int> parent;  // per bone, -1 for roots
  std::vector<int> slotBone;
  std::vector<Sprite> slotSprite;  // texture null: nothing attached
  // Per animation, per timeline: the bone or slot it keys.
  std::vector<std::vector<int>> boneTimelineTarget, slotTimelineTarget;

  static SkeletonRig Build(const SkeletonData& data);
};

// A 2-D affine placement: (x', y') = (a x + b y + tx, c x + d y + ty).
struct Affine2 {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Vector2 Apply(Vector2 p) const { return {a * p.x + b * p.y + tx, c * p.x + d * p.y + ty}; }
  Affine2 operator*(const Affine2& o) const {
    return {a * o.a + b * o.c, a * o.b + b * o.d, c * o.a + d * o.c, c * o.b + d * o.d, a * o.tx + b * o.ty + tx,
            c * o.tx + d * o.ty + ty};
  }
  static Affine2 Of(float x, float y, float rotationDeg, float sx, float sy);
};

class SkeletonPose {
 public:
  // The placements at `time` into `animation` (null: the set-up pose).
  void Compute(const SkeletonData& data, const SkeletonRig& rig, const SkeletonAnimationData* animation, float time);
  const std::vector<Affine2>& Bones() const { return world_; }
  const std::vector<float>& SlotAlpha() const { return alpha_; }

 private:
  struct Local {
    float x, y, rotation, sx, sy;
  };
  std::vector<Local> local_;
  std::vector<Affine2> world_;
  std::vector<float> alpha_;
};

// The value keyed at `time`: linear between keys, held before the first and after the last.
float SampleKeys(const std::vector<KeyFrame>& keys, float time, float fallback);

}  // namespace Varnok::Engine
