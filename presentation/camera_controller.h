#pragma once
// CameraController: keeps the tilted orthographic main camera over the map.
// It measures the map from a background mesh, limits zoom and position so
// the view never leaves the map (or, in full-map mode, shows all of it),
// zooms from a pinch or the mouse wheel, pans, plays eased moves and slides,
// shakes with 2-D noise, and freezes the picture behind a blur effect.
//
// Ranges whose lower end lies above the upper one (a map smaller than the
// view) clamp to their middle; a ground projection that fails (a ray that
// never meets the ground) moves nothing.
#include <array>
#include <cstdint>

#include "engine/core/easing.h"
#include "engine/core/math.h"
#include "engine/core/ray.h"
#include "engine/core/rect.h"
#include "engine/core/ref.h"
#include "engine/scene/behaviour.h"

namespace Varnok::Engine {
class Camera;
class Mesh;
class MeshHolder;
class Transform;
}  // namespace Varnok::Engine

namespace Varnok {

class CameraController : public Engine::Behaviour {
  VARNOK_OBJECT(CameraController, Engine::Behaviour)
 public:
  static constexpr const char* kParallaxLayerName = "Parallax";
  static constexpr float kParallaxRatio = -0.5f;
  static constexpr float kScrollMultiplier = 10.0f;
  // A shake's amplitude shrinks by at least this factor every frame.
  static constexpr float kMaxShakeDamping = 0.99f;

  // Shared by all controllers: the ground plane, the screen centre and the
  // four corners of the screen area (bottom-left, bottom-right, top-right,
  // top-left); in full-map mode the corners are the map's on screen.
  static const Engine::Plane xzPlane;
  static Engine::Vector3 screenCenter;
  static std::array<Engine::Vector3, 4> screenCorners;

  // Editor-set.
  Engine::Ref<Engine::Camera> mainCamera;  // this object's camera when not set
  Engine::Ref<Engine::MeshHolder> background;
  float minCameraSize = 1.0f;
  float maxCameraSize = 0.0f;  // <= 0: no limit of its own
  bool zoomLocked = false;
  int32_t frameRate = 60;
  Engine::Ref<Engine::Behaviour> freezeImageEffects;

  // The controller on the main camera, or null.
  static CameraController* Main();

  // Measures the map from the mesh (again whenever the holder's mesh
  // changes later).
  void SetBackground(Engine::MeshHolder* meshFilter);
  Engine::MeshHolder* GetBackground() const;
  // The ground point under a screen point; (0, 1, 0) when the line of sight
  // through it never meets the ground.
  Engine::Vector3 ProjectScreenPosition(Engine::Vector2 screen) const;
  Engine::Vector3 ProjectViewportPosition(Engine::Vector2 viewport) const;
  // The same, telling whether the ground was met.
  bool TryProjectScreenPosition(Engine::Vector2 screen, Engine::Vector3& ground) const;
  bool IsInScreenArea(Engine::Vector2 point) const;
  Engine::Vector3 ClampPosInScreenArea(Engine::Vector2 point) const;
  // Ground units per screen pixel, (x, z).
  Engine::Vector2 GetScreenToWorldRatio() const;

  // Ignored while zooming; else stops an eased move, moves by `delta` (world
  // units) and snaps into bounds.
  void Pan(Engine::Vector3 delta);
  // Zooms about a screen point: the ground under it stays put.
  void Zoom(Engine::Vector2 center, float delta);
  // An eased glide that starts at `velocity` (world units per second).
  void Slide(Engine::Vector3 velocity, float duration);
  // An eased move that ends with `position` under the screen centre (as far
  // as the map allows) at orthographic size `size`.
  void MoveTo(Engine::Vector3 position, float size, float duration);
  Engine::Vector3 SnapPositionIntoBounds(Engine::Vector3 position, float size) const;
  // Starts (or replaces) a shake; damping is the amplitude's factor per
  // frame, at most kMaxShakeDamping.
  void Shake(float amplitude, float damping, float frequency);
  void Freeze();
  void Unfreeze();
  // Takes effect at the next SetBackground.
  void EnableShowingFullScreen(bool enabled) { showFullScreen_ = enabled; }
  bool IsShowingFullScreen() const { return showFullScreen_; }
  Engine::Rect GetFullMapSafeArea() const { return fullMapArea_; }

  // Ground rectangles (x, z) of the map and of the camera positions that
  // keep the view on it.
  Engine::Rect GetBounds() const { return bounds_; }
  Engine::Rect GetCameraBounds() const { return cameraBounds_; }
  float GetMinCameraSize() const { return minSize_; }
  float GetMaxCameraSize() const { return maxSize_; }
  bool IsZooming() const { return isZooming_; }
  bool IsMoving() const { return isMoving_; }
  float GetShakeAmplitude() const { return shakeAmplitude_; }
  Engine::Vector3 GetShakeDisplacement() const { return shakeDisplacement_; }
  Engine::Camera* GetCamera() const;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("mainCamera", mainCamera);
    v("background", background);
    v("minCameraSize", minCameraSize);
    v("maxCameraSize", maxCameraSize);
    v("zoomLocked", zoomLocked);
    v("frameRate", frameRate);
    v("freezeImageEffects", freezeImageEffects);
  }

 protected:
  void Awake() override;
  void Update() override;

 private:
  // Every position change: the camera by delta, the parallax layer against it.
  void MoveRelative(Engine::Vector3 delta);
  void RecalculateCameraBounds();
  void SnapIntoBounds();
  bool HandleUserZoom();
  float ClampSize(float size) const;
  Engine::Task FreezeTask();

  bool showFullScreen_ = false;
  // The mesh measured last: a background whose mesh is built or replaced
  // later (a region renders itself when it starts) is measured again.
  Engine::Ref<Engine::Mesh> measured_;
  Engine::Ref<Engine::Transform> parallax_;
  bool hasMap_ = false;
  Engine::Rect bounds_;
  Engine::Rect cameraBounds_;
  bool cameraBoundsValid_ = false;
  Engine::Rect fullMapArea_;
  float originalCameraSize_ = 0.0f;
  float minSize_ = 0.0f, maxSize_ = 0.0f;
  int32_t originalCullingMask_ = -1;

  bool isZooming_ = false;
  bool isMoving_ = false;
  Engine::Easing::Function easeFunction_ = nullptr;
  float moveTime_ = 0.0f, elapsedTime_ = 0.0f;
  Engine::Vector3 startPosition_, stopPosition_;
  bool updatePosition_ = false;
  float startSize_ = 0.0f, stopSize_ = 0.0f;
  bool updateSize_ = false;

  float shakeAmplitude_ = 0.0f, shakeDamping_ = 0.0f, shakeFrequency_ = 0.0f;
  Engine::Vector3 shakeDisplacement_;
};

}  // namespace Varnok
