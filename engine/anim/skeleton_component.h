#pragma once
// The skeleton components: a world skeleton (SkeletonAnimation), a
// user-interface skeleton (SkeletonGraphic) and one rendered to a texture
// (SkeletonGraphicRT). Each owns an animation state over its skeleton data,
// advanced every frame by the game clock (or the real clock when it ignores
// the time scale) times its own time scale. A world skeleton draws its rig
// in its object's x-y plane, posed at the current animation time.
#include <string>

#include "engine/anim/skeleton_animation_state.h"
#include "engine/anim/skeleton_rig.h"
#include "engine/core/ref.h"
#include "engine/render/renderer.h"

namespace Varnok::Engine {

class SkeletonComponent : public Renderer {
  VARNOK_OBJECT(SkeletonComponent, Renderer)
 public:
  Ref<SkeletonData> skeletonData;
  std::string startingAnimation;  // empty: the data's start animation with its own loop flag
  bool startingLoop = true;
  float timeScale = 1;
  bool ignoreTimeScale = false;

  SkeletonAnimationState& GetAnimationState();
  // The animation this skeleton starts with, and whether it loops ("" when none).
  std::string GetStartingAnimation() const;
  bool GetStartingLoop() const;
  std::string GetSkeletonDataName() const;

  // Puts the skeleton back into its set-up pose; the pose leaves it as soon
  // as the animation clock moves.
  void SetToSetupPose() { inSetupPose_ = true; }
  bool IsInSetupPose() const { return inSetupPose_; }
  // The bones as they are drawn now (set-up pose, or the current animation
  // at its time); false when there is no drawable rig.
  bool ComputePose();
  const SkeletonPose& GetPose() const { return pose_; }

  // Interface skeletons draw with their canvas, not in the world pass.
  void Collect(DrawContext&) override {}

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("skeletonData", skeletonData);
    v("startingAnimation", startingAnimation);
    v("startingLoop", startingLoop);
    v("timeScale", timeScale);
    v("ignoreTimeScale", ignoreTimeScale);
  }

 protected:
  // Starts the starting animation, if any.
  void Awake() override;
  void Update() override;

 private:
  SkeletonAnimationState state_;
  SkeletonPose pose_;
  bool inSetupPose_ = true;
  bool rigReported_ = false;
};

class SkeletonAnimation final : public SkeletonComponent {
  VARNOK_OBJECT(SkeletonAnimation, SkeletonComponent)
 public:
  Color color = Color::White();  // tints every picture

  void Collect(DrawContext& ctx) override;
  // Whether its pictures are drawn (the skeleton's mesh renderer).
  bool IsMeshVisible() const { return meshVisible_; }
  void SetMeshVisible(bool visible) { meshVisible_ = visible; }

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("color", color);
  }

 private:
  bool meshVisible_ = true;
};


class SkeletonGraphic final : public SkeletonComponent {
  VARNOK_OBJECT(SkeletonGraphic, SkeletonComponent)
 public:
  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
  }
};

class SkeletonGraphicRT final : public SkeletonComponent {
  VARNOK_OBJECT(SkeletonGraphicRT, SkeletonComponent)
 public:
  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
  }
};

}  // namespace Varnok::Engine
