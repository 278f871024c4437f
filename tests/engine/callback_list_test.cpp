/*
 * Checks lists of callbacks written in JSON: loading turns each entry's target path, method name
 * and argument into a bound call, and Invoke runs the entries in order. A Switchboard component
 * both holds such a list and offers the methods to call, which record themselves in the list
 * behind Calls() for the tests to compare. That list is static and outlives a test, so the fixture
 * clears it. Mistakes in an entry surface as a ContentError while loading, whereas failures during
 * Invoke go to the log and do not stop the remaining entries.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/error.h"
#include "engine/core/type_impl.h"
#include "engine/register_types.h"
#include "engine/scene/callback_list.h"
#include "tests/support/test_world.h"

namespace Varnok::Testing {
namespace {

using Engine::CallbackList;
using Engine::LogLevel;
using Engine::SceneObject;

std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

// Offers one method of every parameter kind and holds a list that calls them.
class Switchboard : public Engine::Behaviour {
  VARNOK_OBJECT(Switchboard, Engine::Behaviour)
 public:
  CallbackList onFire;

  void Ping() { Note("Ping"); }
  void SetCount(int v) { Note("SetCount " + std::to_string(v)); }
  // std::to_string writes six decimals, so 0.5 is recorded as "0.500000".
  void SetRatio(float v) { Note("SetRatio " + std::to_string(v)); }
  void SetLabel(const std::string& v) { Note("SetLabel " + v); }
  void SetFlag(bool v) { Note(std::string("SetFlag ") + (v ? "true" : "false")); }
  void SetPeer(Switchboard* p) { Note("SetPeer " + (p ? p->GetSceneObject()->GetName() : std::string("null"))); }
  // Returns int, unlike the others: a return value does not keep a method from being offered to
  // lists.
  int Fail() { throw std::runtime_error("switch stuck"); }

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    // This name is the key in the JSON and also appears in error texts, as in
    // 'Switchboard.onFire[0].target'.
    v("onFire", onFire);
  }
  // Registers the methods a list entry can name on a Switchboard, under the quoted names. Note is
  // left out and so cannot be called from a list.
  template <class M>
  static void Methods(M& m) {
    m("Ping", &Switchboard::Ping);
    m("SetCount", &Switchboard::SetCount);
    m("SetRatio", &Switchboard::SetRatio);
    m("SetLabel", &Switchboard::SetLabel);
    m("SetFlag", &Switchboard::SetFlag);
    m("SetPeer", &Switchboard::SetPeer);
    m("Fail", &Switchboard::Fail);
  }

 private:
  void Note(const std::string& what) { Calls().push_back(GetSceneObject()->GetName() + "." + what); }
};
VARNOK_DEFINE_TYPE(Switchboard)

class CallbackListTest : public TestWorld {
 protected:
  // The types have to be known before a test loads JSON that names them.
  CallbackListTest() {
    Engine::RegisterEngineTypes();
    Switchboard::StaticType();
    Calls().clear();
  }
  // A root with a Switchboard whose list is `entries`, children A and B with
  // Switchboards and a child Plain without components.
  SceneObject* Board(const std::string& entries) {
    // The entries are pasted in as raw JSON, so a test can also pass something that is not a list.
    return Spawn(R"({"name": "Root", "components": [{"type": "Switchboard", "onFire": )" + entries + R"(}],
      "children": [{"name": "A", "components": [{"type": "Switchboard"}]},
                   {"name": "B", "components": [{"type": "Switchboard"}]}, {"name": "Plain"}]})");
  }
  const CallbackList& List(SceneObject* root) { return root->GetComponent<Switchboard>()->onFire; }
  // Gives the message of a failed load. If the load succeeds, "(no error)" holds none of the
  // expected texts and the check fails; other kinds of exception pass through to the test.
  std::string LoadError(const std::string& entries) {
    try {
      Board(entries);
    } catch (const Engine::ContentError& e) {
      return e.what();
    }
    return "(no error)";
  }
};

TEST_F(CallbackListTest, EntriesRunInOrderWithTheirArguments) {
  SceneObject* root = Board(R"([
    {"target": "A", "method": "Ping"},
    {"target": "B", "method": "SetCount", "int": -3},
    {"target": "A", "method": "SetRatio", "float": 0.5},
    {"target": "B", "method": "SetLabel", "string": "go"},
    {"target": "A", "method": "SetFlag", "bool": true},
    {"target": "A", "method": "SetPeer", "object": "B"},
    {"target": "B", "method": "SetActive", "bool": false},
    {"target": "A", "method": "Ping"}])");
  SceneObject* b = root->GetTransform().Find("B")->GetSceneObject();
  // B must be active beforehand, or the last check would hold without SetActive having run.
  ASSERT_TRUE(b->IsActiveSelf());
  List(root).Invoke();
  // Eight entries give seven records, since SetActive is not a Switchboard method and writes none.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"A.Ping", "B.SetCount -3", "A.SetRatio 0.500000", "B.SetLabel go",
                                               "A.SetFlag true", "A.SetPeer B", "A.Ping"}));
  // SetActive is the scene object's own method: the target is the object, not its component.
  EXPECT_FALSE(b->IsActiveSelf());
}

TEST_F(CallbackListTest, CopiesCallTheirOwnObjects) {
  // Spawn instantiates a template: the copy's entries point into the copy.
  SceneObject* copy = Board(R"([{"target": "A", "method": "SetFlag", "bool": false}])");
  const auto& entry = List(copy).entries[0];
  // The path "A" has been resolved to the component that has the method, not to the object itself.
  EXPECT_EQ(entry.target.Get(), copy->GetTransform().Find("A")->GetSceneObject()->GetComponent<Switchboard>());
}

TEST_F(CallbackListTest, DynamicEntriesTakeTheRaisedValue) {
  SceneObject* root = Board(R"([
    {"target": "A", "method": "SetRatio", "dynamic": true},
    {"target": "B", "method": "SetCount", "int": 7},
    {"target": "B", "method": "SetLabel", "dynamic": true}])");
  List(root).Invoke(2);  // an int passes as a float; the text method cannot take it
  EXPECT_EQ(Calls(), (std::vector<std::string>{"A.SetRatio 2.000000", "B.SetCount 7"}));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Switchboard.SetLabel on 'B': takes string, raised with int"))
      << testing::PrintToString(log.Messages(LogLevel::Error));
  Calls().clear();
  // Raised text suits SetLabel but not SetRatio, so now the first entry is left out, while
  // SetCount gets its fixed 7 both times.
  List(root).Invoke("x");
  EXPECT_EQ(Calls(), (std::vector<std::string>{"B.SetCount 7", "B.SetLabel x"}));
}

TEST_F(CallbackListTest, GoneTargetsAreSkippedAndFailuresContained) {
  SceneObject* root = Board(R"([
    {"target": "A", "method": "Ping"},
    {"target": "B", "method": "Fail"},
    {"target": "B", "method": "Ping"}])");
  // A is destroyed after loading, when the entry is already bound; a target missing at load would
  // be refused instead.
  Engine::Object::DestroyImmediate(root->GetTransform().Find("A")->GetSceneObject());
  List(root).Invoke();
  EXPECT_EQ(Calls(), (std::vector<std::string>{"B.Ping"}));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "callback Switchboard.Fail on 'B' failed: switch stuck"));
}

TEST_F(CallbackListTest, BadEntriesNameObjectFieldAndWhatIsWrong) {
  // Name and argument kind are matched together: SetCount with the text "3" finds no method, as
  // the text is not turned into a number.
  struct Case {
    const char* entries;
    const char* error;
  } cases[] = {
      {R"([{"target": "A", "method": "Pong"}])",
       "object 'Root': field 'Switchboard.onFire[0].target': no method 'Pong' taking nothing on 'A' or its components "
       "(they offer SceneObject.SetActive(bool), Switchboard.Ping()"},
      {R"([{"target": "A", "method": "SetCount", "string": "3"}])", "no method 'SetCount' taking string on 'A'"},
      {R"([{"target": "A", "method": "Ping", "dynamic": true}])", "no method 'Ping' taking the raised value"},
      {R"([{"target": "A", "method": "SetCount", "int": 1.5}])", "field 'Switchboard.onFire[0].int': expected a whole number"},
      {R"([{"target": "A", "method": "SetFlag", "bool": true, "int": 1}])",
       "a callback takes one argument at most"},
      {R"([{"method": "Ping"}])", "field 'Switchboard.onFire[0].target': a callback needs a target object"},
      {R"([{"target": "A"}])", "field 'Switchboard.onFire[0].method': a callback needs the name of a method"},
      {R"([{"target": "A", "method": "Ping", "args": 1}])", "field 'Switchboard.onFire[0].args': unknown member of a callback"},
      {R"([{"target": "Nowhere", "method": "Ping"}])", "dangling reference: no object at path 'Nowhere'"},
      {R"([{"target": "A", "method": "SetPeer", "object": "C"}])", "field 'Switchboard.onFire[0].object': dangling reference"},
      {R"({"target": "A", "method": "Ping"})", "field 'Switchboard.onFire': expected a list"},
  };
  // The expected text is just a part of the message, so it is searched for. The second LoadError
  // runs only when the check fails, to print the whole message.
  for (const Case& c : cases) EXPECT_NE(LoadError(c.entries).find(c.error), std::string::npos) << LoadError(c.entries);
}

TEST_F(CallbackListTest, ObjectArgumentPicksTheComponentTheMethodTakes) {
  // "B" names the object; the parameter is a Switchboard, so its component is passed.
  SceneObject* root = Board(R"([{"target": "A", "method": "SetPeer", "object": "B"}])");
  const auto& entry = List(root).entries[0];
  EXPECT_EQ(entry.objectValue.Get(), root->GetTransform().Find("B")->GetSceneObject()->GetComponent<Switchboard>());
  // An object with nothing of that type is refused.
  std::string error = LoadError(R"([{"target": "A", "method": "SetPeer", "object": "Plain"}])");
  // Plain exists but has no components, so the error differs from the dangling reference that a
  // missing object such as "C" gives.
  EXPECT_NE(error.find("field 'Switchboard.onFire[0].object': object 'Plain' has nothing of the referenced type"),
            std::string::npos)
      << error;
}

}  // namespace
}  // namespace Varnok::Testing
