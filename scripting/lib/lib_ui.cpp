// API.UI: the script library Varnok.Lua.LibUI over the interface toolkit.
// A widget is any object a script passes; each function finds the component
// it needs on the widget or "in the widget" (on it or its first descendant
// that has one) and raises a Lua error naming the widget when there is none.
// The game components of the library (stopwatch, follower, web image, safe
// zones, the info overlay, the word filter, the tower builder), localised
// texts, text meshes and materials are not built yet: those functions raise
// "not available: API.UI.<Function>".
#include <algorithm>
#include <cmath>

#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "scripting/lib/lib_common.h"
#include "scripting/lib/lua_module.h"
#include "scripting/lua_behaviour.h"
#include "scripting/lua_bind.h"
#include "scripting/lua_utils.h"
#include "scripting/pointer_event_record.h"

namespace Varnok::Lua {

namespace {
// Turns script calls on widgets into calls on the interface components behind them. Most functions
// are one lookup followed by one setter or getter, and the lookup raises the error when the
// component is missing. The larger ones work with geometry: Overflow and SetPosition go through
// screen pixels so that widgets on different canvases and world objects can be compared, and the
// scroll functions work with normalised positions. No state is kept here between calls.
Engine::Color Rgba(float r, float g, float b, float a) { return {r, g, b, a}; }

// The scroll view on the widget or among its ancestors.
Engine::ScrollRect& ScrollViewOver(Engine::Object* widget) {
  // The widget is resolved first so that the error for a missing scroll view can name it. The last
  // line dereferences s, so this relies on MissingComponent raising an error instead of returning.
  Engine::SceneObject& so = RequireSceneObject(widget, "widget");
  auto* s = so.GetComponentInParent<Engine::ScrollRect>(true);
  if (!s) MissingComponent(so, "ScrollRect", "widget");
  return *s;
}
}  // namespace

class LibUI {
 public:
  // Whether obj is among the objects the pointer event hovers (the event
  // the pointer handlers pass to scripts).
  static bool PointerEventIsHovering(Engine::Object* obj, Engine::Object* eventData) {
    // The cast gives null both for nil and for an object of another type, so one check covers
    // both.
    auto* record = dynamic_cast<PointerEventRecord*>(eventData);
    if (!record) throw ScriptError("argument 'eventData' must be a pointer event");
    return record->data.IsHovering(Utils::GetSceneObject(obj));
  }

  static void ButtonSetInteractable(Engine::Object* widget, bool v) {
    RequireComponent<Engine::Button>(widget, "widget").SetInteractable(v);
  }
  // The Text may sit on a descendant, so a script can pass a button and change its label.
  // ButtonSetInteractable, by contrast, wants the Button on the widget itself.
  static void SetText(Engine::Object* widget, LuaString text) {
    RequireComponentIn<Engine::Text>(widget, "widget").AssignText(RequireString(text, "text"));
  }
  static void SetTextColor(Engine::Object* widget, float r, float g, float b, float a) {
    RequireComponentIn<Engine::Text>(widget, "widget").SetColor(Rgba(r, g, b, a));
  }
  static std::string GetInputFieldText(Engine::Object* widget) {
    return RequireComponent<Engine::InputField>(widget, "widget").GetText();
  }
  static void SetInputFieldText(Engine::Object* widget, LuaString text) {
    RequireComponent<Engine::InputField>(widget, "widget").SetText(std::string(RequireString(text, "text")));
  }
  static bool GetToggleValue(Engine::Object* widget) { return RequireComponent<Engine::Toggle>(widget, "widget").GetIsOn(); }
  static void SetToggleValue(Engine::Object* widget, bool isOn) {
    RequireComponent<Engine::Toggle>(widget, "widget").SetIsOn(isOn);
  }
  static double GetSliderValue(Engine::Object* widget) { return RequireComponent<Engine::Slider>(widget, "widget").GetValue(); }
  // The Lua number is narrowed to float, so 0.1 is passed on as about 0.100000001. Scripts should
  // compare a value they read back with a tolerance, not for equality.
  static void SetSliderValue(Engine::Object* widget, float value) {
    RequireComponent<Engine::Slider>(widget, "widget").SetValue(value);
  }
  static void SetImageColor(Engine::Object* widget, float r, float g, float b, float a) {
    RequireComponentIn<Engine::Image>(widget, "widget").SetColor(Rgba(r, g, b, a));
  }
  static void SetImageSprite(Engine::Object* widget, LuaString sprite) {
    RequireComponentIn<Engine::Image>(widget, "widget").SetSprite(std::string(RequireString(sprite, "sprite")));
  }
  // The value is handed on as it is; no range is enforced here.
  static void SetFillAmount(Engine::Object* widget, float value) {
    RequireComponentIn<Engine::Image>(widget, "widget").SetFillAmount(value);
  }
  static void SetSpriteRendererSprite(Engine::Object* obj, LuaString sprite) {
    RequireComponentIn<Engine::SpriteRenderer>(obj).SetSprite(std::string(RequireString(sprite, "sprite")));
  }
  static void SetPivot(Engine::Object* widget, float x, float y) {
    RequireComponent<Engine::RectTransform>(widget, "widget").SetPivot({x, y});
  }
  static void SetSize(Engine::Object* widget, float w, float h) {
    RequireComponent<Engine::RectTransform>(widget, "widget").SetSizeDelta({w, h});
  }
  static void SetCanvasGroupAlpha(Engine::Object* widget, float alpha) {
    RequireComponent<Engine::CanvasGroup>(widget, "widget").SetAlpha(alpha);
  }
  static void SetCanvasGroupBlocksRaycasts(Engine::Object* widget, bool blocks) {
    RequireComponent<Engine::CanvasGroup>(widget, "widget").SetBlocksRaycasts(blocks);
  }

  // Whether a world corner of the widget's rectangle lies off the screen.
  static bool Overflow(Engine::Object* widget) {
    auto& rt = RequireComponent<Engine::RectTransform>(widget, "widget");
    // The camera of the widget's canvas is needed to turn its world corners into pixels.
    Engine::Camera* cam = CanvasOver(widget).GetEventCamera();
    Engine::Vector3 corners[4];
    rt.GetWorldCorners(corners);
    const float w = static_cast<float>(Engine::Screen::Width()), h = static_cast<float>(Engine::Screen::Height());
    for (const Engine::Vector3& c : corners) {
      Engine::Vector2 s = Engine::RectTransformUtility::WorldToScreenPoint(cam, c);
      // One corner outside is enough. The edges themselves count as on the screen: at a width of
      // 1920 a corner at x = 1920 passes, and one at 1920.5 overflows.
      if (s.x < 0 || s.y < 0 || s.x > w || s.y > h) return true;
    }
    return false;
  }

  // Places the widget over another widget or over a world object.
  static void SetPosition(Engine::Object* widget, Engine::Object* position) {
    // Works in two steps: first the target is reduced to a point in screen pixels, then that point
    // is converted into the space of the widget's own canvas. Going through pixels is what lets
    // the two sides use different cameras.
    auto& rt = RequireComponent<Engine::RectTransform>(widget, "widget");
    Engine::Canvas& a = CanvasOver(widget);
    Engine::SceneObject& target = RequireSceneObject(position, "position");
    Engine::Vector2 screen;
    // A target counts as a widget when it has both a canvas over it and a RectTransform. Anything
    // else is treated as a world object, even if it sits under a canvas.
    if (Engine::Canvas* b = Engine::Canvas::Of(&target); b && target.GetComponent<Engine::RectTransform>()) {
      // Opposite corners are averaged so that the point is the middle of the rectangle, whatever
      // its pivot. Corners at pixels (100, 300) and (300, 200) give (200, 250).
      Engine::Vector3 corners[4];
      target.GetComponent<Engine::RectTransform>()->GetWorldCorners(corners);
      // This is the camera of the target's canvas, not the widget's, because the corners belong to
      // the target.
      Engine::Camera* cam = b->GetEventCamera();
      // Mean of the top-left and bottom-right corners.
      screen = (Engine::RectTransformUtility::WorldToScreenPoint(cam, corners[1]) +
                Engine::RectTransformUtility::WorldToScreenPoint(cam, corners[3])) *
               0.5f;
    } else {
      Engine::Camera* main = Engine::Camera::Main();
      if (!main) throw ScriptError("there is no main camera to place the widget over a world object");
      Engine::Vector3 s = main->WorldToScreenPoint(target.GetTransform().GetPosition());
      // The depth is dropped; the widget's depth comes from its own canvas further down.
      screen = {s.x, s.y};
    }
    // From here on the widget's canvas decides. Without a camera the pixels are scaled into canvas
    // units; with one the widget is placed in the world.
    Engine::Camera* cam = a.GetEventCamera();
    if (!cam) {
      Engine::Vector2 ref{static_cast<float>(Engine::Screen::Width()), static_cast<float>(Engine::Screen::Height())};
      // Without a scaler ref stays the screen size, so the factors below come to 1 and the pixels
      // are used as they are.
      if (auto* scaler = a.GetRootCanvas()->GetComponent<Engine::CanvasScaler>()) ref = scaler->referenceResolution;
      // The lower bound of 1 keeps the division below valid if the screen reports a size of zero.
      const float w = std::max(1.0f, static_cast<float>(Engine::Screen::Width()));
      const float h = std::max(1.0f, static_cast<float>(Engine::Screen::Height()));
      // On a 1920 by 1080 screen with a reference resolution of 1280 by 720, the pixel (960, 540)
      // becomes (640, 360).
      rt.SetAnchoredPosition({screen.x * ref.x / w, screen.y * ref.y / h});
      return;
    }
    // Takes the point on the ray through the pixel at the root canvas's plane distance, so the
    // widget lands on the canvas and still appears over the target.
    Engine::Ray ray = cam->ScreenPointToRay(screen);
    rt.GetTransform().SetPosition(ray.GetPoint(a.GetRootCanvas()->planeDistance));
  }

  // The value is not clamped here, unlike in ScrollRectScrollVerticalTo. The widget may be the
  // scroll view or something inside it.
  static void ScrollRectSetVerticalNormalizedPosition(Engine::Object* widget, float v) {
    ScrollViewOver(widget).SetVerticalNormalizedPosition(v);
  }
  static void ScrollRectSetHorizontalNormalizedPosition(Engine::Object* widget, float v) {
    ScrollViewOver(widget).SetHorizontalNormalizedPosition(v);
  }
  static LuaTable ScrollRectRebuildAndGetSizes(Engine::Object* widget) {
    auto& rt = RequireComponent<Engine::RectTransform>(widget, "widget");
    // The layout is rebuilt before the sizes are read; otherwise children added just before this
    // call would not be counted. It is the passed widget that is rebuilt, while the scroll view
    // may be one of its ancestors.
    Engine::LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
    Engine::ScrollRect& s = ScrollViewOver(widget);
    Engine::Vector2 view = s.ViewportSize(), content = s.ContentSize();
    // The four key names are what scripts read, so renaming one breaks them.
    LuaTable t = LuaBehaviour::NewLuaTable();
    t.Set("viewport_width", static_cast<double>(view.x));
    t.Set("viewport_height", static_cast<double>(view.y));
    t.Set("content_width", static_cast<double>(content.x));
    t.Set("content_height", static_cast<double>(content.y));
    return t;
  }
  // Here the ScrollRect has to be on the widget itself; ancestors are not searched.
  static void ScrollRectScrollVerticalTo(Engine::Object* widget, Engine::Object* target) {
    auto& rt = RequireComponent<Engine::RectTransform>(widget, "widget");
    // Rebuilding first matters because both the content height and the target's anchored position
    // come out of the layout.
    Engine::LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
    auto& s = RequireComponent<Engine::ScrollRect>(widget, "widget");
    auto& t = RequireComponent<Engine::RectTransform>(target, "target");
    // H is the content height and V the viewport height, so H - V is the distance that can be
    // scrolled.
    const float H = s.ContentSize().y, V = s.ViewportSize().y;
    const Engine::Rect r = t.GetRect();
    // The bracket is the target's top edge in anchored coordinates. With H = 1000, V = 400, an
    // anchored y of -300, a height of 100 and YMin -100, the edge is at -300, and -300 / 600 + 1
    // gives 0.5. If content and viewport are equally high there is nothing to scroll, and 1 avoids
    // the division by zero.
    float position = H - V != 0 ? (t.anchoredPosition.y + r.height + r.YMin()) / (H - V) + 1 : 1;
    // Targets near the end go past the range: with the same sizes an edge at -900 gives -0.5,
    // which becomes 0. Content shorter than the viewport makes the divisor negative and can give
    // more than 1, which becomes 1.
    s.SetVerticalNormalizedPosition(std::clamp(position, 0.0f, 1.0f));
  }
};

namespace {
// The strings are the names scripts call, so they must stay the same even if a C++ method is
// renamed.
constexpr LuaFunctionDef kFunctions[] = {
    {"ButtonSetInteractable", Bind::Adapter<&LibUI::ButtonSetInteractable>},
    {"SetText", Bind::Adapter<&LibUI::SetText>},
    {"SetTextMesh", nullptr},
    {"GetInputFieldText", Bind::Adapter<&LibUI::GetInputFieldText>},
    {"SetInputFieldText", Bind::Adapter<&LibUI::SetInputFieldText>},
    {"SetLocalizedText", nullptr},
    {"SetTextColor", Bind::Adapter<&LibUI::SetTextColor>},
    {"SetImageColor", Bind::Adapter<&LibUI::SetImageColor>},
    {"SetImageSprite", Bind::Adapter<&LibUI::SetImageSprite>},
    {"SetImageMaterial", nullptr},
    {"SetSpriteRendererSprite", Bind::Adapter<&LibUI::SetSpriteRendererSprite>},
    {"SetWebImageUrl", nullptr},
    {"SetFillAmount", Bind::Adapter<&LibUI::SetFillAmount>},
    {"SetPivot", Bind::Adapter<&LibUI::SetPivot>},
    {"SetSize", Bind::Adapter<&LibUI::SetSize>},
    {"SetPosition", Bind::Adapter<&LibUI::SetPosition>},
    {"GetToggleValue", Bind::Adapter<&LibUI::GetToggleValue>},
    {"SetToggleValue", Bind::Adapter<&LibUI::SetToggleValue>},
    {"Overflow", Bind::Adapter<&LibUI::Overflow>},
    {"SetCanvasGroupAlpha", Bind::Adapter<&LibUI::SetCanvasGroupAlpha>},
    {"SetCanvasGroupBlocksRaycasts", Bind::Adapter<&LibUI::SetCanvasGroupBlocksRaycasts>},
    {"FollowObject", nullptr},
    {"StopFollowObject", nullptr},
    {"StopwatchElapsed", nullptr},
    {"StopwatchResume", nullptr},
    {"StopwatchPause", nullptr},
    {"InfoOverlayPushText", nullptr},
    {"InfoOverlayPushLoot", nullptr},
    {"ScrollRectSetVerticalNormalizedPosition", Bind::Adapter<&LibUI::ScrollRectSetVerticalNormalizedPosition>},
    {"ScrollRectSetHorizontalNormalizedPosition", Bind::Adapter<&LibUI::ScrollRectSetHorizontalNormalizedPosition>},
    {"ScrollRectRebuildAndGetSizes", Bind::Adapter<&LibUI::ScrollRectRebuildAndGetSizes>},
    {"ScrollRectScrollVerticalTo", Bind::Adapter<&LibUI::ScrollRectScrollVerticalTo>},
    {"SetSliderValue", Bind::Adapter<&LibUI::SetSliderValue>},
    {"GetSliderValue", Bind::Adapter<&LibUI::GetSliderValue>},
    {"PointerEventIsHovering", Bind::Adapter<&LibUI::PointerEventIsHovering>},
    {"CensorBadWords", nullptr},
    {"CheckBadWords", nullptr},
    {"BuildARandomTower", nullptr},
    {"ChangeToFullMapSaveZone", nullptr},
    {"SetDefaultCanvasSafeZone", nullptr},
};
}  // namespace

const LuaModuleDef& UIModule() {
  static const LuaModuleDef def{"UI", kFunctions};
  return def;
}

}  // namespace Varnok::Lua
