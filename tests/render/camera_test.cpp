// Cameras: a fixed aspect, degenerate sizes, and the list the renderer
// draws them in.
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

// Checks which aspect a camera projects with, that a zero size gives finite results, and how
// enabled cameras are listed. The screen is shared between tests, so the fixture resets it before
// and after each one.
class CameraLists : public TestWorld {
 protected:
  CameraLists() { Screen::Reset(); }
  ~CameraLists() override { Screen::Reset(); }

  Camera* MakeCamera(float pitch, float size, Vector3 position = {0, 20, -20}) {
    Engine::SceneObject* o = Engine::SceneObject::Create("Cam");
    o->GetTransform().SetPosition(position);
    o->GetTransform().SetEulerAngles({pitch, 0, 0});
    Camera* c = o->AddComponent<Camera>();
    c->orthographicSize = size;
    return c;
  }
};

TEST_F(CameraLists, AFixedAspectOverridesTheWindowsAndAPortraitWindowNarrowsTheView) {
  Camera* cam = MakeCamera(90, 5, {2, 10, 3});  // looking straight down: screen up is world +z
  // Half the view is 5 * 16 / 9, about 8.89 units wide, so this point lies on the right edge.
  EXPECT_NEAR(cam->WorldToScreenPoint({2 + 5.0f * 16 / 9, 0, 3}).x, 1280, 1e-2f);
  cam->aspect = 1;
  // With aspect 1 the half-width is 5, so x = 2 + 5 is now the edge.
  EXPECT_NEAR(cam->WorldToScreenPoint({7, 0, 3}).x, 1280, 1e-2f);
  // Zero hands the aspect back to the window.
  cam->aspect = 0;
  Screen::SetSize(720, 1280);
  EXPECT_NEAR(cam->WorldToScreenPoint({2 + 5.0f * 720 / 1280, 0, 3}).x, 720, 1e-2f);
  // The vertical half stays 5 in portrait; only the width shrinks, to 2.8125.
  EXPECT_NEAR(cam->WorldToScreenPoint({2, 0, 8}).y, 1280, 1e-2f);
}

TEST_F(CameraLists, AZeroSizeStaysFinite) {
  Camera* cam = MakeCamera(45, 5);
  cam->orthographicSize = 0;
  Vector3 s = cam->WorldToViewportPoint({1, 0, 1});
  EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y));
  Engine::Ray r = cam->ScreenPointToRay({0, 0});
  EXPECT_NEAR(r.direction.Magnitude(), 1.0f, 1e-5f);
}

TEST_F(CameraLists, CamerasListInAscendingDepth) {
  Camera* a = MakeCamera(45, 5);
  Camera* b = MakeCamera(45, 5);
  Camera* c = MakeCamera(45, 5);
  a->depth = 2;
  b->depth = -1;
  c->depth = 2;
  std::vector<Camera*> all;
  Camera::GetAllCameras(all);
  // Equal depths keep their creation order.
  EXPECT_EQ(all, (std::vector<Camera*>{b, a, c}));
  a->SetEnabled(false);
  // The list is refilled, not appended to.
  Camera::GetAllCameras(all);
  EXPECT_EQ(all, (std::vector<Camera*>{b, c}));
}

}  // namespace
}  // namespace Varnok::Testing
