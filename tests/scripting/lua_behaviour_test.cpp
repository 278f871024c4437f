// LuaBehaviour: the script instance, its life-cycle handlers, its arguments
// and how its failures are contained.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/scripting/scripting_world.h"

namespace Varnok::Testing {
namespace {

using ::testing::HasSubstr;

class LuaBehaviourTest : public ScriptingWorld {
 protected:
  // Handlers append "Name(self is table, sceneObject)" to the global `calls`.
  static constexpr const char* kRecorder = R"(
    calls = calls or {}
    local S = {}
    local function record(name)
      return function(self, ...)
        assert(select('#', ...) == 0, name .. ' got extra arguments')
        calls[#calls + 1] = name .. '(' .. tostring(self == S) .. ',' .. tostring(self.sceneObject) .. ')'
      end
    end
    S.Awake = record('Awake')
    S.Start = record('Start')
    S.OnDisable = record('OnDisable')
    S.OnDestroy = record('OnDestroy')
    return S
  )";
  std::string Calls() { return Eval("return table.concat(calls or {}, ' ')"); }
  size_t FailuresNaming(const std::string& name) {
    size_t n = 0;
    for (const auto& r : log.records)
      if (r.message.find("LogException SceneObject=" + name + "\n") != std::string::npos) ++n;
    return n;
  }
};

TEST_F(LuaBehaviourTest, HandlersRunAsMethodsOfTheInstanceAndMissingOnesAreSkipped) {
  Run("calls = nil");
  LuaBehaviour* c = MakeScripted("Gate", kRecorder);
  EXPECT_EQ(Calls(), "Awake(true,Gate (SceneObject))");  // sceneObject is set before Awake
  Step();
  c->SetEnabled(false);  // no "OnEnable" in the script: nothing on the way back
  c->SetEnabled(true);
  Engine::Object::Destroy(c->GetSceneObject());
  Step();
  EXPECT_EQ(Calls(),
            "Awake(true,Gate (SceneObject)) Start(true,Gate (SceneObject)) OnDisable(true,Gate (SceneObject)) "
            "OnDisable(true,Gate (SceneObject)) OnDestroy(true,Gate (SceneObject))");
  EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u);
}

TEST_F(LuaBehaviourTest, InheritedHandlersAreFound) {
  Run("calls = nil");
  MakeScripted("Child", R"(
    local Base = {}
    function Base:Awake() calls = { 'base awake' } end
    return setmetatable({}, { __index = Base })
  )");
  EXPECT_EQ(Calls(), "base awake");
}

TEST_F(LuaBehaviourTest, AScriptThatDoesNotReturnATableLeavesTheComponentInert) {
  struct Case {
    const char* script;
    const char* failure;
  } cases[] = {
      {"return 42", "returned number, not a table"},
      {"local x = 1", "returned nil, not a table"},
      {"return {", "Broken2:1: unexpected symbol near '<eof>'"},
      {"error('cannot start')", "cannot start"},
      {"return { Awake = 3 }, 1 + nil", "arithmetic on a nil value"},
  };
  int i = 0;
  for (const Case& c : cases) {
    std::string name = "Broken" + std::to_string(i++);
    log.Clear();
    LuaBehaviour* b = MakeScripted(name, c.script);
    EXPECT_EQ(FailuresNaming(name), 1u) << c.script;
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Debug, c.failure)) << c.script;
    EXPECT_FALSE(b->GetLuaTable()) << c.script;
    b->SetEnabled(false);
    b->SetEnabled(true);
    Step();
    EXPECT_EQ(FailuresNaming(name), 1u) << "an inert component stays quiet: " << c.script;
  }
}

TEST_F(LuaBehaviourTest, AFailingHandlerIsLoggedAndLaterHandlersStillRun) {
  Run("calls = nil");
  LuaBehaviour* c = MakeScripted("Flaky", R"(
    return {
      Start = function(self) error('start failed') end,
      OnDisable = function(self) calls = { 'disabled' } end,
    })");
  Step();
  EXPECT_EQ(FailuresNaming("Flaky"), 1u);
  EXPECT_TRUE(log.Contains(Engine::LogLevel::Debug, "start failed"));
  EXPECT_TRUE(log.Contains(Engine::LogLevel::Debug, "stack traceback"));
  c->SetEnabled(false);
  EXPECT_EQ(Calls(), "disabled");
}

DynValueAtom Atom(ArgumentType type) {
  DynValueAtom a;
  a.type = type;
  return a;
}

TEST_F(LuaBehaviourTest, ScriptArgumentsArriveAsTheChunksArguments) {
  Engine::SceneObject* target = Engine::SceneObject::Create("Target");
  std::vector<DynValueWrapper> args(7);
  args[0].atom = Atom(ArgumentType::BOOLEAN);
  args[0].atom.booleanValue = true;
  args[1].atom = Atom(ArgumentType::NUMBER);
  args[1].atom.numberValue = 2.5;
  args[2].atom = Atom(ArgumentType::STRING);
  args[2].atom.stringValue = "text";
  args[2].list1.values.push_back(Atom(ArgumentType::NUMBER));  // ignored: the atom's type decides
  args[3].atom = Atom(ArgumentType::OBJECT);
  args[3].atom.objectValue = target;
  args[4].atom = Atom(ArgumentType::NIL);
  args[5].atom = Atom(ArgumentType::LIST1);  // {1, nil, "b"}
  args[5].list1.values = {Atom(ArgumentType::NUMBER), Atom(ArgumentType::NIL), Atom(ArgumentType::STRING)};
  args[5].list1.values[0].numberValue = 1;
  args[5].list1.values[2].stringValue = "b";
  args[6].atom = Atom(ArgumentType::LIST2);  // inner lists of list-typed atoms: tables of nils
  args[6].list2.values.resize(2);
  args[6].list2.values[0].values = {Atom(ArgumentType::LIST1), Atom(ArgumentType::LIST3)};
  Engine::SceneObject* obj = Engine::SceneObject::Create("WithArgs");
  Attach(obj, Script("args", R"(
    local n = select('#', ...)
    local a, b, c, d, e, list1, list2 = ...
    got = table.concat({ n, tostring(a), tostring(b), c, tostring(d), tostring(e),
      tostring(list1[1]), tostring(list1[2]), list1[3], #list2, type(list2[1]), tostring(next(list2[1])),
      type(list2[2]), tostring(next(list2[2])) }, '|')
    return {}
  )"), args);
  EXPECT_EQ(Eval("return got"), "7|true|2.5|text|Target (SceneObject)|nil|1|nil|b|2|table|nil|table|nil");
}

TEST_F(LuaBehaviourTest, ToScriptValueOfNilIsAnEmptyReference) {
  EXPECT_FALSE(LuaBehaviour::ToScriptValue(Atom(ArgumentType::NIL)));
  EXPECT_FALSE(LuaBehaviour::ToScriptValue(Atom(ArgumentType::LIST2)));  // a list type met as an atom
  EXPECT_TRUE(LuaBehaviour::ToScriptValue(DynValueList1{}));
}

}  // namespace
}  // namespace Varnok::Testing
