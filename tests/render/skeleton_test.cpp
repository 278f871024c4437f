// Skeletons: bone placements at a moment of an animation, rig errors, and
// the pictures drawn at the posed attachments.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/anim/skeleton_component.h"
#include "engine/anim/skeleton_data.h"
#include "engine/anim/skeleton_rig.h"
#include "engine/render/atlas.h"
#include "engine/render/camera.h"
#include "tests/support/render_world.h"

namespace Varnok::Testing {
namespace {

using namespace Engine;

// root -> arm (10 px right, turned a quarter), a picture on the arm; the
// animation "wave" turns the arm a further 90 degrees over a second and
// fades the picture to half.
std::unique_ptr<SkeletonData> Rig() {
  auto d = std::make_unique<SkeletonData>();
  d->SetName("rig");
  d->bones = {{"root", "", 0, 0, 0, 1, 1}, {"arm", "root", 10, 0, 90, 1, 1}};
  SlotData slot;
  slot.name = "hand";
  slot.bone = "arm";
  slot.attachment = "red";
  slot.width = slot.height = 20;
  d->slots = {slot};
  SkeletonAnimationData wave;
  wave.name = "wave";
  wave.duration = 1;
  wave.loop = true;
  wave.bones = {{"arm", {{0, 0}, {1, 90}}, {}, {}, {}}};
  wave.slots = {{"hand", {{0, 1}, {1, 0.5f}}}};
  d->animations = {wave};
  return d;
}

TEST(SkeletonPose, BonesComposeFromTheirParentsAndKeysRunLinearlyBetweenTimes) {
  auto data = Rig();
  data->slots[0].attachment = "";  // no picture: no atlas needed for the pose
  const SkeletonRig& rig = data->GetRig();
  ASSERT_EQ(rig.error, "");
  SkeletonPose pose;
  pose.Compute(*data, rig, nullptr, 0);  // set-up pose
  Vector2 tip = pose.Bones()[1].Apply({5, 0});  // 5 px along the arm
  EXPECT_NEAR(tip.x, 10, 1e-4f);
  EXPECT_NEAR(tip.y, 5, 1e-4f);
  pose.Compute(*data, rig, &data->animations[0], 0.5f);  // 45 degrees more
  tip = pose.Bones()[1].Apply({5, 0});
  EXPECT_NEAR(tip.x, 10 - 5 * std::sqrt(0.5f), 1e-4f);
  EXPECT_NEAR(tip.y, 5 * std::sqrt(0.5f), 1e-4f);
  EXPECT_FLOAT_EQ(SampleKeys(data->animations[0].bones[0].rotate, -1, 0), 0);   // held before the first key
  EXPECT_FLOAT_EQ(SampleKeys(data->animations[0].bones[0].rotate, 7, 0), 90);   // and after the last
}

TEST(SkeletonPose, ARigThatNamesWhatIsNotThereSaysWhat) {
  auto data = Rig();
  data->slots[0].bone = "leg";
  EXPECT_NE(data->GetRig().error.find("bone 'leg', which does not exist"), std::string::npos);
  auto parentAfter = Rig();
  std::swap(parentAfter->bones[0], parentAfter->bones[1]);
  EXPECT_NE(parentAfter->GetRig().error.find("parent 'root' listed before it"), std::string::npos);
}

class SkeletonDrawing : public RenderWorld {};

TEST_F(SkeletonDrawing, TheSkeletonDrawsItsAttachmentWhereThePoseHasItAndHidesWithItsMesh) {
  TopDownCamera(2);  // 45 pixels per unit on this 320 x 180 picture
  Texture page("page", 64, 64);
  auto& px = page.MutablePixels();
  for (size_t i = 0; i < px.size(); i += 4) px[i] = px[i + 3] = 255;  // all red
  page.MarkChanged();
  Atlas atlas;
  atlas.texture = &page;
  atlas.regions = {AtlasRegion{"red", 0, 0, 64, 64, false, {0.5f, 0.5f}, {}}};
  auto data = Rig();
  data->atlas = &atlas;
  data->scale = 0.05f;  // 20 px pictures are 1 unit wide
  // The skeleton lies on the ground, its x-y plane turned onto x-z.
  SceneObject* o = SceneObject::Create("unit");
  o->GetTransform().SetEulerAngles({90, 0, 0});
  o->SetActive(false);
  auto* s = o->AddComponent<SkeletonAnimation>();
  s->skeletonData = data.get();
  o->SetActive(true);
  Frame();  // set-up pose: the hand is at skeleton (10, 0) -> world (0.5, 0, 0)
  EXPECT_TRUE(Near(At({0.5f, 0, 0}), Color32(255, 0, 0)));
  EXPECT_TRUE(Near(At({-0.5f, 0, 0}), Color32(0, 0, 0)));
  s->SetMeshVisible(false);
  Redraw();
  EXPECT_TRUE(Near(At({0.5f, 0, 0}), Color32(0, 0, 0)));
}

}  // namespace
}  // namespace Varnok::Testing
