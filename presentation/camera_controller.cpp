/*
 * Drives an orthographic camera over a ground map, keeping the view within the map while it pans,
 * zooms, glides and shakes. SetBackground measures the map and derives the size limits;
 * RecalculateCameraBounds turns the map's rectangle into the range allowed for the camera's
 * position, and SnapIntoBounds enforces it. That range depends on the camera size, so it has to be
 * recalculated after a size change and before snapping. Slide and MoveTo only record a movement,
 * which Update then advances frame by frame. Shake is applied last and taken back at the start of
 * the next frame's movement.
 */
#include "presentation/camera_controller.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/noise.h"
#include "engine/core/settings.h"
#include "engine/core/time.h"
#include "engine/core/type_impl.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_holder.h"
#include "engine/render/screen.h"
#include "engine/scene/scene_object.h"
#include "util/platform.h"
#include "util/quality_controller.h"

namespace Varnok {

VARNOK_DEFINE_TYPE_NAMED(CameraController, "Varnok.CameraController")

using Engine::Vector2;
using Engine::Vector3;

// The ground is the plane y = 0; screen positions are projected onto it.
const Engine::Plane CameraController::xzPlane{Vector3{0, 1, 0}, Vector3{0, 0, 0}};
// Static, so all controllers share the screen area and the latest measurement sets it.
Vector3 CameraController::screenCenter;
std::array<Vector3, 4> CameraController::screenCorners;

namespace {
constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Points on the ground plane have y = 0, so a y of 1 tells callers that the projection missed.
const Vector3 kNoGround{0, 1, 0};

// Clamped into [lo, hi]; the middle when the range is inverted (the view is
// larger than the map along this axis).
float ClampOrCentre(float v, float lo, float hi) {
  if (lo > hi) return (lo + hi) * 0.5f;
  return v < lo ? lo : (v > hi ? hi : v);
}

float ScreenWidth() { return static_cast<float>(std::max(Engine::Screen::Width(), 0)); }
float ScreenHeight() { return static_cast<float>(std::max(Engine::Screen::Height(), 0)); }

void ResetScreenArea() {
  const float w = ScreenWidth(), h = ScreenHeight();
  CameraController::screenCenter = {w / 2.0f, h / 2.0f, 0.0f};
  // Order: bottom left, bottom right, top right, top left. IsInScreenArea, ClampPosInScreenArea
  // and SetBackground index the corners by it.
  CameraController::screenCorners = {Vector3{0, 0, 0}, Vector3{w, 0, 0}, Vector3{w, h, 0}, Vector3{0, h, 0}};
}
}  // namespace

// Finds the controller only if it sits on the main camera's own object; null without a main
// camera.
CameraController* CameraController::Main() {
  Engine::Camera* cam = Engine::Camera::Main();
  return cam ? cam->GetSceneObject()->GetComponent<CameraController>() : nullptr;
}

Engine::Camera* CameraController::GetCamera() const { return mainCamera.Get(); }
Engine::MeshHolder* CameraController::GetBackground() const { return background.Get(); }

void CameraController::Awake() {
  if (!mainCamera) mainCamera = GetSceneObject()->GetComponent<Engine::Camera>();
  if (!mainCamera) Engine::Log::Warning("CameraController: no camera to drive", GetSceneObject());
  // SetBackground does this too, but it is not called here when no background is assigned.
  ResetScreenArea();
  Engine::Application::SetTargetFrameRate(frameRate);
  if (background) SetBackground(background.Get());
  if (!QualityController::ImageEffectsAreOn()) QualityController::DisableColorGrading();
  // Unfreeze restores this mask, so later changes to the camera's mask are lost on unfreezing.
  if (Engine::Camera* cam = GetCamera()) originalCullingMask_ = cam->cullingMask;
}

// ---- measuring ----

void CameraController::SetBackground(Engine::MeshHolder* meshFilter) {
  ResetScreenArea();
  Engine::Camera* cam = GetCamera();
  if (!cam) return;
  // The size is captured once, with 0 meaning not yet captured. Each measurement starts from it
  // and from the configured limits, so the narrowing done for one map does not carry over to the
  // next.
  if (originalCameraSize_ == 0.0f) originalCameraSize_ = cam->orthographicSize;
  cam->orthographicSize = originalCameraSize_;
  minSize_ = minCameraSize;
  maxSize_ = maxCameraSize;

  background = meshFilter;
  parallax_ = nullptr;
  Engine::Mesh* mesh = meshFilter ? meshFilter->GetMesh() : nullptr;
  // Update compares this with the background's current mesh and measures again when they differ,
  // which picks up a mesh that arrives later.
  measured_ = mesh;
  if (!meshFilter || !mesh || mesh->Vertices().empty()) {
    // A background built at run time may not have its mesh yet.
    if (!meshFilter) Engine::Log::Warning("CameraController: no background to measure", GetSceneObject());
    // No map: nothing to keep the view on until one is measured.
    hasMap_ = false;
    bounds_ = cameraBounds_ = fullMapArea_ = {};
    cameraBoundsValid_ = false;
    return;
  }
  hasMap_ = true;
  Engine::Transform& bg = meshFilter->GetTransform();
  parallax_ = bg.Find(kParallaxLayerName);

  // The map's ground rectangle, and its half extents seen from the camera.
  const Engine::Transform& own = GetTransform();
  float xmin = kInfinity, xmax = -kInfinity, zmin = kInfinity, zmax = -kInfinity;
  float lxmin = kInfinity, lxmax = -kInfinity, lymin = kInfinity, lymax = -kInfinity;
  for (const Vector3& v : mesh->Vertices()) {
    const Vector3 w = bg.TransformPoint(v);
    xmin = std::min(xmin, w.x);
    xmax = std::max(xmax, w.x);
    zmin = std::min(zmin, w.z);
    zmax = std::max(zmax, w.z);
    // The extents are also taken along the controller's own axes, because a tilted camera sees the
    // map's depth foreshortened.
    const Vector3 l = own.InverseTransformPoint(w);
    lxmin = std::min(lxmin, l.x);
    lxmax = std::max(lxmax, l.x);
    lymin = std::min(lymin, l.y);
    lymax = std::max(lymax, l.y);
  }
  bounds_ = Engine::Rect::MinMax(xmin, zmin, xmax, zmax);
  const float m = (lxmax - lxmin) * 0.5f, o = (lymax - lymin) * 0.5f;

  // An orthographic size is half the view's height, and half its width is size times aspect. With
  // m = 20, o = 8 and an aspect of 2, the width allows 10 and the height 8. Normal mode takes 8,
  // so the view fits inside the map; full-screen mode takes 10, so the map fits inside the view.
  const float byWidth = m / cam->GetAspect(), byHeight = o;
  float newMax;
  if (showFullScreen_) {
    newMax = std::max(byWidth, byHeight);
  } else {
    newMax = std::min(byWidth, byHeight);
    if (maxSize_ > 0.0f) newMax = std::min(newMax, maxSize_);
  }
  maxSize_ = newMax;
  // Keeps the range from being inverted, where ClampSize would return the middle instead of a
  // limit.
  if (maxSize_ < minSize_) minSize_ = maxSize_;

  fullMapArea_ = {};
  if (!showFullScreen_) {
    cam->orthographicSize = ClampSize(cam->orthographicSize);
  } else {
    // Size first, then position: the corner projection below depends on both.
    cam->orthographicSize = maxSize_;
    // The whole map is in view only with the camera over its middle.
    Vector3 centre;
    if (TryProjectScreenPosition({screenCenter.x, screenCenter.y}, centre))
      MoveRelative({bounds_.Center().x - centre.x, 0.0f, bounds_.Center().y - centre.z});
    // Same order as screenCorners, which from here on outline the map on the screen instead of the
    // screen itself. RecalculateCameraBounds then works with the map's corners.
    const Vector3 ground[4] = {{xmin, 0, zmin}, {xmax, 0, zmin}, {xmax, 0, zmax}, {xmin, 0, zmax}};
    for (int i = 0; i < 4; ++i) {
      Vector3 s = cam->WorldToScreenPoint(ground[i]);
      screenCorners[static_cast<size_t>(i)] = {s.x, s.y, 0.0f};
    }
    const Vector3 &bl = screenCorners[0], &tr = screenCorners[2], &tl = screenCorners[3];
    // A non-zero area makes SnapPositionIntoBounds use the map's aspect instead of the camera's.
    fullMapArea_ = {tl.x, bl.y, tr.x - tl.x, tl.y - bl.y};
  }
  RecalculateCameraBounds();
  SnapIntoBounds();
}

// ---- projection ----

bool CameraController::TryProjectScreenPosition(Vector2 screen, Vector3& ground) const {
  Engine::Camera* cam = GetCamera();
  if (!cam) return false;
  const Engine::Ray ray = cam->ScreenPointToRay(screen);
  float enter = 0.0f;
  if (!xzPlane.Raycast(ray, enter)) return false;
  ground = ray.GetPoint(enter);
  return std::isfinite(ground.x) && std::isfinite(ground.z);
}

Vector3 CameraController::ProjectScreenPosition(Vector2 screen) const {
  Vector3 ground;
  return TryProjectScreenPosition(screen, ground) ? ground : kNoGround;
}

Vector3 CameraController::ProjectViewportPosition(Vector2 viewport) const {
  Engine::Camera* cam = GetCamera();
  return cam ? ProjectScreenPosition(cam->ViewportToScreenPoint(viewport)) : kNoGround;
}

bool CameraController::IsInScreenArea(Vector2 p) const {
  return p.x > screenCorners[0].x && p.x < screenCorners[1].x && p.y > screenCorners[0].y && p.y < screenCorners[2].y;
}

Vector3 CameraController::ClampPosInScreenArea(Vector2 p) const {
  return {ClampOrCentre(p.x, screenCorners[0].x, screenCorners[1].x),
          ClampOrCentre(p.y, screenCorners[0].y, screenCorners[2].y), 0.0f};
}

// The map's width less the camera's range is the width of ground in view. A map 50 wide with a
// range of 40 shows 10 units, which on a screen of 1000 pixels is 0.01 units per pixel. The lower
// limit of 1 avoids dividing by zero.
Vector2 CameraController::GetScreenToWorldRatio() const {
  const float w = std::max(ScreenWidth(), 1.0f), h = std::max(ScreenHeight(), 1.0f);
  return {(bounds_.width - cameraBounds_.width) / w, (bounds_.height - cameraBounds_.height) / h};
}

// ---- moves ----

void CameraController::MoveRelative(Vector3 delta) {
  Engine::Camera* cam = GetCamera();
  if (!cam || delta == Vector3{}) return;
  cam->GetTransform().Translate(delta);
  if (Engine::Transform* p = parallax_.Get()) p->Translate(delta * kParallaxRatio);
}

void CameraController::RecalculateCameraBounds() {
  Engine::Camera* cam = GetCamera();
  if (!cam || !hasMap_) return;
  float mx = kInfinity, mz = kInfinity, Mx = -kInfinity, Mz = -kInfinity;
  for (const Vector3& corner : screenCorners) {
    Vector3 g;
    // A corner whose line of sight misses the ground (a level camera): the
    // range cannot be known, and snapping waits for one that can.
    if (!TryProjectScreenPosition({corner.x, corner.y}, g)) {
      cameraBoundsValid_ = false;
      return;
    }
    mx = std::min(mx, g.x);
    mz = std::min(mz, g.z);
    Mx = std::max(Mx, g.x);
    Mz = std::max(Mz, g.z);
  }
  const Vector3 p = cam->GetTransform().GetPosition();
  // The range is the present position plus the distance from each edge of the view to the same
  // edge of the map. A camera at x = 5 that sees 0 to 10 on a map from -20 to 30 may stand between
  // -15 and 25.
  cameraBounds_ = Engine::Rect::MinMax(p.x + bounds_.XMin() - mx, p.z + bounds_.YMin() - mz, p.x + bounds_.XMax() - Mx,
                                       p.z + bounds_.YMax() - Mz);
  cameraBoundsValid_ = true;
}

void CameraController::SnapIntoBounds() {
  Engine::Camera* cam = GetCamera();
  if (!cam || !cameraBoundsValid_) return;
  const Vector3 p = cam->GetTransform().GetPosition();
  const float x = ClampOrCentre(p.x, cameraBounds_.XMin(), cameraBounds_.XMax());
  const float z = ClampOrCentre(p.z, cameraBounds_.YMin(), cameraBounds_.YMax());
  // Inside the range the difference is zero and MoveRelative returns at once.
  MoveRelative({x - p.x, 0.0f, z - p.z});
}

float CameraController::ClampSize(float size) const {
  // A maximum of 0 or less means no upper limit.
  return ClampOrCentre(size, minSize_, maxSize_ > 0.0f ? maxSize_ : kInfinity);
}

// `position` is the ground point the view should be centred on, not the camera's position. The
// result is the nearest point at which a view of `size` stays on the map, or the map's middle
// along an axis where it cannot fit.
Vector3 CameraController::SnapPositionIntoBounds(Vector3 position, float size) const {
  Engine::Camera* cam = GetCamera();
  if (!cam) return position;
  float a = cam->GetAspect();
  if (fullMapArea_.width != 0.0f && fullMapArea_.height != 0.0f) a = fullMapArea_.width / fullMapArea_.height;
  const float s = std::fabs(std::sin(cam->GetPitch() * Engine::FloatMath::Deg2Rad));
  const float halfX = a * size;
  position.x = ClampOrCentre(position.x, bounds_.XMin() + halfX, bounds_.XMax() - halfX);
  // A level camera sees the ground edge-on: its depth on the map has no end,
  // so the map's middle is the only place that fits.
  if (s > 1e-6f) {
    // Tilt stretches the view's depth on the ground. Size 5 at a pitch of 30 degrees reaches 5 /
    // 0.5 = 10 units each way, so on a map from -25 to 25 the centre stays within -15 to 15.
    const float halfZ = size / s;
    position.z = ClampOrCentre(position.z, bounds_.YMin() + halfZ, bounds_.YMax() - halfZ);
  } else {
    position.z = bounds_.Center().y;
  }
  return position;
}

void CameraController::Pan(Vector3 delta) {
  // Ignored in a frame where Update handled a zoom, so a pinch does not also drag the view.
  // Otherwise a pan cancels any running movement.
  if (isZooming_) return;
  isMoving_ = false;
  MoveRelative(delta);
  SnapIntoBounds();
}

// A positive delta makes the size smaller and so zooms in. The ground point under `center` stays
// there: if x = 12 lies under it before and x = 11 after, the camera moves by 1. Snapping at the
// map's edge can still shift it.
void CameraController::Zoom(Vector2 center, float delta) {
  Engine::Camera* cam = GetCamera();
  if (!cam) return;
  isMoving_ = false;
  Vector3 before, after;
  const bool hadGround = TryProjectScreenPosition(center, before);
  cam->orthographicSize = ClampSize(cam->orthographicSize - delta);
  if (hadGround && TryProjectScreenPosition(center, after)) MoveRelative(before - after);
  RecalculateCameraBounds();
  SnapIntoBounds();
}

// Only the position glides, not the size. At a velocity of 6.931472 for 2 seconds the camera
// covers 2 units. The target is not clamped here; Update snaps each step, so the glide stops at
// the map's edge.
void CameraController::Slide(Vector3 velocity, float duration) {
  Engine::Camera* cam = GetCamera();
  if (!cam) return;
  easeFunction_ = &Engine::Easing::ExpoEaseOut;
  startPosition_ = cam->GetTransform().GetPosition();
  // 10 ln 2: the ease-out's initial speed is then `velocity`.
  stopPosition_ = startPosition_ + velocity * (duration / 6.931472f);
  updateSize_ = false;
  updatePosition_ = (stopPosition_ - startPosition_).SqrMagnitude() >= 1e-10f;
  if (!updatePosition_) return;
  moveTime_ = duration;
  elapsedTime_ = 0.0f;
  isMoving_ = true;
}

// Centres the view on a ground point while easing to `size`. `position` should have y = 0, since
// any other height would be added to the camera's own.
void CameraController::MoveTo(Vector3 position, float size, float duration) {
  Engine::Camera* cam = GetCamera();
  if (!cam) return;
  easeFunction_ = &Engine::Easing::ExpoEaseInOut;
  startSize_ = cam->orthographicSize;
  stopSize_ = ClampSize(size);
  updateSize_ = startSize_ != stopSize_;
  startPosition_ = cam->GetTransform().GetPosition();
  // Clamped for the final size, not the present one, as the view's extent at arrival decides what
  // fits.
  const Vector3 target = SnapPositionIntoBounds(position, stopSize_);
  Vector3 centre;
  updatePosition_ = false;
  if (TryProjectScreenPosition({screenCenter.x, screenCenter.y}, centre)) {
    // Keeps the offset between the camera and the point it looks at. A camera at z = -10 looking
    // at z = 0 stops at z = 10 for a target of 20. Without ground under the screen centre, only
    // the size changes.
    stopPosition_ = target + startPosition_ - centre;
    updatePosition_ = (stopPosition_ - startPosition_).SqrMagnitude() >= 1e-10f;
  }
  if (!updatePosition_ && !updateSize_) return;
  moveTime_ = duration;
  elapsedTime_ = 0.0f;
  isMoving_ = true;
}

void CameraController::Shake(float amplitude, float damping, float frequency) {
  // Written as a negated comparison so that NaN is replaced as well.
  if (!(damping <= kMaxShakeDamping)) {
    Engine::Log::Warning(
        fmt::format("CameraController: a shake damping of {} would never fade; using {}", damping, kMaxShakeDamping),
        GetSceneObject());
    damping = kMaxShakeDamping;
  }
  shakeAmplitude_ = std::isfinite(amplitude) ? amplitude : 0.0f;
  shakeDamping_ = std::max(damping, 0.0f);
  shakeFrequency_ = std::isfinite(frequency) ? frequency : 0.0f;
}

// ---- freeze ----

Engine::Task CameraController::FreezeTask() {
  if (Engine::Behaviour* effect = freezeImageEffects.Get()) effect->SetEnabled(true);
  // The effect gets one frame with the scene still drawn before an empty mask hides every layer.
  co_await Engine::WaitFrames{1};
  if (Engine::Camera* cam = GetCamera()) cam->cullingMask = 0;
}

void CameraController::Freeze() {
  if (!freezeImageEffects) return;
  StartTask(FreezeTask());
}

void CameraController::Unfreeze() {
  if (!freezeImageEffects) return;
  // Must come before the mask is restored: a FreezeTask still waiting for its frame would
  // otherwise blank the camera afterwards. This stops every task of this component.
  StopAllTasks();
  freezeImageEffects->SetEnabled(false);
  if (Engine::Camera* cam = GetCamera()) cam->cullingMask = originalCullingMask_;
}

// ---- every frame ----

bool CameraController::HandleUserZoom() {
  Engine::Camera* cam = GetCamera();
  if (!cam) return false;
  if (Platform::IsMobile()) {
    if (Engine::Input::GetTouchCount() != 2) return false;
    const Engine::Touch& a = Engine::Input::GetTouch(0);
    const Engine::Touch& b = Engine::Input::GetTouch(1);
    const float d = Vector2::Distance(a.position, b.position);
    // Subtracting each finger's movement gives their distance in the previous frame.
    const float d0 = Vector2::Distance(a.position - a.deltaPosition, b.position - b.deltaPosition);
    // Fingers on the same point would divide by zero below.
    if (!(d > 0.0f)) return false;
    // The pinch zooms about the point between the fingers.
    Zoom((a.position + b.position) * 0.5f, (1.0f - d0 / d) * cam->orthographicSize);
    return true;
  }
  const float s = Engine::Input::GetMouseScrollDelta().y;
  if (s == 0.0f) return false;
  Zoom(Engine::Input::GetMousePosition(), s * kScrollMultiplier);
  return true;
}

void CameraController::Update() {
  Engine::Camera* cam = GetCamera();
  if (!cam) return;
  // Also covers a background whose mesh was swapped at run time.
  if (Engine::MeshHolder* bg = background.Get(); bg && bg->GetMesh() != measured_.Get()) SetBackground(bg);
  // Takes back the previous frame's shake before zoom and movement read the position, so the
  // offsets do not add up.
  MoveRelative(-shakeDisplacement_);
  isZooming_ = !zoomLocked && HandleUserZoom();

  if (isMoving_) {
    // Unscaled time lets movements continue while the game's time is stopped.
    elapsedTime_ += Engine::Time::UnscaledDeltaTime();
    const bool done = elapsedTime_ >= moveTime_;
    if (done) elapsedTime_ = moveTime_;
    const float t = Engine::FloatMath::Clamp01(easeFunction_(elapsedTime_, 0.0f, 1.0f, moveTime_));
    // The step leads to an absolute point on the path, so earlier snapping does not build up as
    // drift, and going through MoveRelative keeps the parallax layer in step.
    if (updatePosition_) MoveRelative(Vector3::LerpUnclamped(startPosition_, stopPosition_, t) - cam->GetTransform().GetPosition());
    if (updateSize_) {
      cam->orthographicSize = startSize_ + (stopSize_ - startSize_) * t;
      // The new size changes the allowed range, which the snap below relies on.
      RecalculateCameraBounds();
    }
    SnapIntoBounds();
    if (done) isMoving_ = false;
  }

  if (shakeAmplitude_ > Engine::FloatMath::Epsilon) {
    const float t = static_cast<float>(Engine::Time::RealtimeSinceStartup()) * shakeFrequency_;
    // Subtracting 0.5 centres the noise on zero: a value of 0.75 with an amplitude of 2 gives 0.5.
    // The two axes sample different lines of the noise, so x and z move independently.
    shakeDisplacement_ = {(Engine::PerlinNoise(t, 0.0f) - 0.5f) * shakeAmplitude_, 0.0f,
                          (Engine::PerlinNoise(0.0f, t) - 0.5f) * shakeAmplitude_};
    // Applied once per frame: a damping of 0.5 takes an amplitude of 1 to 0.5, then 0.25, until it
    // falls to Epsilon and the shake ends.
    shakeAmplitude_ *= shakeDamping_;
    // Comes after snapping, so a shake may briefly carry the view past the map's edge.
    MoveRelative(shakeDisplacement_);
  } else {
    // Leaves nothing to take back in the next frame.
    shakeDisplacement_ = {};
  }
}

}  // namespace Varnok
