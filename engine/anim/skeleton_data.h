#pragma once
// SkeletonData: a skeleton as a data asset (".asset.json"): its animations,
// each with a duration, a default loop flag and timed events carrying an
// integer, a float and a text; the animation a skeleton starts with; and
// the rig that draws it: bones (a tree of 2-D placements), slots (a picture
// of the atlas on a bone, in drawing order) and per animation the keyed
// turns, moves, scales and colours of bones and slots. Skeleton space is
// 2-D, y up, in atlas pixels; `scale` takes it to world units.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/data/assets.h"
#include "engine/render/atlas.h"

namespace Varnok::Engine {

struct SkeletonRig;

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

struct BoneData {
  std::string name;
  std::string parent;  // "" for a root
  float x = 0, y = 0;  // from the parent's origin, in its frame
  float rotation = 0;  // degrees, counter-clockwise
  float scaleX = 1, scaleY = 1;

  template <class V>
  void Fields(V& v) {
    v("name", name);
    v("parent", parent);
    v("x", x);
    v("y", y);
    v("rotation", rotation);
    v("scaleX", scaleX);
    v("scaleY", scaleY);
  }
};

// A picture on a bone: the atlas region `attachment` (none when empty),
// centred at (x, y) of the bone's frame, turned by `rotation`; its size is
// the region's unless width and height are set.
struct SlotData {
  std::string name;
  std::string bone;
  std::string attachment;
  Color color = Color::White();
  float x = 0, y = 0, rotation = 0;
  float width = 0, height = 0;

  template <class V>
  void Fields(V& v) {
    v("name", name);
    v("bone", bone);
    v("attachment", attachment);
    v("color", color);
    v("x", x);
    v("y", y);
    v("rotation", rotation);
    v("width", width);
    v("height", height);
  }
};

// A keyed value; between keys the value runs linearly, outside them it holds.
struct KeyFrame {
  float time = 0;
  float value = 0;

  template <class V>
  void Fields(V& v) {
    v("time", time);
    v("value", value);
  }
};

// Keys added to a bone's set-up placement (turn in degrees, move in
// pixels, scale as a factor).
struct BoneTimeline {
  std::string bone;
  std::vector<KeyFrame> rotate, x, y, scale;

  template <class V>
  void Fields(V& v) {
    v("bone", bone);
    v("rotate", rotate);
    v("x", x);
    v("y", y);
    v("scale", scale);
  }
};

// Keys of a slot's opacity (multiplying its colour's alpha).
struct SlotTimeline {
  std::string slot;
  std::vector<KeyFrame> alpha;

  template <class V>
  void Fields(V& v) {
    v("slot", slot);
    v("alpha", alpha);
  }
};

struct SkeletonAnimationData {
  std::string name;
  float duration = 0;
  bool loop = false;  // the loop flag used when the skeleton starts with it
  std::vector<SkeletonEventData> events;
  std::vector<BoneTimeline> bones;
  std::vector<SlotTimeline> slots;

  template <class V>
  void Fields(V& v) {
    v("name", name);
    v("duration", duration);
    v("loop", loop);
    v("events", events);
    v("bones", bones);
    v("slots", slots);
  }
};

class SkeletonData : public DataAsset {
  VARNOK_OBJECT(SkeletonData, DataAsset)
 public:
  std::string startAnimation;
  std::vector<SkeletonAnimationData> animations;
  Ref<Atlas> atlas;
  float scale = 0.01f;  // world units per skeleton pixel
  std::vector<BoneData> bones;  // parents before their children
  std::vector<SlotData> slots;  // in drawing order, back to front

  SkeletonData();
  ~SkeletonData() override;

  // Null when the skeleton has no animation of that name.
  const SkeletonAnimationData* FindAnimation(std::string_view name) const;
  // -1 when there is none of that name.
  int FindBone(std::string_view name) const;
  int FindSlot(std::string_view name) const;
  // The rig worked out on first use; its `error` says what is wrong with
  // it (a parent listed after its child, a slot on a missing bone, a
  // timeline or picture that names nothing), and such a skeleton is not drawn.
  const SkeletonRig& GetRig() const;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("startAnimation", startAnimation);
    v("animations", animations);
    v("atlas", atlas);
    v("scale", scale);
    v("bones", bones);
    v("slots", slots);
  }

 private:
  mutable std::unique_ptr<SkeletonRig> rig_;
};

}  // namespace Varnok::Engine
