// The camera's projection between the world, the screen and the viewport.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/ray.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "tests/support/test_world.h"

namespace Varnok::Testing {
namespace {

using Engine::Vector2;
using Engine::Vector3;

// Checks that the camera's conversions between world, screen and viewport undo one another, and
// that rays through the screen meet the plane they should. Each camera is built at a fixed place
// with a slight turn, so an error in one axis is not hidden by symmetry. Expected pixels assume a
// window of 1280 by 720. The plane's own ray test is checked separately, as the round trips rely
// on it.
class CameraProjection : public TestWorld {
 protected:
  Engine::Camera& MakeCamera(float size, float pitch, bool orthographic = true) {
    Engine::SceneObject* so = Engine::SceneObject::Create("Main Camera");
    so->GetTransform().SetPosition({3, 20, -7});
    so->GetTransform().SetEulerAngles({pitch, 15, 0});
    auto* cam = so->AddComponent<Engine::Camera>();
    cam->orthographic = orthographic;
    cam->orthographicSize = size;
    return *cam;
  }
};

void ExpectNear(Vector3 a, Vector3 b, float tolerance, const char* what) {
  EXPECT_NEAR(a.x, b.x, tolerance) << what;
  EXPECT_NEAR(a.y, b.y, tolerance) << what;
  EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

TEST_F(CameraProjection, GroundPointsRoundTripThroughTheScreenAtSeveralZoomsAndPitches) {
  const Engine::Plane ground({0, 1, 0}, {0, 0, 0});
  for (bool ortho : {true, false})
    for (float size : {2.0f, 5.0f, 17.5f})
      for (float pitch : {30.0f, 55.0f, 90.0f}) {
        SCOPED_TRACE(::testing::Message() << (ortho ? "ortho" : "perspective") << " size " << size << " pitch " << pitch);
        Engine::Camera& cam = MakeCamera(size, pitch, ortho);
        // The screen centre lies on the line of sight.
        Engine::Ray centre = cam.ScreenPointToRay({640, 360});
        ExpectNear(centre.direction, cam.GetForward(), 1e-4f, "centre ray");
        for (Vector3 world : {Vector3{3, 0, 4}, Vector3{1, 0, 9}, Vector3{6.5f, 0, 2}}) {
          Vector3 screen = cam.WorldToScreenPoint(world);
          EXPECT_GT(screen.z, 0.0f);
          // The screen point keeps its depth in z, so the inverse needs nothing else to find the
          // world point.
          ExpectNear(cam.ScreenToWorldPoint(screen), world, 1e-3f, "screen to world");
          // The ray gets only x and y; the lost depth is recovered by meeting the ground, which
          // works because the sample points all have y = 0.
          Engine::Ray ray = cam.ScreenPointToRay({screen.x, screen.y});
          float enter = 0;
          ASSERT_TRUE(ground.Raycast(ray, enter));
          ExpectNear(ray.GetPoint(enter), world, 2e-3f, "ray onto the ground");
          Vector3 viewport = cam.WorldToViewportPoint(world);
          EXPECT_NEAR(viewport.x * 1280.0f, screen.x, 1e-2f);
          EXPECT_NEAR(viewport.y * 720.0f, screen.y, 1e-2f);
        }
        // Each of the 18 combinations makes its own camera, so it is removed before the next one.
        Engine::Object::DestroyImmediate(cam.GetSceneObject());
      }
}

TEST_F(CameraProjection, TheViewSpansTheOrthographicSizeAndAWindowWithoutAreaStaysFinite) {
  Engine::Camera& cam = MakeCamera(5, 90);
  // Looking straight down, the top edge of the window is `size` up the screen.
  Vector3 top = cam.ScreenToWorldPoint({640, 720, 20});
  Vector3 centre = cam.ScreenToWorldPoint({640, 360, 20});
  EXPECT_NEAR(Vector3::Distance(top, centre), 5.0f, 1e-4f);
  // Half the width is the size times the aspect: 5 * 1280 / 720, about 8.89 units.
  Vector3 right = cam.ScreenToWorldPoint({1280, 360, 20});
  EXPECT_NEAR(Vector3::Distance(right, centre), 5.0f * 1280.0f / 720.0f, 1e-3f);

  // With a height of 0 the aspect would be a division by zero; it falls back to 1, which keeps the
  // projections finite.
  Engine::Screen::SetSize(800, 0);
  EXPECT_FLOAT_EQ(cam.GetAspect(), 1.0f);
  Vector3 p = cam.WorldToScreenPoint({1, 0, 1});
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
  Engine::Ray r = cam.ScreenPointToRay({400, 0});
  EXPECT_TRUE(std::isfinite(r.origin.x) && std::isfinite(r.origin.z));
}

TEST(PlaneTest, ARayParallelToOrBehindThePlaneMissesIt) {
  const Engine::Plane ground({0, 1, 0}, {0, 0, 0});
  // Starts at a value the parallel case must overwrite: a miss still writes enter, 0 for a
  // parallel ray and a negative distance for a plane behind it.
  float enter = -1;
  EXPECT_FALSE(ground.Raycast({{0, 5, 0}, {1, 0, 0}}, enter));
  EXPECT_EQ(enter, 0.0f);
  EXPECT_FALSE(ground.Raycast({{0, 5, 0}, {0, 1, 0}}, enter));
  EXPECT_LT(enter, 0.0f);
  EXPECT_TRUE(ground.Raycast({{0, 5, 0}, {0, -1, 0}}, enter));
  EXPECT_FLOAT_EQ(enter, 5.0f);
}

}  // namespace
}  // namespace Varnok::Testing
