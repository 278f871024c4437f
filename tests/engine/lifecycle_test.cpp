/*
 * Pins the order in which behaviours receive their callbacks while objects are spawned, activated,
 * reparented, destroyed or carried across scene loads. Recorder components write "object.Callback"
 * strings to one static trace, and a test can hook a Recorder to act from inside a callback, which
 * is how changes during a walk are provoked. The two tables run their cases one after the other in
 * the same engine, clearing the trace before each case and destroying the root objects after it.
 * Awake and OnEnable come as soon as an object becomes active, while Start and ordinary
 * destruction wait for a step.
 */
#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "tests/engine/probe_components.h"
#include "tests/support/test_world.h"

namespace Varnok::Testing {
namespace {

using Engine::SceneObject;
using Strings = std::vector<std::string>;

class LifecycleTest : public TestWorld {
 protected:
  LifecycleTest() {
    RegisterProbeTypes();
    // The trace is static and would otherwise still hold entries from an earlier test.
    Recorder::Trace().clear();
  }
  // Trace entries other than the per-step and per-frame ones.
  static Strings Events() {
    // The search for "Update" also drops FixedUpdate and LateUpdate, and it would drop the entries
    // of any object with that word in its name.
    Strings out;
    for (const std::string& s : Recorder::Trace())
      if (s.find("Update") == std::string::npos) out.push_back(s);
    return out;
  }
};

// A case acts through the fixture passed to run, and the filtered trace is then compared with
// expected. A "-" entry is written by the case itself to mark a point in time.
struct LifecycleCase {
  const char* name;
  std::function<void(LifecycleTest&)> run;
  Strings expected;
};

TEST_F(LifecycleTest, OrdersOfCallbacks) {
  const std::vector<LifecycleCase> cases = {
      {"instantiated active object, then one frame",
       [](LifecycleTest& t) {
         t.Spawn(R"({"name": "A", "components": [{"type": "Recorder"}]})");
         t.Step();
       },
       {"A.Awake", "A.OnEnable", "A.Start"}},
      {"activate parent with inactive child",
       [](LifecycleTest& t) {
         SceneObject* p = t.Spawn(R"({"name": "P", "active": false, "components": [{"type": "Recorder"}],
           "children": [{"name": "C", "active": false, "components": [{"type": "Recorder"}]}]})");
         // Nothing comes before this mark, because the parent was spawned inactive. Activating it
         // then wakes P alone: C has its own flag off and waits for its own activation.
         Recorder::Trace().push_back("-");
         p->SetActive(true);
         Recorder::Trace().push_back("-");
         p->GetTransform().GetChild(0)->GetSceneObject()->SetActive(true);
       },
       {"-", "P.Awake", "P.OnEnable", "-", "C.Awake", "C.OnEnable"}},
      {"parent before children on activation and deactivation",
       [](LifecycleTest& t) {
         SceneObject* p = t.Spawn(R"({"name": "P", "components": [{"type": "Recorder"}],
           "children": [{"name": "C", "components": [{"type": "Recorder"}]}]})");
         p->SetActive(false);
       },
       {"P.Awake", "P.OnEnable", "C.Awake", "C.OnEnable", "P.OnDisable", "C.OnDisable"}},
      {"disable a later behaviour inside OnEnable",
       [](LifecycleTest& t) {
         SceneObject* tmpl = t.MakeTemplate(R"({"name": "A", "active": false,
           "components": [{"type": "Recorder", "label": "a1"}, {"type": "Recorder", "label": "a2"}]})");
         // Copying an inactive template gives an object that has not woken yet, so a hook set now
         // also catches the first OnEnable.
         SceneObject* a = Engine::Instantiate(*tmpl);
         auto* a1 = static_cast<Recorder*>(a->Components()[0]);
         auto* a2 = static_cast<Recorder*>(a->Components()[1]);
         a1->onCallback = [a2](Recorder&, const char* what) {
           // Turned off before its own turn, a2 still gets Awake but neither OnEnable nor Start.
           // The expected trace also shows that a1 is woken and enabled before a2 is woken at all.
           if (std::string(what) == "OnEnable") a2->SetEnabled(false);
         };
         a->SetActive(true);
         t.Step();
       },
       {"A:a1.Awake", "A:a1.OnEnable", "A:a2.Awake", "A:a1.Start"}},
      {"a behaviour disabling itself in OnEnable gets OnDisable and no Start",
       [](LifecycleTest& t) {
         SceneObject* tmpl = t.MakeTemplate(R"({"name": "A", "active": false, "components": [{"type": "Recorder"}]})");
         SceneObject* a = Engine::Instantiate(*tmpl);
         auto* r = static_cast<Recorder*>(a->Components()[0]);
         r->onCallback = [](Recorder& self, const char* what) {
           // OnEnable has already been recorded when this runs, so OnDisable follows to balance
           // it, and the pending Start is dropped.
           if (std::string(what) == "OnEnable") self.SetEnabled(false);
         };
         a->SetActive(true);
         t.Step();
       },
       {"A.Awake", "A.OnEnable", "A.OnDisable"}},
      {"destroy another object during Update",
       [](LifecycleTest& t) {
         SceneObject* a = t.Spawn(R"({"name": "A", "components": [{"type": "Recorder"}]})");
         SceneObject* b = t.Spawn(R"({"name": "B", "components": [{"type": "Recorder"}]})");
         Engine::Ref<SceneObject> bref(b);
         static_cast<Recorder*>(a->Components()[0])->onCallback = [bref](Recorder&, const char* what) {
           // The hook fires again in the second step, when B is gone; the reference then reads
           // null and the call is skipped.
           if (std::string(what) == "Update" && bref) Engine::Object::Destroy(bref.Get());
         };
         t.Step();
         Recorder::Trace().push_back("-");
         t.Step();
       },
       // B still updates in the frame it is destroyed; it goes at the frame's end.
       {"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable", "A.Start", "B.Start", "B.OnDisable", "B.OnDestroy", "-"}},
      {"copy of an inactive template wakes on first activation",
       [](LifecycleTest& t) {
         SceneObject* tmpl = t.MakeTemplate(R"({"name": "T", "active": false, "components": [{"type": "Recorder"}]})");
         SceneObject* copy = Engine::Instantiate(*tmpl);
         t.Step();
         Recorder::Trace().push_back("-");
         // Awake belongs to the first activation. The second one brings OnEnable alone.
         copy->SetActive(true);
         copy->SetActive(false);
         copy->SetActive(true);
       },
       {"-", "T.Awake", "T.OnEnable", "T.OnDisable", "T.OnEnable"}},
      {"templates never receive callbacks",
       [](LifecycleTest& t) {
         t.MakeTemplate(R"({"name": "T", "components": [{"type": "Recorder"}]})");
         t.Step(3);
       },
       {}},
      {"destroying a parent disables the whole tree before any OnDestroy",
       [](LifecycleTest& t) {
         SceneObject* p = t.Spawn(R"({"name": "P", "components": [{"type": "Recorder"}],
           "children": [{"name": "C", "components": [{"type": "Recorder"}]}]})");
         Recorder::Trace().clear();
         // Destruction is carried out at the end of the frame, so both Start callbacks still run
         // in this step before the tree is taken down.
         Engine::Object::Destroy(p);
         t.Step();
       },
       {"P.Start", "C.Start", "P.OnDisable", "C.OnDisable", "P.OnDestroy", "C.OnDestroy"}},
      {"delayed destruction waits for game time",
       [](LifecycleTest& t) {
         SceneObject* a = t.Spawn(R"({"name": "A", "components": [{"type": "Recorder"}]})");
         Engine::Object::Destroy(a, 0.1f);
         // The delay is not used up after four steps; the fifth reaches it, so both destruction
         // entries come after the mark.
         t.Step(4);
         Recorder::Trace().push_back("-");
         t.Step(1);
       },
       {"A.Awake", "A.OnEnable", "A.Start", "-", "A.OnDisable", "A.OnDestroy"}},
  };
  for (const LifecycleCase& c : cases) {
    SCOPED_TRACE(c.name);
    Recorder::Trace().clear();
    c.run(*this);
    EXPECT_EQ(Events(), c.expected);
    // Each case starts from an empty scene.
    std::vector<SceneObject*> roots = engine().ActiveScene().GetRootObjects();
    // The loop walks its own copy of the root list, so destroying an object cannot disturb the
    // iteration. The callbacks this causes are cleared from the trace before the next case.
    for (SceneObject* r : roots) Engine::Object::DestroyImmediate(r);
  }
}

// Runs fn whenever the object's index-th Recorder receives `what`.
void On(SceneObject* obj, size_t index, std::string what, std::function<void()> fn) {
  // A Recorder holds one hook, so a second call for the same component replaces the first. The
  // cast is unchecked: the component at that index must be a Recorder. The name is captured as a
  // string and compared by content, not by pointer.
  static_cast<Recorder*>(obj->Components()[index])->onCallback = [what, fn](Recorder&, const char* w) {
    if (what == w) fn();
  };
}

// In these cases a callback alters the very objects or component lists that the engine is going
// through at that moment. The steps that precede a clear use up the Start callbacks, so the
// expected lists begin with the change under test.
TEST_F(LifecycleTest, CallbacksThatChangeTheTreeWhileItIsWalked) {
  const std::vector<LifecycleCase> cases = {
      {"a component added during its object's destruction goes with it unwoken",
       [](LifecycleTest& t) {
         SceneObject* a = t.Spawn(R"({"name": "A", "components": [{"type": "Recorder", "label": "a1"}]})");
         // The new component is never woken, so it gets no OnDestroy either and leaves no trace.
         On(a, 0, "OnDisable", [a] { a->AddComponent<Recorder>(); });
         t.Step();
         Recorder::Trace().clear();
         Engine::Object::Destroy(a);
         t.Step(2);
       },
       {"A:a1.OnDisable", "A:a1.OnDestroy"}},
      {"an object moved under a dying object goes with it",
       [](LifecycleTest& t) {
         SceneObject* p = t.Spawn(R"({"name": "P", "components": [{"type": "Recorder"}]})");
         SceneObject* o = t.Spawn(R"({"name": "O", "components": [{"type": "Recorder"}]})");
         Engine::Ref<SceneObject> oref(o);
         On(p, 0, "OnDisable", [p, oref] {
           // O joins the tree while P is being disabled, and is disabled and destroyed with it.
           // Both OnDisable calls still come before the first OnDestroy.
           if (oref) oref->GetTransform().SetParent(&p->GetTransform());
         });
         t.Step();
         Recorder::Trace().clear();
         Engine::Object::Destroy(p);
         t.Step(2);
         EXPECT_EQ(oref, nullptr);
       },
       {"P.OnDisable", "O.OnDisable", "P.OnDestroy", "O.OnDestroy"}},
      {"a descendant's OnDisable destroying an ancestor at once",
       [](LifecycleTest& t) {
         SceneObject* g = t.Spawn(R"({"name": "G", "components": [{"type": "Recorder"}], "children": [
           {"name": "P", "components": [{"type": "Recorder"}], "children": [
             {"name": "C", "components": [{"type": "Recorder"}]}]}]})");
         Engine::Ref<SceneObject> gref(g);
         On(g->GetTransform().Find("P/C")->GetSceneObject(), 0, "OnDisable", [gref] {
           // P is already being destroyed when its parent G is destroyed from inside C's callback.
           // G is disabled and the whole tree goes at once, without a second OnDisable or
           // OnDestroy for P and C.
           if (gref) Engine::Object::DestroyImmediate(gref.Get());
         });
         t.Step();
         Recorder::Trace().clear();
         Engine::Object::Destroy(g->GetTransform().Find("P")->GetSceneObject());
         t.Step(2);
         EXPECT_EQ(gref, nullptr);
       },
       {"P.OnDisable", "C.OnDisable", "G.OnDisable", "G.OnDestroy", "P.OnDestroy", "C.OnDestroy"}},
      {"a behaviour destroyed by a later sibling's OnEnable does not hide the next one",
       [](LifecycleTest& t) {
         SceneObject* a = t.Spawn(R"({"name": "A", "active": false, "components": [{"type": "Recorder", "label": "1"},
           {"type": "Recorder", "label": "2"}, {"type": "Recorder", "label": "3"}]})");
         Engine::Ref<Engine::Component> first(a->Components()[0]);
         On(a, 1, "OnEnable", [first] {
           // Removing the component at index 0 while index 1 is being enabled moves "3" from index
           // 2 to index 1. A walk that simply went on to index 2 would miss it, and it would never
           // wake.
           if (first) Engine::Object::DestroyImmediate(first.Get());
         });
         a->SetActive(true);
       },
       {"A:1.Awake", "A:1.OnEnable", "A:2.Awake", "A:2.OnEnable", "A:1.OnDisable", "A:1.OnDestroy", "A:3.Awake",
        "A:3.OnEnable"}},
      {"an object destroying itself at once in Awake",
       [](LifecycleTest& t) {
         SceneObject* a = t.Spawn(R"({"name": "A", "active": false, "components": [{"type": "Recorder", "label": "1"},
           {"type": "Recorder", "label": "2"}]})");
         // Component 1 was woken but not enabled, so it gets OnDestroy without OnDisable.
         // Component 2 was never woken and gets nothing.
         On(a, 0, "Awake", [a] { Engine::Object::DestroyImmediate(a); });
         a->SetActive(true);
         t.Step();
       },
       {"A:1.Awake", "A:1.OnDestroy"}},
      {"a component whose OnDisable destroys its own object at once",
       [](LifecycleTest& t) {
         SceneObject* a = t.Spawn(R"({"name": "A", "components": [{"type": "Recorder"}]})");
         Engine::Ref<SceneObject> aref(a);
         On(a, 0, "OnDisable", [aref] {
           // The component's own destruction is under way when its object is destroyed around it;
           // both callbacks must still come once.
           if (aref) Engine::Object::DestroyImmediate(aref.Get());
         });
         t.Step();
         Recorder::Trace().clear();
         Engine::Object::Destroy(a->Components()[0]);
         t.Step(2);
         EXPECT_EQ(aref, nullptr);
       },
       {"A.OnDisable", "A.OnDestroy"}},
      {"an object made while the active scene unloads lands in the next one",
       [](LifecycleTest& t) {
         SceneObject* a = t.Spawn(R"({"name": "A", "components": [{"type": "Recorder"}]})");
         // Made is created while its creator's scene is being unloaded, so it must go to the scene
         // that is active afterwards, or it would vanish with the old one.
         On(a, 0, "OnDestroy", [] { SceneObject::Create("Made"); });
         Engine::SceneManager::UnloadScene(t.engine().ActiveScene());
         SceneObject* made = SceneObject::Find("Made");
         // In a lambda a failed ASSERT leaves the lambda and not the test, so the loop below still
         // compares the trace and cleans up.
         ASSERT_NE(made, nullptr);
         EXPECT_EQ(made->GetScene(), &t.engine().ActiveScene());
       },
       {"A.Awake", "A.OnEnable", "A.OnDisable", "A.OnDestroy"}},
  };
  for (const LifecycleCase& c : cases) {
    SCOPED_TRACE(c.name);
    Recorder::Trace().clear();
    c.run(*this);
    EXPECT_EQ(Events(), c.expected);
    std::vector<SceneObject*> roots = engine().ActiveScene().GetRootObjects();
    for (SceneObject* r : roots) Engine::Object::DestroyImmediate(r);
    Step();  // a dangling dispatch entry would be called here
  }
}

TEST_F(LifecycleTest, AnObjectMovingItselfOutOfItsParentsDestructionIsSparedWhole) {
  SceneObject* p = Spawn(R"({"name": "P", "components": [{"type": "Recorder"}],
    "children": [{"name": "K", "components": [{"type": "Recorder"}]}]})");
  SceneObject* k = p->GetTransform().Find("K")->GetSceneObject();
  Engine::Ref<SceneObject> kref(k);
  // Like an attachment that hands itself back to its pool.
  On(k, 0, "OnDisable", [k] {
    // OnDisable also comes from ordinary disabling, so the move is made just when a destruction is
    // under way.
    if (k->IsDestroying()) k->GetTransform().SetParent(nullptr);
  });
  Step();
  Recorder::Trace().clear();
  Engine::Object::Destroy(p);
  Step();
  ASSERT_TRUE(kref);
  EXPECT_FALSE(k->IsDestroying());
  ASSERT_NE(k->GetComponent<Recorder>(), nullptr);
  EXPECT_TRUE(k->GetComponent<Recorder>()->IsActiveAndEnabled());
  // K is disabled along with its parent, and since it ends up outside the dying tree it is enabled
  // again once P has been destroyed.
  EXPECT_EQ(Events(), (Strings{"P.OnDisable", "K.OnDisable", "P.OnDestroy", "K.OnEnable"}));
  Recorder::Trace().clear();
  Step();
  // K is back in the per-step and per-frame dispatch exactly once, with no second Start.
  EXPECT_EQ(Recorder::Trace(), (Strings{"K.FixedUpdate", "K.Update", "K.LateUpdate"}));
}

TEST_F(LifecycleTest, ASceneLoadStartedWhileScenesUnloadIsSafe) {
  engine().SetSceneSource([](Engine::Scene& scene, const std::string& address) {
    // The scene source stands for loading: the address becomes the name of a single root object,
    // so the loaded scenes can be told apart.
    Engine::SceneObjectFactory::AddRoot(scene, *Engine::SceneObjectFactory::Make(address));
  });
  SceneObject* a = Spawn(R"({"name": "A", "components": [{"type": "Recorder"}]})");
  On(a, 0, "OnDestroy", [] { Engine::SceneManager::LoadSceneNow("inner"); });
  Recorder::Trace().clear();
  // Unloading the current scene destroys A, whose OnDestroy starts the inner load while this call
  // is still running. Objects of both loads exist afterwards, but the outer scene ends up active.
  Engine::SceneManager::LoadSceneNow("outer");
  EXPECT_EQ(Events(), (Strings{"A.OnDisable", "A.OnDestroy"}));
  EXPECT_NE(SceneObject::Find("inner"), nullptr);
  EXPECT_NE(SceneObject::Find("outer"), nullptr);
  EXPECT_EQ(engine().ActiveScene().GetName(), "outer");
  Step();
}

TEST_F(LifecycleTest, AChildMovedOutDuringItsParentsDestructionSurvives) {
  SceneObject* p = Spawn(R"({"name": "P", "components": [{"type": "Recorder"}],
    "children": [{"name": "Kept", "components": [{"type": "Recorder"}]}, {"name": "Gone", "components": [{"type": "Recorder"}]}]})");
  SceneObject* kept = p->GetTransform().Find("Kept")->GetSceneObject();
  Engine::Ref<SceneObject> keptRef(kept);
  bool parentActive = false;
  // The hook refers to locals of this test. P is destroyed in the step below, so it cannot be
  // called after they are gone.
  static_cast<Recorder*>(p->Components()[0])->onCallback = [&](Recorder& self, const char* what) {
    if (std::string(what) != "OnDisable") return;
    // Still active while disabled for destruction, as a pool hand-back needs.
    parentActive = self.GetSceneObject()->IsActiveInHierarchy();
    // Kept is switched off before it is moved out, so it survives inactive and gets no further
    // OnEnable, unlike K in the test above.
    kept->SetActive(false);
    kept->GetTransform().SetParent(nullptr);
  };
  Recorder::Trace().clear();
  Engine::Object::Destroy(p);
  Step();
  EXPECT_TRUE(parentActive);
  ASSERT_TRUE(keptRef);
  EXPECT_FALSE(kept->IsDestroying());
  EXPECT_EQ(kept->GetScene(), &engine().ActiveScene());
  EXPECT_EQ(Events(), (Strings{"P.Start", "Kept.Start", "Gone.Start", "P.OnDisable", "Kept.OnDisable", "Gone.OnDisable",
                               "P.OnDestroy", "Gone.OnDestroy"}));
}

TEST_F(LifecycleTest, StepAndFrameCallbacksKeepTheirOrder) {
  Spawn(R"({"name": "A", "components": [{"type": "Recorder"}]})");
  Recorder::Trace().clear();
  // With the default step of 0.02 this frame holds two whole steps and leaves 0.01 over. Start
  // comes once, before the first of them.
  engine().Tick(0.05f);  // two physics steps and one frame
  EXPECT_EQ(Recorder::Trace(), (Strings{"A.Start", "A.FixedUpdate", "A.FixedUpdate", "A.Update", "A.LateUpdate"}));
  EXPECT_EQ(Engine::Time::PhysicsStepCount(), 2);
}

TEST_F(LifecycleTest, ExceptionInCallbackIsLoggedAndPlayGoesOn) {
  SceneObject* a = Spawn(R"({"name": "A", "components": [{"type": "Recorder"}]})");
  static_cast<Recorder*>(a->Components()[0])->onCallback = [](Recorder&, const char* what) {
    if (std::string(what) == "Update") throw std::runtime_error("boom");
  };
  Step(2);
  EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "exception in Recorder.Update: boom"));
  // One error for each of the two steps: a behaviour that threw is still called in the next frame.
  EXPECT_EQ(log.Count(Engine::LogLevel::Error), 2u);
}

TEST_F(LifecycleTest, RefReadsNullAfterDestroyAtFrameEnd) {
  SceneObject* a = Spawn(R"({"name": "A", "components": [{"type": "Recorder"}], "children": [{"name": "C"}]})");
  Engine::Ref<SceneObject> obj(a);
  Engine::Ref<Recorder> comp(static_cast<Recorder*>(a->Components()[0]));
  // The references to the component and the child check that destroying the root clears those of
  // everything below it as well.
  Engine::Ref<SceneObject> child(a->GetTransform().GetChild(0)->GetSceneObject());
  int id = a->GetInstanceID();
  EXPECT_NE(id, 0);
  Engine::Object::Destroy(a);
  EXPECT_TRUE(obj);  // still there until the frame ends
  Step();
  EXPECT_EQ(obj, nullptr);
  EXPECT_EQ(comp, nullptr);
  EXPECT_EQ(child, nullptr);
  // A new object may reuse the slot but never the old handle's record.
  SceneObject* b = SceneObject::Create("B");
  EXPECT_EQ(obj, nullptr);
  EXPECT_NE(b->GetInstanceID(), id);
}

TEST_F(LifecycleTest, SceneLoadReplacesAndKeepsPersistentObjects) {
  SceneObject* keep = Spawn(R"({"name": "Keep", "components": [{"type": "Recorder"}]})");
  SceneObject* lose = Spawn(R"({"name": "Lose", "components": [{"type": "Recorder"}]})");
  // Keep thereby gets through the load without OnDisable or OnDestroy, whereas Lose gets both.
  Engine::SceneManager::KeepAcrossScenes(keep);
  Engine::Ref<SceneObject> keepRef(keep), loseRef(lose);
  int unloaded = 0;
  Engine::SceneManager::SceneUnloaded().Add(Engine::Delegate<Engine::Scene&>::Lambda([&](Engine::Scene&) { ++unloaded; }));
  engine().SetSceneSource([](Engine::Scene& scene, const std::string&) {
    Engine::SceneObjectFactory::AddRoot(scene, *Engine::SceneObjectFactory::Make("Fresh"));
  });
  Recorder::Trace().clear();
  // The load is merely requested here and is carried out during the next step, after the pending
  // Start callbacks have run.
  auto op = Engine::SceneManager::LoadScene("next");
  EXPECT_FALSE(op->isDone);
  Step();
  EXPECT_TRUE(op->isDone);
  EXPECT_TRUE(keepRef);
  EXPECT_EQ(loseRef, nullptr);
  EXPECT_EQ(unloaded, 1);
  EXPECT_NE(SceneObject::Find("Fresh"), nullptr);
  EXPECT_NE(SceneObject::Find("Keep"), nullptr);
  EXPECT_EQ(Events(), (Strings{"Keep.Start", "Lose.Start", "Lose.OnDisable", "Lose.OnDestroy"}));
  // The handler refers to a local counter, and the event is reached through a static function, so
  // it must not stay subscribed after this test.
  Engine::SceneManager::SceneUnloaded().Clear();
}

}  // namespace
}  // namespace Varnok::Testing
