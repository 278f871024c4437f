// API.Camera: the script library Varnok.Lua.LibCamera, the camera controller
// on the main camera. A function that needs the controller raises an error
// when the main camera has none (SetMainCameraBlurred does nothing then).
// The two colour-grading functions raise "not available: API.Camera.<Function>"
// until the colour-grading effect is built.
#include <fmt/format.h>

#include "engine/render/camera.h"
#include "engine/render/mesh_holder.h"
#include "engine/render/screen.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"
#include "presentation/camera_controller.h"
#include "scripting/lib/lib_common.h"
#include "scripting/lib/lua_module.h"
#include "scripting/lua_behaviour.h"
#include "scripting/lua_bind.h"
#include "scripting/lua_utils.h"

namespace Varnok::Lua {

namespace {
CameraController& Controller() {
  if (CameraController* c = CameraController::Main()) return *c;
  throw ScriptError(Engine::Camera::Main() ? "the main camera has no CameraController" : "there is no main camera");
}
}  // namespace

class LibCamera {
 public:
  static void Lock() { Controller().zoomLocked = true; }
  static void Unlock() { Controller().zoomLocked = false; }

  // A negative size keeps the current one.
  static void CenterAt(Engine::Object* position, float duration, float size) {
    Engine::Vector3 p = RequireTransform(position, "position").GetPosition();
    CenterAt2(p.x, p.y, p.z, duration, size);
  }
  static void CenterAt2(float x, float y, float z, float duration, float size) {
    CameraController& c = Controller();
    Engine::Camera* cam = c.GetCamera();
    if (size < 0.0f && cam) size = cam->orthographicSize;
    c.MoveTo({x, y, z}, size, duration);
  }

  // {x, y, z, size}: the ground point the camera looks at, and its size.
  static LuaTable GetCenterPosition() {
    CameraController& c = Controller();
    Engine::Camera* cam = c.GetCamera();
    if (!cam) throw ScriptError("the camera controller drives no camera");
    Engine::Vector3 s = cam->WorldToScreenPoint(cam->GetTransform().GetPosition());
    LuaTable t = PointTable(c.ProjectScreenPosition({s.x, s.y}));
    t.Set(int64_t{4}, static_cast<double>(cam->orthographicSize));
    return t;
  }

  // Scrolls the map so that the widget's rectangle comes fully into the
  // visible area (the map's on-screen area in full-map mode, else the
  // screen); the move's duration in seconds, 0 when it is already in.
  static float LookAt(Engine::Object* widget, float speed) {
    auto& rt = RequireComponent<Engine::RectTransform>(widget, "widget");
    Engine::Camera* view = CanvasOver(widget).GetEventCamera();  // null: the corners are pixels
    if (!(speed > 0.0f)) throw ScriptError(fmt::format("argument 'speed' must be positive, got {0}", speed));
    CameraController& c = Controller();
    Engine::Camera* cam = c.GetCamera();
    if (!cam) throw ScriptError("the camera controller drives no camera");

    Engine::Vector3 corners[4];
    rt.GetWorldCorners(corners);
    const Engine::Vector2 low = Engine::RectTransformUtility::WorldToScreenPoint(view, corners[0]);
    const Engine::Vector2 high = Engine::RectTransformUtility::WorldToScreenPoint(view, corners[2]);
    Engine::Rect area = c.GetFullMapSafeArea();
    if (area.width == 0.0f || area.height == 0.0f)
      area = {0, 0, static_cast<float>(Engine::Screen::Width()), static_cast<float>(Engine::Screen::Height())};
    auto shift = [](float lo, float hi, float areaLo, float areaHi) {
      if (lo < areaLo) return lo - areaLo;
      if (hi > areaHi) return hi - areaHi;
      return 0.0f;
    };
    const float dx = shift(low.x, high.x, area.XMin(), area.XMax());
    const float dy = shift(low.y, high.y, area.YMin(), area.YMax());
    if (dx == 0.0f && dy == 0.0f) return 0.0f;

    const Engine::Vector3 from = cam->GetTransform().GetPosition();
    const Engine::Vector3 s = cam->WorldToScreenPoint(from);
    Engine::Vector3 target;
    // A line of sight that never meets the ground moves nothing.
    if (!c.TryProjectScreenPosition({s.x + dx, s.y + dy}, target)) return 0.0f;
    const float duration = Engine::Vector3::Distance(from, target) / speed;
    c.MoveTo(target, cam->orthographicSize, duration);
    return duration;
  }

  static void SetBackground(Engine::Object* background) {
    Engine::SceneObject& so = RequireSceneObject(background, "background");
    auto* holder = so.GetComponentInChildren<Engine::MeshHolder>(true);
    if (!holder) MissingComponent(so, "MeshHolder", "background");
    Controller().SetBackground(holder);
  }
  static void EnableShowingFullMap(bool enabled) { Controller().EnableShowingFullScreen(enabled); }

  static void Slide(float x, float y, float z, float duration) { Controller().Slide({x, y, z}, duration); }
  static void Pan(float x, float y, float z) { Controller().Pan({x, y, z}); }
  // (x, y): the screen point to zoom about.
  static void Zoom(float x, float y, float z, float delta) { Controller().Zoom({x, y}, delta); }
  static void Shake(float amplitude, float damping, float frequency) { Controller().Shake(amplitude, damping, frequency); }

  static void SetMainCameraBlurred(bool value) {
    CameraController* c = CameraController::Main();
    if (!c) return;
    if (value) {
      c->Freeze();
    } else {
      c->Unfreeze();
    }
  }

  static LuaTable GetScreenToWorldUnitRatio() {
    Engine::Vector2 r = Controller().GetScreenToWorldRatio();
    LuaTable t = LuaBehaviour::NewLuaTable();
    t.Set(int64_t{1}, static_cast<double>(r.x));
    t.Set(int64_t{2}, static_cast<double>(r.y));
    return t;
  }
};

namespace {
constexpr LuaFunctionDef kFunctions[] = {
    {"Lock", Bind::Adapter<&LibCamera::Lock>},
    {"Unlock", Bind::Adapter<&LibCamera::Unlock>},
    {"CenterAt", Bind::Adapter<&LibCamera::CenterAt>},
    {"CenterAt2", Bind::Adapter<&LibCamera::CenterAt2>},
    {"GetCenterPosition", Bind::Adapter<&LibCamera::GetCenterPosition>},
    {"LookAt", Bind::Adapter<&LibCamera::LookAt>},
    {"SetBackground", Bind::Adapter<&LibCamera::SetBackground>},
    {"EnableShowingFullMap", Bind::Adapter<&LibCamera::EnableShowingFullMap>},
    {"Slide", Bind::Adapter<&LibCamera::Slide>},
    {"Pan", Bind::Adapter<&LibCamera::Pan>},
    {"Zoom", Bind::Adapter<&LibCamera::Zoom>},
    {"Shake", Bind::Adapter<&LibCamera::Shake>},
    {"SetMainCameraBlurred", Bind::Adapter<&LibCamera::SetMainCameraBlurred>},
    {"GetScreenToWorldUnitRatio", Bind::Adapter<&LibCamera::GetScreenToWorldUnitRatio>},
    {"TweenAmplifyColorBlendAmount", nullptr},
    {"ChangeAmplifyColorLUT", nullptr},
};
}  // namespace

const LuaModuleDef& CameraModule() {
  static const LuaModuleDef def{"Camera", kFunctions};
  return def;
}

}  // namespace Varnok::Lua
