/*
 * Builds a small UI scene and drives it with simulated input. The constructor sets up a camera
 * with a black background, a canvas with a raycaster, and an event system; elements then go under
 * the canvas unless a parent is given. The input helpers queue their events first and run a frame
 * afterwards, so a test can check the result as soon as the call returns.
 */
#include "tests/ui/ui_world.h"

#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/graphic_raycaster.h"

namespace Varnok::Testing {

using namespace Engine;

UIWorld::UIWorld() : RenderWorld(640, 360) {
  SceneObject* cam = SceneObject::Create("MainCamera");
  cam->SetTag(Camera::kMainCameraTag);
  cam->AddComponent<Camera>()->backgroundColor = {0, 0, 0, 1};
  SceneObject* c = SceneObject::Create("Canvas");
  root = c->AddComponent<RectTransform>();
  canvas = c->AddComponent<Canvas>();
  c->AddComponent<GraphicRaycaster>();
  events = SceneObject::Create("EventSystem")->AddComponent<EventSystem>();
}

RectTransform* UIWorld::Element(const std::string& name, Vector2 anchorMin, Vector2 anchorMax, Vector2 position,
                                Vector2 size, RectTransform* parent) {
  SceneObject* o = SceneObject::Create(name, &(parent ? parent : root)->GetTransform());
  auto* r = o->AddComponent<RectTransform>();
  r->anchorMin = anchorMin;
  r->anchorMax = anchorMax;
  r->anchoredPosition = position;
  r->sizeDelta = size;
  // The fields above are written directly, so the layout is applied after the last of them.
  r->ApplyTree();
  return r;
}

RectTransform* UIWorld::Box(const std::string& name, float x, float y, float w, float h, RectTransform* parent) {
  RectTransform* r = Element(name, {0, 0}, {0, 0}, {x, y}, {w, h}, parent);
  // A pivot at the corner makes (x, y) the bottom-left of the box: 50 x 50 at (400, 100) covers x
  // 400 to 450.
  r->SetPivot({0, 0});
  return r;
}

namespace {
void Queue(InputEventType type, Vector2 at) {
  InputEvent e{type};
  e.x = at.x;
  e.y = at.y;
  Input::Queue(e);
}
}  // namespace

void UIWorld::MouseDown(Vector2 at) {
  // The move goes first, so the pointer is already at the point when the press is handled.
  Queue(InputEventType::MouseMove, at);
  Queue(InputEventType::MouseDown, at);
  Frame();
}

void UIWorld::MouseMove(Vector2 at) {
  Queue(InputEventType::MouseMove, at);
  Frame();
}

void UIWorld::MouseUp(Vector2 at) {
  Queue(InputEventType::MouseMove, at);
  Queue(InputEventType::MouseUp, at);
  Frame();
}

void UIWorld::Click(Vector2 at) {
  // Press and release fall in two separate frames.
  MouseDown(at);
  MouseUp(at);
}

void UIWorld::Type(const std::string& text) {
  InputEvent e{InputEventType::TextInput};
  e.text = text;
  Input::Queue(e);
  Frame();
}

void UIWorld::Key(int32_t key) {
  InputEvent down{InputEventType::KeyDown};
  down.key = key;
  Input::Queue(down);
  // Unlike a click, the key goes down and up within the same frame.
  InputEvent up{InputEventType::KeyUp};
  up.key = key;
  Input::Queue(up);
  Frame();
}

}  // namespace Varnok::Testing
