#pragma once
// A 40 x 30 map on the ground (x 0..40, z 0..30) under a main camera tilted
// 60 degrees, looking at the map's middle from 20 units up, in a 1280 x 720
// window. CameraRig builds it inside any test world; CameraWorld is a
// TestWorld with one.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/settings.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_holder.h"
#include "engine/render/screen.h"
#include "presentation/camera_controller.h"
#include "tests/support/test_world.h"

namespace Varnok::Testing {

struct CameraRig {
  static constexpr float kPitch = 60.0f;

  CameraRig() {
    Engine::Screen::SetSize(1280, 720);
    mesh = std::make_unique<Engine::Mesh>("ground");
    mesh->SetVertices({{0, 0, 0}, {40, 0, 0}, {40, 0, 30}, {0, 0, 30}});
    mesh->SetTriangles({0, 2, 1, 0, 3, 2});
    Engine::SceneObject* ground = Engine::SceneObject::Create("Map");
    holder = ground->AddComponent<Engine::MeshHolder>();
    holder->SetMesh(mesh.get());
  }

  // The camera and its controller; the controller measures the map when it
  // is created.
  CameraController& MakeController(float size = 5.0f, float minSize = 1.0f, float maxSize = 0.0f, float pitch = kPitch) {
    Engine::SceneObject* so = Engine::SceneObject::Create("Main Camera");
    so->SetTag(Engine::Camera::kMainCameraTag);
    so->SetActive(false);
    camera = so->AddComponent<Engine::Camera>();
    camera->orthographicSize = size;
    so->GetTransform().SetEulerAngles({pitch, 0, 0});
    const float tilt = std::tan(pitch * Engine::FloatMath::Deg2Rad);
    so->GetTransform().SetPosition({20, 20, 15 - (tilt > 1e-3f ? 20 / tilt : 0)});
    controller = so->AddComponent<CameraController>();
    controller->minCameraSize = minSize;
    controller->maxCameraSize = maxSize;
    controller->background = holder;
    so->SetActive(true);
    return *controller;
  }

  Engine::Vector3 CameraPosition() const { return camera->GetTransform().GetPosition(); }
  // Where the screen centre looks at on the ground.
  Engine::Vector3 Centre() const { return controller->ProjectScreenPosition({640, 360}); }
  // The screen point over a ground point.
  Engine::Vector2 Over(Engine::Vector3 ground) const {
    Engine::Vector3 s = camera->WorldToScreenPoint(ground);
    return {s.x, s.y};
  }

  // Every screen corner sees the map.
  ::testing::AssertionResult ViewInsideMap(float slack = 1e-2f) const {
    for (Engine::Vector2 corner : {Engine::Vector2{0, 0}, Engine::Vector2{1280, 0}, Engine::Vector2{1280, 720},
                                   Engine::Vector2{0, 720}}) {
      Engine::Vector3 g = controller->ProjectScreenPosition(corner);
      if (g.x < -slack || g.x > 40 + slack || g.z < -slack || g.z > 30 + slack)
        return ::testing::AssertionFailure() << "corner (" << corner.x << ", " << corner.y << ") sees (" << g.x << ", "
                                             << g.z << ")";
    }
    return ::testing::AssertionSuccess();
  }

  std::unique_ptr<Engine::Mesh> mesh;
  Engine::MeshHolder* holder = nullptr;
  Engine::Camera* camera = nullptr;
  CameraController* controller = nullptr;
};

class CameraWorld : public TestWorld, public CameraRig {};

}  // namespace Varnok::Testing
