#pragma once
// UIWorld: a 640 x 360 headless window with an overlay canvas (no scaling:
// canvas units are pixels, origin at the bottom-left), an event system and
// helpers to build elements and to press the mouse at a point.
#include <string>

#include "engine/core/math.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "tests/support/render_world.h"

namespace Varnok::Testing {

class UIWorld : public RenderWorld {
 public:
  UIWorld();

  // An element under `parent` (the canvas when null), anchored and sized as given.
  Engine::RectTransform* Element(const std::string& name, Engine::Vector2 anchorMin, Engine::Vector2 anchorMax,
                                 Engine::Vector2 position, Engine::Vector2 size, Engine::RectTransform* parent = nullptr);
  // At a fixed point with a fixed size, anchored at the parent's bottom-left.
  Engine::RectTransform* Box(const std::string& name, float x, float y, float w, float h,
                             Engine::RectTransform* parent = nullptr);
  // The mouse's left button at a screen point, each call one frame.
  void MouseDown(Engine::Vector2 at);
  void MouseMove(Engine::Vector2 at);
  void MouseUp(Engine::Vector2 at);
  void Click(Engine::Vector2 at);
  void Type(const std::string& text);
  void Key(int32_t key);

  Engine::Canvas* canvas = nullptr;
  Engine::RectTransform* root = nullptr;
  Engine::EventSystem* events = nullptr;
};

}  // namespace Varnok::Testing
