// Camera projection: world, viewport and screen points and rays, at
// several sizes, pitches and window shapes.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/ray.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "tests/support/test_world.h"

namespace Varnok::Testing {
namespace {

using Engine::Camera;
using Engine::Screen;
using Engine::Vector2;
using Engine::Vector3;

class CameraProjection : public TestWorld {
 protected:
  CameraProjection() { Screen::Reset(); }
  ~CameraProjection() override { Screen::Reset(); }

  Camera* MakeCamera(float pitch, float size, Vector3 position = {0, 20, -20}) {
    Engine::SceneObject* o = Engine::SceneObject::Create("Cam");
    o->GetTransform().SetPosition(position);
    o->GetTransform().SetEulerAngles({pitch, 0, 0});
    Camera* c = o->AddComponent<Camera>();
    c->orthographicSize = size;
    return c;
  }
};

void ExpectNear(Vector3 a, Vector3 b, float tolerance) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST_F(CameraProjection, WorldScreenWorldRoundTripsAtSeveralZoomsPitchesAndWindows) {
  struct Case {
    float pitch, size;
    int width, height;
    bool orthographic;
  };
  const Case cases[] = {{45, 5, 1280, 720, true},  {60, 12, 1280, 720, true}, {90, 3, 800, 600, true},
                        {30, 20, 720, 1280, true}, {50, 5, 1920, 1080, false}, {75, 8, 640, 480, false}};
  const Vector3 points[] = {{0, 0, 0}, {3.5f, 0, -2}, {-7, 1.5f, 4}, {10, 0, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << " size " << c.size << " " << c.width << "x" << c.height);
    Screen::SetSize(c.width, c.height);
    Camera* cam = MakeCamera(c.pitch, c.size);
    cam->orthographic = c.orthographic;
    for (Vector3 p : points) {
      Vector3 s = cam->WorldToScreenPoint(p);
      ExpectNear(cam->ScreenToWorldPoint(s), p, 1e-3f);
      Vector3 v = cam->WorldToViewportPoint(p);
      ExpectNear(cam->ViewportToWorldPoint(v), p, 1e-3f);
      EXPECT_NEAR(s.x, v.x * c.width, 1e-2f);
      EXPECT_NEAR(s.y, v.y * c.height, 1e-2f);
      // The ray through the point's screen position passes through the point.
      Engine::Ray ray = cam->ScreenPointToRay({s.x, s.y});
      Vector3 closest = ray.GetPoint(Vector3::Dot(p - ray.origin, ray.direction));
      ExpectNear(closest, p, 2e-3f);
    }
    Engine::Object::Destroy(cam->GetSceneObject());
    Step();
  }
}

TEST_F(CameraProjection, OrthographicViewSpansTwiceTheSizeVerticallyAndAspectTimesThatAcross) {
  Camera* cam = MakeCamera(90, 5, {2, 10, 3});  // looking straight down: screen up is world +z
  // The centre of the screen is the point under the camera.
  Vector3 centre = cam->WorldToScreenPoint({2, 0, 3});
  EXPECT_NEAR(centre.x, 640, 1e-3f);
  EXPECT_NEAR(centre.y, 360, 1e-3f);
  EXPECT_NEAR(centre.z, 10, 1e-4f);
  // The top edge is 5 units ahead, the right edge 5 * 16/9 units to the right.
  EXPECT_NEAR(cam->WorldToScreenPoint({2, 0, 8}).y, 720, 1e-2f);
  EXPECT_NEAR(cam->WorldToScreenPoint({2 + 5.0f * 16 / 9, 0, 3}).x, 1280, 1e-2f);
  // A fixed aspect overrides the window's.
  cam->aspect = 1;
  EXPECT_NEAR(cam->WorldToScreenPoint({7, 0, 3}).x, 1280, 1e-2f);
}

TEST_F(CameraProjection, AWindowWithoutAreaAndAZeroSizeStayFinite) {
  Camera* cam = MakeCamera(45, 5);
  Screen::SetSize(1280, 0);
  Vector3 v = cam->ScreenToWorldPoint({100, 100, 5});
  EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
  cam->orthographicSize = 0;
  Vector3 s = cam->WorldToViewportPoint({1, 0, 1});
  EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y));
  Engine::Ray r = cam->ScreenPointToRay({0, 0});
  EXPECT_NEAR(r.direction.Magnitude(), 1.0f, 1e-5f);
}

TEST_F(CameraProjection, CamerasListInAscendingDepth) {
  Camera* a = MakeCamera(45, 5);
  Camera* b = MakeCamera(45, 5);
  Camera* c = MakeCamera(45, 5);
  a->depth = 2;
  b->depth = -1;
  c->depth = 2;
  std::vector<Camera*> all;
  Camera::GetAllCameras(all);
  EXPECT_EQ(all, (std::vector<Camera*>{b, a, c}));
  a->SetEnabled(false);
  Camera::GetAllCameras(all);
  EXPECT_EQ(all, (std::vector<Camera*>{b, c}));
}

}  // namespace
}  // namespace Varnok::Testing
