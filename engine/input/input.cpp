/*
 * Turns queued events into the state that one frame sees. BeginFrame clears the per-frame parts,
 * takes the queue or, during a playback, the recorded events, runs them through Apply in order and
 * then hands the same list to the recorder. Apply updates mouse, keys and touches itself and
 * passes focus, pause, quit and resize on to ApplicationEvents and Screen. Everything lives in one
 * static State, so the getters only read what the last pass left there.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <utility>

#include "engine/input/application_events.h"
#include "engine/input/input_recording.h"
#include "engine/render/screen.h"

namespace Varnok::Engine {

Input::State Input::s_;

namespace {
bool Contains(const std::vector<int32_t>& keys, int32_t key) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}
void AddOnce(std::vector<int32_t>& keys, int32_t key) {
  if (!Contains(keys, key)) keys.push_back(key);
}
void RemoveKey(std::vector<int32_t>& keys, int32_t key) {
  keys.erase(std::remove(keys.begin(), keys.end(), key), keys.end());
}
// The mask for one button: button 2 gives 4. A number outside 0 to 7 gives 0, so the getters
// answer false for it and Apply changes no flag.
uint8_t Bit(int button) { return button >= 0 && button < Input::kMouseButtons ? static_cast<uint8_t>(1u << button) : 0; }
}  // namespace

void Input::Queue(const InputEvent& event) { s_.queue.push_back(event); }

bool Input::GetMouseButton(int button) { return (s_.buttonsHeld & Bit(button)) != 0; }
bool Input::GetMouseButtonDown(int button) { return (s_.buttonsDown & Bit(button)) != 0; }
bool Input::GetMouseButtonUp(int button) { return (s_.buttonsUp & Bit(button)) != 0; }

bool Input::GetKey(int32_t key) { return Contains(s_.keysHeld, key); }
bool Input::GetKeyDown(int32_t key) { return Contains(s_.keysDown, key); }
bool Input::GetKeyUp(int32_t key) { return Contains(s_.keysUp, key); }

void Input::SetPlayback(std::shared_ptr<InputPlayback> playback) {
  s_.playback = std::move(playback);
  // -1 makes the next BeginFrame count as the recording's frame 0, whatever the engine's frame
  // number is by then.
  s_.playbackBase = -1;
  if (s_.playback && s_.playback->Width() > 0 && s_.playback->Height() > 0)
    Screen::SetSize(s_.playback->Width(), s_.playback->Height());
}

void Input::SetRecorder(std::shared_ptr<InputRecorder> recorder) {
  s_.recorder = std::move(recorder);
  s_.recorderBase = -1;
}

// The result points into the touch list, so it holds only until a touch is added or removed.
Touch* Input::FindTouch(int64_t fingerId) {
  for (Touch& t : s_.touches)
    if (t.fingerId == fingerId) return &t;
  return nullptr;
}

void Input::BeginFrame(int64_t frame, double frameDelta) {
  State& s = s_;
  s.buttonsDown = s.buttonsUp = 0;
  s.keysDown.clear();
  s.keysUp.clear();
  s.text.clear();
  s.scrollDelta = {};
  // Taken before the events apply, so GetMousePositionDelta spans all of this frame's moves
  // together.
  s.previousMousePosition = s.mousePosition;
  // Touches that ended last frame go; the others stand still until moved.
  s.touches.erase(std::remove_if(s.touches.begin(), s.touches.end(),
                                 [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; }),
                  s.touches.end());
  for (Touch& t : s.touches) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {};
  }

  // After the swap, events that a handler queues during the pass land in the other vector and wait
  // for the next frame.
  std::swap(s.queue, s.applying);
  s.queue.clear();
  if (s.playback) {
    if (s.playbackBase < 0) s.playbackBase = frame;
    // Live input is ignored while a recording plays, but closing the window
    // still ends the run.
    bool quit = std::any_of(s.applying.begin(), s.applying.end(),
                            [](const InputEvent& e) { return e.type == InputEventType::QuitRequested; });
    s.applying.clear();
    for (const InputEvent& e : s.playback->EventsFor(frame - s.playbackBase)) s.applying.push_back(e);
    // One request stands for however many were queued, and it applies after the recorded events.
    if (quit) s.applying.push_back(InputEvent{InputEventType::QuitRequested});
  }
  // Keep the recorder alive through the pass even if a handler replaces it.
  std::shared_ptr<InputRecorder> recorder = s.recorder;
  // The size is read anew at each step, so the loop also ends if a handler calls Reset and so
  // empties the list.
  for (size_t i = 0; i < s.applying.size(); ++i) Apply(s.applying[i]);
  if (recorder) {
    // The first frame written becomes 0: with a base of 120, engine frame 125 is written as 5.
    if (s.recorderBase < 0) s.recorderBase = frame;
    recorder->WriteFrame(frame - s.recorderBase, frameDelta, s.applying);
  }
  s.applying.clear();
}

void Input::Apply(const InputEvent& e) {
  State& s = s_;
  switch (e.type) {
    case InputEventType::MouseMove:
      s.mousePosition = {e.x, e.y};
      break;
    case InputEventType::MouseDown:
      s.mousePosition = {e.x, e.y};
      s.buttonsHeld |= Bit(e.button);
      s.buttonsDown |= Bit(e.button);
      break;
    case InputEventType::MouseUp:
      s.mousePosition = {e.x, e.y};
      // A press and release within one frame leave the button not held, yet set in both
      // buttonsDown and buttonsUp.
      s.buttonsHeld &= static_cast<uint8_t>(~Bit(e.button));
      s.buttonsUp |= Bit(e.button);
      break;
    case InputEventType::MouseWheel:
      s.scrollDelta += Vector2{e.wheelX, e.wheelY};
      break;
    case InputEventType::TouchDown: {
      // A finger id that is still listed gets its entry restarted, so no id appears twice.
      Touch* t = FindTouch(e.fingerId);
      if (!t) {
        s.touches.push_back(Touch{e.fingerId});
        t = &s.touches.back();
      }
      t->position = {e.x, e.y};
      t->deltaPosition = {};
      t->phase = TouchPhase::Began;
      break;
    }
    case InputEventType::TouchMove: {
      Touch* t = FindTouch(e.fingerId);
      if (!t) break;  // a finger that went down before this run began
      Vector2 p{e.x, e.y};
      // Several moves in one frame add up: x going from 10 to 13 to 18 gives a delta of 8.
      t->deltaPosition += p - t->position;
      t->position = p;
      // A new touch that also moves stays Began for its first frame, or readers would miss its
      // start.
      if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
      break;
    }
    case InputEventType::TouchUp: {
      Touch* t = FindTouch(e.fingerId);
      if (!t) break;
      Vector2 p{e.x, e.y};
      t->deltaPosition += p - t->position;
      t->position = p;
      t->phase = TouchPhase::Ended;
      break;
    }
    case InputEventType::KeyDown:
      // Key repeat sends downs while held: only the first one counts.
      if (!Contains(s.keysHeld, e.key)) {
        s.keysHeld.push_back(e.key);
        AddOnce(s.keysDown, e.key);
      }
      break;
    case InputEventType::KeyUp:
      // A release without a known press, such as for a key held since before a Reset, is ignored.
      if (Contains(s.keysHeld, e.key)) {
        RemoveKey(s.keysHeld, e.key);
        AddOnce(s.keysUp, e.key);
      }
      break;
    case InputEventType::TextInput:
      s.text += e.text;
      break;
    case InputEventType::FocusGained:
      ApplicationEvents::SetFocused(true);
      break;
    case InputEventType::FocusLost:
      ApplicationEvents::SetFocused(false);
      break;
    case InputEventType::Paused:
      ApplicationEvents::SetPaused(true);
      break;
    case InputEventType::Resumed:
      ApplicationEvents::SetPaused(false);
      break;
    case InputEventType::QuitRequested:
      ApplicationEvents::RequestQuit();
      break;
    case InputEventType::Resized:
      Screen::SetSize(e.width, e.height);
      break;
  }
}

// The flags in ApplicationEvents and the Screen size are kept elsewhere and stay as they are.
void Input::Reset() { s_ = State{}; }

}  // namespace Varnok::Engine
