// Input and camera costs per frame: the input queue applied at frame start
// with a steady stream of events (mouse moves, wheel steps, keys, two
// fingers), and the camera controller zooming, gliding and shaking over a
// measured map. Prints the cost per frame and heap allocations per frame in
// steady state (target: 0), with recording off and on.
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>

#include "bench/support/alloc_counter.h"
#include "bench/support/timing.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/input/input_recording.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_holder.h"
#include "engine/render/screen.h"
#include "engine/scene/scene_object.h"
#include "presentation/camera_controller.h"

using namespace Varnok;
using namespace Varnok::Engine;

namespace {

// The events of frame i: a moving mouse, a wheel step every 8 frames, a
// key tapped every 4, two fingers moving apart and back.
void QueueFrame(int i) {
  InputEvent move{InputEventType::MouseMove};
  move.x = 400.0f + static_cast<float>(i % 200);
  move.y = 300.0f + static_cast<float>(i % 50);
  Input::Queue(move);
  if (i % 8 == 0) {
    InputEvent wheel{InputEventType::MouseWheel};
    wheel.wheelY = (i / 8) % 2 ? 0.1f : -0.1f;
    Input::Queue(wheel);
  }
  if (i % 4 == 0) {
    InputEvent key{(i / 4) % 2 ? InputEventType::KeyUp : InputEventType::KeyDown};
    key.key = 'a';
    Input::Queue(key);
  }
  for (int finger = 0; finger < 2; ++finger) {
    InputEvent touch{i == 0 ? InputEventType::TouchDown : InputEventType::TouchMove};
    touch.fingerId = finger;
    touch.x = 640.0f + (finger ? 1.0f : -1.0f) * (100.0f + 20.0f * std::sin(static_cast<float>(i) * 0.1f));
    touch.y = 360.0f;
    Input::Queue(touch);
  }
}

struct Figures {
  double microsPerFrame;
  double allocationsPerFrame;
};

Figures Run(Engine::Engine& engine, CameraController& cc, int& frame, int frames) {
  Bench::AllocationScope allocations;
  const double start = Bench::ThreadCpuSeconds();
  for (int n = 0; n < frames; ++n, ++frame) {
    QueueFrame(frame);
    if (frame % 120 == 0) cc.Shake(0.5f, 0.9f, 6.0f);
    if (frame % 240 == 0) cc.MoveTo({frame % 480 ? 10.0f : 30.0f, 0, 15}, 4, 1.0f);
    engine.Tick(1.0 / 60.0);
  }
  const double elapsed = Bench::ThreadCpuSeconds() - start;
  return {elapsed * 1e6 / frames, static_cast<double>(allocations.Count()) / frames};
}

}  // namespace

int main() {
  Log::SetConsole(false);
  Engine::Engine engine{EngineOptions{}};
  Screen::SetSize(1280, 720);
  Mesh mesh("ground");
  mesh.SetVertices({{0, 0, 0}, {40, 0, 0}, {40, 0, 30}, {0, 0, 30}});
  mesh.SetTriangles({0, 2, 1, 0, 3, 2});
  SceneObject* ground = SceneObject::Create("Map");
  auto* holder = ground->AddComponent<MeshHolder>();
  holder->SetMesh(&mesh);
  SceneObject* so = SceneObject::Create("Main Camera");
  so->SetTag(Camera::kMainCameraTag);
  so->SetActive(false);
  auto* camera = so->AddComponent<Camera>();
  so->GetTransform().SetEulerAngles({60, 0, 0});
  so->GetTransform().SetPosition({20, 20, 15 - 20 / std::tan(60 * FloatMath::Deg2Rad)});
  auto* cc = so->AddComponent<CameraController>();
  cc->background = holder;
  cc->minCameraSize = 2;
  so->SetActive(true);
  (void)camera;

  const int kFrames = 20000;
  int frame = 0;
  Run(engine, *cc, frame, 500);  // warm up: lists reach their size
  Figures plain = Run(engine, *cc, frame, kFrames);

  const auto path = std::filesystem::temp_directory_path() / "varnok-bench.input";
  Input::SetRecorder(std::make_shared<InputRecorder>(path.string()));
  Run(engine, *cc, frame, 500);
  Figures recorded = Run(engine, *cc, frame, kFrames);
  Input::SetRecorder(nullptr);
  std::filesystem::remove(path);

  std::printf("input + camera controller, %d frames of 5-6 events each\n", kFrames);
  std::printf("  per frame:              %8.2f us, %.3f heap allocations (target 0)\n", plain.microsPerFrame,
              plain.allocationsPerFrame);
  std::printf("  per frame, recording:   %8.2f us, %.3f heap allocations (target 0)\n",
              recorded.microsPerFrame, recorded.allocationsPerFrame);
  return plain.allocationsPerFrame == 0.0 ? 0 : 1;
}
