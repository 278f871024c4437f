// Per-frame input state, application events and input recordings.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/error.h"
#include "engine/core/time.h"
#include "engine/input/application_events.h"
#include "engine/input/input.h"
#include "engine/input/input_recording.h"
#include "engine/render/screen.h"
#include "tests/support/test_world.h"

namespace Varnok::Testing {
namespace {

using Engine::Input;
using Engine::InputEvent;
using Engine::InputEventType;
using Engine::TouchPhase;

constexpr int32_t kKeyA = 'a';
constexpr int32_t kEscape = 27;

InputEvent Mouse(InputEventType type, float x, float y, int button = 0) {
  InputEvent e{type};
  e.x = x;
  e.y = y;
  e.button = button;
  return e;
}
InputEvent Key(InputEventType type, int32_t key) {
  InputEvent e{type};
  e.key = key;
  return e;
}
InputEvent Finger(InputEventType type, int64_t id, float x, float y) {
  InputEvent e{type};
  e.fingerId = id;
  e.x = x;
  e.y = y;
  return e;
}

class InputTest : public TestWorld {
 protected:
  // Queued events take effect in the tick that follows, so assertions after a call read the state
  // of exactly that frame. Without arguments it runs a frame with no new input.
  void Frame(std::vector<InputEvent> events = {}) {
    for (const InputEvent& e : events) Input::Queue(e);
    engine().Tick(1.0 / 60.0);
  }
};

TEST_F(InputTest, ButtonsAndKeysReadPressedHeldAndReleasedPerFrame) {
  // A press and release inside one frame shows both edges and ends released.
  Frame({Mouse(InputEventType::MouseDown, 10, 20, 1), Mouse(InputEventType::MouseUp, 12, 22, 1)});
  EXPECT_TRUE(Input::GetMouseButtonDown(1));
  EXPECT_TRUE(Input::GetMouseButtonUp(1));
  EXPECT_FALSE(Input::GetMouseButton(1));
  // The position comes from the last event of the frame, the release at (12, 22).
  EXPECT_EQ(Input::GetMousePosition(), (Engine::Vector2{12, 22}));

  // The rows are consecutive frames of one run and not separate cases: each expects the key state
  // the rows before it left behind, so their order matters. The repeated KeyDown in the second row
  // gives no new down edge.
  struct Row {
    std::vector<InputEvent> events;
    bool held, down, up;
  };
  // A key held across frames, with the window's key repeat in between.
  const Row rows[] = {
      {{Key(InputEventType::KeyDown, kKeyA)}, true, true, false},
      {{Key(InputEventType::KeyDown, kKeyA)}, true, false, false},  // repeat
      {{}, true, false, false},
      {{Key(InputEventType::KeyUp, kKeyA)}, false, false, true},
      {{}, false, false, false},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    Frame(rows[i].events);
    EXPECT_EQ(Input::GetKey(kKeyA), rows[i].held) << "frame " << i;
    EXPECT_EQ(Input::GetKeyDown(kKeyA), rows[i].down) << "frame " << i;
    EXPECT_EQ(Input::GetKeyUp(kKeyA), rows[i].up) << "frame " << i;
    EXPECT_FALSE(Input::GetKey(kEscape));
  }

  InputEvent wheel{InputEventType::MouseWheel};
  wheel.wheelY = 1;
  // Wheel events within a frame add up, 1 + 1 = 2, and the next frame starts from zero again.
  Frame({wheel, wheel});
  EXPECT_EQ(Input::GetMouseScrollDelta(), (Engine::Vector2{0, 2}));
  Frame();
  EXPECT_EQ(Input::GetMouseScrollDelta(), (Engine::Vector2{0, 0}));
}

TEST_F(InputTest, TouchesBeginMoveStandStillAndEndForOneFrame) {
  Frame({Finger(InputEventType::TouchDown, 7, 100, 100), Finger(InputEventType::TouchDown, 8, 200, 100)});
  ASSERT_EQ(Input::GetTouchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);

  // Two moves in one frame add up to the frame's delta.
  Frame({Finger(InputEventType::TouchMove, 7, 90, 100), Finger(InputEventType::TouchMove, 7, 80, 105)});
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(0).position, (Engine::Vector2{80, 105}));
  // Measured from the position of the previous frame: x goes 100, 90, 80 for -20, and y goes 100,
  // 100, 105 for 5.
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Engine::Vector2{-20, 5}));
  // A finger that is down but sent no event this frame is still listed, as stationary.
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Stationary);
  EXPECT_EQ(Input::GetTouch(1).deltaPosition, (Engine::Vector2{0, 0}));

  // The lifted finger stays in the list for this one frame so that its end can be read, which
  // keeps the count at 2.
  Frame({Finger(InputEventType::TouchUp, 7, 80, 105), Finger(InputEventType::TouchMove, 99, 1, 1)});
  ASSERT_EQ(Input::GetTouchCount(), 2);  // a finger never seen down is ignored
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  Frame();
  ASSERT_EQ(Input::GetTouchCount(), 1);
  // Finger 8 was at index 1 and is now at 0. An index does not identify a touch across frames; the
  // finger id does.
  EXPECT_EQ(Input::GetTouch(0).fingerId, 8);
}

TEST_F(InputTest, WindowEventsReachTheApplicationInTheOrderSeen) {
  std::vector<std::string> seen;
  // The delegates are kept in variables because removing them at the end needs the same ones
  // again.
  auto focus = Engine::Delegate<bool>::Lambda([&](bool on) { seen.push_back(on ? "focus" : "blur"); });
  auto pause = Engine::Delegate<bool>::Lambda([&](bool on) { seen.push_back(on ? "pause" : "resume"); });
  auto quit = Engine::Delegate<>::Lambda([&] { seen.push_back("quit"); });
  Engine::ApplicationEvents::FocusChangedEvent().Add(focus);
  Engine::ApplicationEvents::PauseChangedEvent().Add(pause);
  Engine::ApplicationEvents::QuitEvent().Add(quit);

  InputEvent resized{InputEventType::Resized};
  resized.width = 800;
  resized.height = 600;
  // The window starts focused: a first "gained" changes nothing.
  Frame({InputEvent{InputEventType::FocusGained}, InputEvent{InputEventType::FocusLost},
         InputEvent{InputEventType::Paused}, InputEvent{InputEventType::FocusGained},
         InputEvent{InputEventType::Resumed}, resized});
  // All six events arrive in one frame, and focus and pause changes come out interleaved just as
  // they were queued.
  EXPECT_EQ(seen, (std::vector<std::string>{"blur", "pause", "focus", "resume"}));
  EXPECT_EQ(Engine::Screen::Width(), 800);
  EXPECT_EQ(Engine::Screen::Height(), 600);
  Frame({InputEvent{InputEventType::QuitRequested}, InputEvent{InputEventType::QuitRequested}});
  EXPECT_EQ(seen.back(), "quit");
  // Two requests in the same frame raise the quit event once.
  EXPECT_EQ(std::count(seen.begin(), seen.end(), "quit"), 1);
  EXPECT_TRUE(Engine::ApplicationEvents::IsQuitRequested());

  // These events are reached through static functions and the handlers refer to the local vector,
  // so they must be removed before it goes out of scope.
  Engine::ApplicationEvents::FocusChangedEvent().Remove(focus);
  Engine::ApplicationEvents::PauseChangedEvent().Remove(pause);
  Engine::ApplicationEvents::QuitEvent().Remove(quit);
}

// What every behaviour of the frame would read, as one line.
std::string Snapshot() {
  // The replay is compared through this string alone, so state that is left out of it goes
  // unchecked. Floats are printed with enough digits to tell different values apart, and the phase
  // is cast because it is a scoped enum.
  std::string s = fmt::format("dt={} mouse=({},{}) b={}{}{} keys={}{}{} text='{}' wheel={} touches:",
                              Engine::Time::UnscaledDeltaTime(), Input::GetMousePosition().x,
                              Input::GetMousePosition().y, Input::GetMouseButton(0), Input::GetMouseButtonDown(0),
                              Input::GetMouseButtonUp(0), Input::GetKey(kKeyA), Input::GetKeyDown(kKeyA),
                              Input::GetKeyUp(kKeyA), Input::GetInputString(), Input::GetMouseScrollDelta().y);
  for (const Engine::Touch& t : Input::GetTouches())
    s += fmt::format(" {}@({},{})d({},{})p{}", t.fingerId, t.position.x, t.position.y, t.deltaPosition.x,
                     t.deltaPosition.y, static_cast<int>(t.phase));
  return s;
}

TEST_F(InputTest, ARecordedSessionReplaysTheSameFrames) {
  const std::string path = (TempDir() / "session.input").string();
  InputEvent text{InputEventType::TextInput};
  // Text with a two-byte UTF-8 character, so that the recording has to carry non-ASCII bytes
  // unchanged.
  text.text = "h\xc3\xa9";
  InputEvent wheel{InputEventType::MouseWheel};
  wheel.wheelY = -0.5f;
  // One entry for each frame, empty ones included, since a frame without events must be replayed
  // too. The session opens with a mouse move and ends with button, key and finger released. The
  // pointer position left over from the live run, (11, 21), is therefore overwritten before the
  // first replayed snapshot is taken.
  const std::vector<std::vector<InputEvent>> session = {
      {Mouse(InputEventType::MouseMove, 10.25f, 20)},
      {},
      {Mouse(InputEventType::MouseDown, 11, 21), Key(InputEventType::KeyDown, kKeyA), text},
      {Finger(InputEventType::TouchDown, 3, 5, 6), wheel},
      {Finger(InputEventType::TouchMove, 3, 7.5f, 6), Mouse(InputEventType::MouseUp, 11, 21)},
      {},
      {Key(InputEventType::KeyUp, kKeyA), Finger(InputEventType::TouchUp, 3, 8, 9)},
  };
  // One delta for each of the seven frames, uneven on purpose of the check: dt is part of the
  // snapshot, so a frame replayed with its neighbour's delta would show around the 0.033 and 0.1
  // entries.
  const double deltas[] = {0.016, 0.016, 0.033, 0.016, 0.1, 0.016, 0.016};
  Frame();  // recording starts on a frame other than the first
  std::vector<std::string> live;
  Input::SetRecorder(std::make_shared<Engine::InputRecorder>(path));
  for (size_t i = 0; i < session.size(); ++i) {
    for (const InputEvent& e : session[i]) Input::Queue(e);
    engine().Tick(deltas[i]);
    live.push_back(Snapshot());
  }
  Input::SetRecorder(nullptr);  // closes the file

  auto playback = Engine::InputPlayback::Load(path);
  EXPECT_EQ(playback->Length(), static_cast<int64_t>(session.size()));
  EXPECT_EQ(playback->Width(), 1280);
  // Later in the run, the recording at the frame deltas it was made with;
  // live input during the replay is ignored.
  Frame();
  // Frame 0 of the playback is the first frame ticked from here on, whatever frame the engine has
  // reached by now.
  Input::SetPlayback(playback);
  std::vector<std::string> replayed;
  for (int64_t f = 0; f < playback->Length(); ++f) {
    // If this press got through, the replayed snapshots would show the mouse at (999, 999) with
    // the button down.
    Input::Queue(Mouse(InputEventType::MouseDown, 999, 999));
    // The caller supplies the recorded delta to the tick; the replay loop is what makes frame
    // times match.
    engine().Tick(playback->FrameDelta(f));
    replayed.push_back(Snapshot());
  }
  EXPECT_EQ(replayed, live);
}

TEST(InputRecordingTest, BadFilesAreRefusedWithTheLineAndTheFault) {
  const std::string header = R"({"format":"varnok-input","version":1})";
  struct Case {
    std::string text, message;
  };
  // Frames must not go backwards, so 3 followed by 2 is refused, and after an end line even an
  // event of the same frame is too much.
  const Case cases[] = {
      {"", "empty"},
      {R"({"format":"something else","version":1})", "line 1: not an input recording"},
      {R"({"format":"varnok-input","version":9})", "line 1: version 9 is not supported"},
      {header + "\n{\"frame\":1,\"type\":\"MouseMove\"", "line 2: not a JSON object"},
      {header + "\n{\"frame\":1,\"type\":\"Jump\"}", "line 2: unknown event type 'Jump'"},
      {header + "\n{\"type\":\"MouseMove\"}", "line 2: 'frame' is missing"},
      {header + "\n{\"frame\":3,\"type\":\"MouseMove\"}\n{\"frame\":2,\"type\":\"MouseMove\"}",
       "line 3: frame 2 comes after frame 3"},
      {header + "\n{\"frame\":1,\"type\":\"MouseMove\",\"x\":\"left\"}", "line 2: 'x' must be a number"},
      {header + "\n{\"frame\":1,\"type\":\"MouseDown\",\"button\":12}", "line 2: mouse button 12 is out of range"},
      {header + "\n{\"frame\":1,\"frameDelta\":-1}", "line 2: 'frameDelta' must not be negative"},
      {header + "\n{\"frame\":4,\"end\":true}\n{\"frame\":4,\"type\":\"MouseMove\"}", "line 3: nothing may follow"},
  };
  for (const Case& c : cases) {
    try {
      Engine::InputPlayback::Parse(c.text, "rec.input");
      // Reached when the parser did not throw. The failure is recorded without leaving the loop,
      // so the other cases still run.
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const Engine::ContentError& e) {
      // The message must contain the name passed to Parse as well as the line and the fault.
      EXPECT_NE(std::string(e.what()).find("rec.input"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  EXPECT_THROW(Engine::InputPlayback::Load("/nonexistent/dir/rec.input"), Engine::ContentError);
  // A recording cut short replays what it has.
  auto cut = Engine::InputPlayback::Parse(header + "\n{\"frame\":5,\"type\":\"FocusLost\"}\n", "rec.input");
  // Frames count from 0, so a last event in frame 5 makes six frames, even though no end line was
  // written.
  EXPECT_EQ(cut->Length(), 6);
  EXPECT_EQ(cut->EventsFor(5).size(), 1u);
}

}  // namespace
}  // namespace Varnok::Testing
