// The input pieces the scripts rely on: the step counter, the input
// serializer of the current event system, and the pointer focus.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "presentation/counter.h"
#include "presentation/input_serializer.h"
#include "presentation/mouse_handler.h"
#include "tests/support/test_world.h"

namespace Varnok::Testing {
namespace {

// Drives the step counter, the input serializer and the pointer focus inside a test world and
// checks what each reports. The focus is static state of MouseHandler that outlives a test, so the
// fixture clears it before and after each one. For the focus tests, recorders on three scene
// objects write the calls they receive into one list, which a test empties and compares after each
// action. An entry names the handler that took the call first and the other handler involved in
// brackets, so order and routing are checked together.
class PointerInput : public TestWorld {
 protected:
  PointerInput() { MouseHandler::SetFocus(nullptr); }
  // This body runs before the base class takes the world down, so the focus is dropped while the
  // scene objects still stand.
  ~PointerInput() override { MouseHandler::SetFocus(nullptr); }
};

// Writes every call it receives into a shared list.
class Recorder : public MouseHandler {
 public:
  // Points to the fixture's list and does not own it. It must be set before the first event, since
  // Note uses it without a null check; Focus::Make does so.
  std::vector<std::string>* calls = nullptr;

 protected:
  // "A.Lost(B)" means that A received the call and B was passed along; a null handler is written
  // as "null".
  void Note(const std::string& what, const MouseHandler* other) {
    calls->push_back(GetSceneObject()->GetName() + "." + what + "(" + (other ? other->GetSceneObject()->GetName() : "null") +
                     ")");
  }
  void HandleFocusGained(MouseHandler* prev) override { Note("Gained", prev); }
  void HandleFocusLost(MouseHandler* next) override { Note("Lost", next); }
  // For pointer events the argument is the handler that was hit, which need not be the one that
  // takes the call: "A.BeginDrag(B)" is a drag on B taken by A.
  void HandleBeginDrag(MouseHandler* r, const PointerEventData&) override { Note("BeginDrag", r); }
  void HandleDrag(MouseHandler* r, const PointerEventData&) override { Note("Drag", r); }
  void HandleEndDrag(MouseHandler* r, const PointerEventData&) override { Note("EndDrag", r); }
  void HandlePointerClick(MouseHandler* r, const PointerEventData&) override { Note("Click", r); }
  void HandlePointerDown(MouseHandler* r, const PointerEventData&) override { Note("Down", r); }
  void HandlePointerUp(MouseHandler* r, const PointerEventData&) override { Note("Up", r); }
};

TEST_F(PointerInput, ACounterAnnouncesOnlyChanges) {
  Counter c;
  std::vector<int64_t> seen;
  c.ChangedEvent.Add(Engine::Delegate<int64_t>::Lambda([&](int64_t v) { seen.push_back(v); }));
  // A new counter stands at 0, so this is no change and stays silent. Of the four calls only 5 and
  // -1 are announced.
  c.SetCount(0);
  c.SetCount(5);
  c.SetCount(5);
  c.SetCount(-1);
  EXPECT_EQ(seen, (std::vector<int64_t>{5, -1}));
  EXPECT_EQ(c.GetCount(), -1);
}

TEST_F(PointerInput, TheSerializerAddsOnePerPhysicsStepAndTheLatestOneIsCurrent) {
  EXPECT_EQ(InputSerializer::Current(), nullptr);
  InputSerializer* first = Engine::SceneObject::Create("UI")->AddComponent<InputSerializer>();
  EXPECT_EQ(InputSerializer::Current(), first);
  Step();
  // The baseline is read after one step, so the test does not depend on what that first step adds.
  const int64_t start = first->GetCounter().GetCount();
  Step(5);
  EXPECT_EQ(first->GetCounter().GetCount(), start + 5);
  engine().Tick(engine().Options().fixedStep * 3);  // one frame, three steps
  // 5 from the single steps and 3 from the one long frame. A count per frame would stand at start
  // + 6 here.
  EXPECT_EQ(first->GetCounter().GetCount(), start + 8);

  Engine::SceneObject* menu = Engine::SceneObject::Create("Menu UI");
  InputSerializer* second = menu->AddComponent<InputSerializer>();
  EXPECT_EQ(InputSerializer::Current(), second);
  // Deactivating the object and disabling the component both take a serializer out of the running.
  // The earlier one then becomes current again, and with none left the result is null.
  menu->SetActive(false);
  EXPECT_EQ(InputSerializer::Current(), first);
  first->SetEnabled(false);
  EXPECT_EQ(InputSerializer::Current(), nullptr);
}

class Focus : public PointerInput {
 protected:
  // The base constructor has already cleared the focus, so `changes` counts only what the test
  // itself does.
  Focus() {
    a = Make("A");
    b = Make("B");
    c = Make("C");
    MouseHandler::FocusChangedEvent().Add(changed);
  }
  ~Focus() override {
    // Before the call list goes: the focus must not report to it any more.
    MouseHandler::SetFocus(nullptr);
    MouseHandler::FocusChangedEvent().Remove(changed);
  }
  Recorder* Make(const char* name) {
    auto* r = Engine::SceneObject::Create(name)->AddComponent<Recorder>();
    r->calls = &calls;
    return r;
  }
  // Returns the calls since the last Take and leaves the list empty, so each expectation sees one
  // action only.
  std::vector<std::string> Take() { return std::exchange(calls, {}); }

  std::vector<std::string> calls;
  int changes = 0;
  // Kept as a member because the destructor has to pass the same delegate to Remove; the lambda
  // holds `this` and must not stay registered after the fixture is gone.
  Engine::Delegate<> changed = Engine::Delegate<>::Lambda([this] { ++changes; });
  Recorder *a, *b, *c;
  PointerEventData data;
};

TEST_F(Focus, ChangingTheFocusTellsBothSidesOnceAndTheSameFocusChangesNothing) {
  MouseHandler::SetFocus(a);
  EXPECT_EQ(Take(), (std::vector<std::string>{"A.Gained(null)"}));
  MouseHandler::SetFocus(a);
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(changes, 1);
  MouseHandler::SetFocus(b);
  EXPECT_EQ(Take(), (std::vector<std::string>{"A.Lost(B)", "B.Gained(A)"}));
  MouseHandler::SetFocus(nullptr);
  EXPECT_EQ(Take(), (std::vector<std::string>{"B.Lost(null)"}));
  // None to A, A to B and B to none make three; setting A again added nothing.
  EXPECT_EQ(changes, 3);
  // A destroyed focus reads as none: no focus-lost call for it.
  MouseHandler::SetFocus(c);
  Engine::Object::DestroyImmediate(c->GetSceneObject());
  EXPECT_EQ(MouseHandler::GetFocus(), nullptr);
  // Drops the "C.Gained(null)" entry, so that the next check shows only what follows the
  // destruction.
  Take();
  MouseHandler::SetFocus(a);
  EXPECT_EQ(Take(), (std::vector<std::string>{"A.Gained(null)"}));
}

TEST_F(Focus, PointerEventsGoToTheFocusWithTheHitHandlerAsReceiver) {
  // With no focus set, the handler that was hit takes its own event.
  a->OnPointerClick(data);
  EXPECT_EQ(Take(), (std::vector<std::string>{"A.Click(A)"}));
  MouseHandler::SetFocus(a);
  Take();
  b->OnPointerClick(data);
  b->OnPointerDown(data);
  b->OnPointerUp(data);
  EXPECT_EQ(Take(), (std::vector<std::string>{"A.Click(B)", "A.Down(B)", "A.Up(B)"}));
}

TEST_F(Focus, DragsFollowTheDraggingFlagOfWhoeverTakesThem) {
  b->OnDrag(data);  // no drag begun
  EXPECT_TRUE(Take().empty());
  b->OnBeginDrag(data);
  b->OnDrag(data);
  EXPECT_TRUE(b->IsDragging());
  // A drag begun before the focus changed does not go on on the new focus.
  MouseHandler::SetFocus(a);
  Take();
  // A has the focus now and takes B's events, but A's dragging flag is not set, so both calls are
  // dropped. B's own flag stays as it was, which the last part of the test relies on.
  b->OnDrag(data);
  b->OnEndDrag(data);
  EXPECT_TRUE(Take().empty());
  b->OnBeginDrag(data);
  b->OnDrag(data);
  b->OnEndDrag(data);
  // EndDrag has cleared A's flag, so this drag leaves no entry.
  b->OnDrag(data);
  EXPECT_EQ(Take(), (std::vector<std::string>{"A.BeginDrag(B)", "A.Drag(B)", "A.EndDrag(B)"}));
  EXPECT_FALSE(a->IsDragging());
  // Without a focus B's own drag, begun at the start, is still open.
  MouseHandler::SetFocus(nullptr);
  Take();
  b->OnEndDrag(data);
  // The first call cleared B's flag, so the second reports nothing.
  b->OnEndDrag(data);
  EXPECT_EQ(Take(), (std::vector<std::string>{"B.EndDrag(B)"}));
}

}  // namespace
}  // namespace Varnok::Testing
