#pragma once
// InputEvent: one thing the window (or a replayed recording) saw. Screen
// coordinates are pixels with the origin at the bottom left of the window,
// y up. Mouse buttons: 0 left, 1 right, 2 middle (up to 7). Keys are SDL
// keycodes.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/enum_names.h"

namespace Varnok::Engine {

enum class InputEventType : uint8_t {
  MouseMove,
  MouseDown,
  MouseUp,
  MouseWheel,
  TouchDown,
  TouchMove,
  TouchUp,
  KeyDown,
  KeyUp,
  TextInput,
  FocusGained,
  FocusLost,
  Paused,
  Resumed,
  QuitRequested,
  Resized
};
VARNOK_ENUM(InputEventType, MouseMove, MouseDown, MouseUp, MouseWheel, TouchDown, TouchMove, TouchUp, KeyDown, KeyUp,
            TextInput, FocusGained, FocusLost, Paused, Resumed, QuitRequested, Resized)

struct InputEvent {
  InputEventType type;
  int button = 0;
  int64_t fingerId = 0;
  float x = 0, y = 0;
  float wheelX = 0, wheelY = 0;
  int32_t key = 0;  // SDL keycode
  int width = 0, height = 0;
  std::string text{};

  bool operator==(const InputEvent&) const = default;
};

}  // namespace Varnok::Engine
