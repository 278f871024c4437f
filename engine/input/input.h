#pragma once
// Input: the per-frame state of mouse, touches and keys. The window (or a
// replayed recording) queues events at any time; the engine applies the
// queue at the start of each frame (Engine::Tick), so every behaviour of a
// frame sees the same state:
//   GetMouseButton(b)      held now;   GetMouseButtonDown/Up(b)  pressed / released this frame
//   GetKey(k)              held now;   GetKeyDown/Up(k)          pressed / released this frame
//   GetMousePosition()     pixels, origin bottom-left
//   GetMouseScrollDelta()  wheel steps this frame (y > 0: away from the user)
//   GetTouches()           active touches; one that ended shows its Ended phase for one frame
// Focus, pause, quit and resize events go to ApplicationEvents and Screen.
// Steady state allocates nothing: the queue and lists keep their storage.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/input/input_event.h"

namespace Varnok::Engine {

class InputRecorder;
class InputPlayback;

enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended, Canceled };
VARNOK_ENUM(TouchPhase, Began, Moved, Stationary, Ended, Canceled)

struct Touch {
  int64_t fingerId = 0;
  Vector2 position{};
  Vector2 deltaPosition{};  // since the last frame
  TouchPhase phase = TouchPhase::Began;
};

class Input {
 public:
  static constexpr int kMouseButtons = 8;

  static void Queue(const InputEvent& event);

  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static Vector2 GetMousePosition() { return s_.mousePosition; }
  // How far the mouse moved this frame.
  static Vector2 GetMousePositionDelta() { return s_.mousePosition - s_.previousMousePosition; }
  static Vector2 GetMouseScrollDelta() { return s_.scrollDelta; }

  static bool GetKey(int32_t key);
  static bool GetKeyDown(int32_t key);
  static bool GetKeyUp(int32_t key);
  static bool AnyKey() { return !s_.keysHeld.empty(); }
  static bool AnyKeyDown() { return !s_.keysDown.empty(); }
  // Text typed this frame (UTF-8).
  static const std::string& GetInputString() { return s_.text; }

  static const std::vector<Touch>& GetTouches() { return s_.touches; }
  static int GetTouchCount() { return static_cast<int>(s_.touches.size()); }
  static const Touch& GetTouch(int index) { return s_.touches.at(static_cast<size_t>(index)); }

  // While a playback is set, the frame's events come from it; live events
  // are dropped, except a request to quit (closing the window still ends
  // the run). Null stops the playback.
  static void SetPlayback(std::shared_ptr<InputPlayback> playback);
  static InputPlayback* GetPlayback() { return s_.playback.get(); }
  // While a recorder is set, every frame's applied events are written to it.
  static void SetRecorder(std::shared_ptr<InputRecorder> recorder);
  static InputRecorder* GetRecorder() { return s_.recorder.get(); }

  // Called by the engine at the start of frame `frame` with that frame's
  // delta: per-frame flags clear, queued events apply in order.
  static void BeginFrame(int64_t frame, double frameDelta);
  // Nothing held, nothing queued, no playback or recorder.
  static void Reset();

 private:
  static void Apply(const InputEvent& e);
  static Touch* FindTouch(int64_t fingerId);

  struct State {
    std::vector<InputEvent> queue;
    std::vector<InputEvent> applying;  // the frame's events, swapped with the queue
    uint8_t buttonsHeld = 0, buttonsDown = 0, buttonsUp = 0;
    Vector2 mousePosition, previousMousePosition;
    Vector2 scrollDelta;
    std::vector<int32_t> keysHeld, keysDown, keysUp;
    std::string text;
    std::vector<Touch> touches;
    std::shared_ptr<InputPlayback> playback;
    std::shared_ptr<InputRecorder> recorder;
    int64_t playbackBase = -1, recorderBase = -1;  // engine frame of recorded frame 0
  };
  static State s_;
};

}  // namespace Varnok::Engine
