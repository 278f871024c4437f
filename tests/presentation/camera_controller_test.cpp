// The camera controller: measuring the map, zoom, pan, eased moves, shake,
// freeze, and the re-measure after the screen changes size.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/type_impl.h"
#include "engine/input/input.h"
#include "engine/scene/behaviour.h"
#include "presentation/camera_controller_resizer.h"
#include "tests/presentation/camera_fixture.h"

namespace Varnok::Testing {

// Stands for the blur effect.
class FreezeProbe : public Engine::Behaviour {
  VARNOK_OBJECT(FreezeProbe, Engine::Behaviour)
};
VARNOK_DEFINE_TYPE_NAMED(FreezeProbe, "Varnok.Testing.FreezeProbe")

namespace {

using Engine::Input;
using Engine::InputEvent;
using Engine::InputEventType;
using Engine::Vector2;
using Engine::Vector3;

InputEvent Finger(InputEventType type, int64_t id, float x, float y) {
  InputEvent e{type};
  e.fingerId = id;
  e.x = x;
  e.y = y;
  return e;
}

class CameraControllerTest : public CameraWorld {
 protected:
  void Frame(std::vector<InputEvent> events = {}, double delta = 1.0 / 60.0) {
    for (const InputEvent& e : events) Input::Queue(e);
    engine().Tick(delta);
  }
};

TEST_F(CameraControllerTest, MeasuringTheMapLimitsZoomSoTheViewStaysOnIt) {
  struct Case {
    float size, minSize, maxSize;
    float expectedMax, expectedMin;
  };
  // The map's width at 16:9 allows a half-height of 20 / (16/9) = 11.25; its
  // depth seen at 60 degrees allows 15 sin 60 = 12.99.
  const Case cases[] = {
      {5, 1, 0, 11.25f, 1},        // no limit of its own: the map decides
      {5, 1, 8, 8, 1},             // a tighter limit of its own stays
      {30, 1, 0, 11.25f, 1},       // a size too large is clamped down
      {5, 14, 0, 11.25f, 11.25f},  // a minimum above what fits drops to it
  };
  for (const Case& c : cases) {
    CameraController& cc = MakeController(c.size, c.minSize, c.maxSize);
    EXPECT_EQ(cc.GetBounds(), (Engine::Rect{0, 0, 40, 30}));
    EXPECT_NEAR(cc.GetMaxCameraSize(), c.expectedMax, 1e-3f) << c.size << " " << c.minSize << " " << c.maxSize;
    EXPECT_NEAR(cc.GetMinCameraSize(), c.expectedMin, 1e-3f);
    EXPECT_LE(camera->orthographicSize, cc.GetMaxCameraSize() + 1e-4f);
    EXPECT_TRUE(ViewInsideMap());
    Engine::Object::DestroyImmediate(camera->GetSceneObject());
  }
}

TEST_F(CameraControllerTest, APinchFrom100To200PixelsHalvesTheSizeAndPanIsIgnoredMeanwhile) {
  Engine::Settings::Set("platform.runtime", "Android");
  CameraController& cc = MakeController(6);
  const Vector3 between = cc.ProjectScreenPosition({640, 300});
  Frame({Finger(InputEventType::TouchDown, 1, 590, 300), Finger(InputEventType::TouchDown, 2, 690, 300)});
  EXPECT_FLOAT_EQ(camera->orthographicSize, 6);
  Frame({Finger(InputEventType::TouchMove, 1, 540, 300), Finger(InputEventType::TouchMove, 2, 740, 300)});
  EXPECT_NEAR(camera->orthographicSize, 3, 1e-4f);
  EXPECT_TRUE(cc.IsZooming());
  // The ground between the fingers stays under them.
  Vector3 now = cc.ProjectScreenPosition({640, 300});
  EXPECT_NEAR(now.x, between.x, 1e-3f);
  EXPECT_NEAR(now.z, between.z, 1e-3f);

  const Vector3 before = CameraPosition();
  cc.Pan({2, 0, 2});
  EXPECT_EQ(CameraPosition(), before);

  // Fingers further apart than the minimum allows stop at it.
  Frame({Finger(InputEventType::TouchMove, 1, 140, 300), Finger(InputEventType::TouchMove, 2, 1140, 300)});
  EXPECT_FLOAT_EQ(camera->orthographicSize, 1);
  Frame({Finger(InputEventType::TouchUp, 1, 140, 300)});
  Frame();
  EXPECT_FALSE(cc.IsZooming());
  cc.Pan({2, 0, 2});
  EXPECT_NEAR(CameraPosition().x, before.x + 2, 1e-4f);
}

TEST_F(CameraControllerTest, TheWheelZoomsByTenPerStepWithinTheLimitsUnlessLocked) {
  CameraController& cc = MakeController(11, 0.5f);
  InputEvent wheel{InputEventType::MouseWheel};
  wheel.wheelY = 0.5f;
  Frame({wheel});
  EXPECT_NEAR(camera->orthographicSize, 6, 1e-4f);
  wheel.wheelY = 1;
  Frame({wheel});
  EXPECT_FLOAT_EQ(camera->orthographicSize, 0.5f);
  cc.zoomLocked = true;
  wheel.wheelY = -1;
  Frame({wheel});
  EXPECT_FLOAT_EQ(camera->orthographicSize, 0.5f);
  cc.zoomLocked = false;
  Frame({wheel});
  EXPECT_NEAR(camera->orthographicSize, 10.5f, 1e-4f);
  Frame({wheel});
  EXPECT_NEAR(camera->orthographicSize, cc.GetMaxCameraSize(), 1e-4f);
  EXPECT_TRUE(ViewInsideMap());
}

TEST_F(CameraControllerTest, ABackgroundWhoseMeshComesLaterIsMeasuredWhenItComes) {
  holder->SetMesh(nullptr);
  CameraController& cc = MakeController(30);
  EXPECT_EQ(cc.GetBounds(), (Engine::Rect{}));
  EXPECT_FLOAT_EQ(camera->orthographicSize, 30);
  const Vector3 start = CameraPosition();
  cc.Pan({3, 0, 0});  // no map yet: nothing to keep the view on
  EXPECT_NEAR(CameraPosition().x, start.x + 3, 1e-4f);
  holder->SetMesh(mesh.get());  // the map renders itself when it starts
  Frame();
  EXPECT_EQ(cc.GetBounds(), (Engine::Rect{0, 0, 40, 30}));
  EXPECT_NEAR(camera->orthographicSize, 11.25f, 1e-3f);
  EXPECT_TRUE(ViewInsideMap());
  Frame();
  EXPECT_NEAR(camera->orthographicSize, 11.25f, 1e-3f);
}

TEST_F(CameraControllerTest, PansAndSlidesStayOnTheMap) {
  CameraController& cc = MakeController(4);
  cc.Pan({100, 0, 100});
  EXPECT_TRUE(ViewInsideMap());
  EXPECT_NEAR(cc.ProjectScreenPosition({1280, 720}).x, 40, 1e-2f);  // against the far corner

  cc.Slide({0, 0, 0}, 2);
  EXPECT_FALSE(cc.IsMoving());
  cc.Slide({-6, 0, 0}, 2);
  EXPECT_TRUE(cc.IsMoving());
  const float x0 = CameraPosition().x;
  Frame({}, 0.01);
  // The glide starts at the velocity given.
  EXPECT_NEAR((CameraPosition().x - x0) / 0.01f, -6, 0.25f);
  for (int i = 0; i < 300 && cc.IsMoving(); ++i) Frame();
  EXPECT_FALSE(cc.IsMoving());
  EXPECT_NEAR(CameraPosition().x, x0 - 6 * 2 / 6.931472f, 1e-3f);
}

TEST_F(CameraControllerTest, MoveToNearAnEdgeEndsInsideTheMap) {
  CameraController& cc = MakeController(4);
  cc.MoveTo({1, 0, 29}, 3, 1.0f);
  ASSERT_TRUE(cc.IsMoving());
  for (int i = 0; i < 100 && cc.IsMoving(); ++i) {
    Frame();
    ASSERT_TRUE(ViewInsideMap()) << "frame " << i;
  }
  EXPECT_FALSE(cc.IsMoving());
  EXPECT_NEAR(camera->orthographicSize, 3, 1e-4f);
  // Snapped inside: the corner of the view sits on the map's corner, so the
  // point is not at the centre.
  Vector3 c = Centre();
  EXPECT_NEAR(c.x, 3 * 16.0f / 9.0f, 1e-2f);
  EXPECT_NEAR(c.z, 30 - 3 / std::sin(60 * Engine::FloatMath::Deg2Rad), 1e-2f);

  // A point well inside ends right under the screen centre; a negative size
  // is clamped to the minimum.
  cc.MoveTo({20, 0, 15}, -1, 0.5f);
  for (int i = 0; i < 100 && cc.IsMoving(); ++i) Frame();
  EXPECT_NEAR(Centre().x, 20, 1e-2f);
  EXPECT_NEAR(Centre().z, 15, 1e-2f);
  EXPECT_FLOAT_EQ(camera->orthographicSize, 1);

  // A user zoom or pan stops the move.
  cc.MoveTo({10, 0, 10}, 2, 1.0f);
  Frame();
  cc.Pan({0.1f, 0, 0});
  EXPECT_FALSE(cc.IsMoving());
}

TEST_F(CameraControllerTest, AShakeDecaysByItsDampingPerFrameWhateverTheFrameTime) {
  for (double delta : {1.0 / 60.0, 0.1}) {
    CameraController& cc = MakeController(4);
    const Vector3 rest = CameraPosition();
    cc.Shake(2.0f, 0.9f, 8.0f);
    bool moved = false;
    for (int i = 0; i < 10; ++i) {
      Frame({}, delta);
      moved = moved || !(CameraPosition() == rest);
      EXPECT_LE(std::fabs(cc.GetShakeDisplacement().x), 1.0f);
    }
    EXPECT_TRUE(moved);
    EXPECT_NEAR(cc.GetShakeAmplitude(), 2.0f * std::pow(0.9f, 10.0f), 1e-4f) << delta;
    // Each frame undoes the last frame's offset: the camera comes back to rest.
    cc.Shake(0, 0.9f, 8);
    Frame({}, delta);
    EXPECT_NEAR(CameraPosition().x, rest.x, 1e-4f);
    EXPECT_NEAR(CameraPosition().z, rest.z, 1e-4f);
    Engine::Object::DestroyImmediate(camera->GetSceneObject());
  }
}

TEST_F(CameraControllerTest, AShakeThatWouldNeverFadeIsDampedAnyway) {
  CameraController& cc = MakeController(4);
  for (float damping : {1.0f, 1.5f, std::nanf("")}) {
    cc.Shake(1.0f, damping, 5.0f);
    for (int i = 0; i < 100; ++i) Frame();
    EXPECT_LT(cc.GetShakeAmplitude(), 0.5f) << damping;
  }
  EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "would never fade"));
}

TEST_F(CameraControllerTest, DegenerateViewsNeverDivideByZeroNorJumpToTheNoGroundPoint) {
  // A level camera: its line of sight never meets the ground.
  CameraController& level = MakeController(4, 1, 0, 0);
  EXPECT_EQ(level.ProjectScreenPosition({640, 360}), (Vector3{0, 1, 0}));
  const Vector3 before = CameraPosition();
  level.Zoom({640, 360}, 1);
  level.Pan({1, 0, 0});
  EXPECT_NEAR(CameraPosition().x, before.x + 1, 1e-4f);
  EXPECT_EQ(CameraPosition().z, before.z);
  Vector3 snapped = level.SnapPositionIntoBounds({5, 0, 2}, 3);
  EXPECT_TRUE(std::isfinite(snapped.x) && std::isfinite(snapped.z));
  EXPECT_FLOAT_EQ(snapped.z, 15);  // the map's middle
  // Without a ground point under the centre only the size can move.
  level.MoveTo({20, 0, 15}, 3, 0.5f);
  for (int i = 0; i < 60; ++i) Frame();
  EXPECT_NEAR(CameraPosition().x, before.x + 1, 1e-4f);
  EXPECT_EQ(CameraPosition().z, before.z);
  EXPECT_FLOAT_EQ(camera->orthographicSize, 3);
  Engine::Object::DestroyImmediate(camera->GetSceneObject());

  // A window with no height.
  Engine::Screen::SetSize(1280, 0);
  CameraController& flat = MakeController(4);
  Vector2 ratio = flat.GetScreenToWorldRatio();
  EXPECT_TRUE(std::isfinite(ratio.x) && std::isfinite(ratio.y));
  flat.Zoom({640, 0}, 1);
  flat.MoveTo({20, 0, 15}, 2, 0.2f);
  for (int i = 0; i < 30; ++i) Frame();
  Vector3 p = CameraPosition();
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
}

TEST_F(CameraControllerTest, FullMapModeShowsTheWholeMapAndCentresWhatCannotFit) {
  CameraController& cc = MakeController(4);
  cc.EnableShowingFullScreen(true);
  cc.Pan({-100, 0, -100});  // from a corner, not the middle
  cc.SetBackground(holder);
  EXPECT_NEAR(cc.GetMaxCameraSize(), 12.99f, 1e-2f);  // the larger of the two fits
  EXPECT_FLOAT_EQ(camera->orthographicSize, cc.GetMaxCameraSize());
  const Engine::Rect area = cc.GetFullMapSafeArea();
  EXPECT_GT(area.width, 0);
  EXPECT_GT(area.height, 0);
  // The whole map is on screen.
  for (Vector3 corner : {Vector3{0, 0, 0}, Vector3{40, 0, 0}, Vector3{40, 0, 30}, Vector3{0, 0, 30}}) {
    Vector3 s = camera->WorldToScreenPoint(corner);
    EXPECT_GE(s.x, -0.5f);
    EXPECT_LE(s.x, 1280.5f);
    EXPECT_GE(s.y, -0.5f);
    EXPECT_LE(s.y, 720.5f);
  }
  // Clamping into a range that the view overfills centres on the map.
  Vector3 snapped = cc.SnapPositionIntoBounds({3, 0, 27}, cc.GetMaxCameraSize());
  EXPECT_FLOAT_EQ(snapped.x, 20);
  EXPECT_FLOAT_EQ(snapped.z, 15);
  EXPECT_TRUE(cc.IsInScreenArea({area.x + 1, area.y + 1}));
  EXPECT_FALSE(cc.IsInScreenArea({area.x - 1, area.y + 1}));
  Vector3 clamped = cc.ClampPosInScreenArea({-50, 9999});
  EXPECT_NEAR(clamped.x, area.x, 1e-3f);
  EXPECT_NEAR(clamped.y, area.y + area.height, 1e-3f);
}

TEST_F(CameraControllerTest, FreezeBlursThenStopsDrawingAndUnfreezeRestores) {
  CameraController& cc = MakeController(4);
  camera->cullingMask = 0x0f;
  auto* blur = camera->GetSceneObject()->AddComponent<FreezeProbe>();
  blur->SetEnabled(false);
  cc.freezeImageEffects = blur;
  cc.Freeze();
  EXPECT_TRUE(blur->IsEnabled());
  Frame();
  EXPECT_EQ(camera->cullingMask, 0x0f);  // one blurred frame is drawn first
  Frame();
  EXPECT_EQ(camera->cullingMask, 0);
  cc.Unfreeze();
  EXPECT_FALSE(blur->IsEnabled());
  EXPECT_EQ(camera->cullingMask, -1);  // the mask seen when the controller was made
}

TEST_F(CameraControllerTest, AResizeReMeasuresOnceHalfASecondAfterTheLastChange) {
  Engine::Log::SetDevelopmentBuild(true);
  CameraController& cc = MakeController(4);
  Engine::SceneObject::Create("Canvas")->AddComponent<CameraControllerResizer>();
  auto remeasures = [&] {
    size_t n = 0;
    for (const auto& record : log.records)
      if (record.message == "Resize CameraController") ++n;
    return n;
  };
  Frame();
  Engine::Screen::SetSize(720, 1280);  // rotated
  Frame({}, 0.1);
  Frame({}, 0.1);
  Engine::Screen::SetSize(1280, 720);  // and back before the wait ends
  for (int i = 0; i < 4; ++i) Frame({}, 0.1);
  EXPECT_EQ(remeasures(), 0u);
  Frame({}, 0.1);
  Frame({}, 0.1);
  EXPECT_EQ(remeasures(), 1u);
  for (int i = 0; i < 20; ++i) Frame({}, 0.1);
  EXPECT_EQ(remeasures(), 1u);
  EXPECT_TRUE(ViewInsideMap());
  (void)cc;
  Engine::Log::SetDevelopmentBuild(false);
}

}  // namespace
}  // namespace Varnok::Testing
