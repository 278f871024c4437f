// The hot-update module bridge: the sandboxed interpreter, the digest check,
// hosting a module type on a component, tasks and the RPC callback adapter.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <lua.hpp>

#include <fstream>

#include "backend/runtime/runtime_behaviour.h"
#include "engine/core/error.h"
#include "engine/core/settings.h"
#include "engine/core/sha256.h"
#include "engine/data/assets.h"
#include "engine/data/catalog.h"
#include "engine/data/content_catalogue.h"
#include "engine/engine.h"
#include "engine/scene/callback_list.h"
#include "engine/ui/text.h"
#include "tests/backend/backend_fixture.h"

namespace Varnok::Testing {
namespace {

using ::testing::HasSubstr;
using Varnok3::RuntimeBehaviour;
using Varnok3::RuntimeError;
using Varnok3::RuntimeValue;
namespace fs = std::filesystem;

// Records what the module saw; Trace.Get() returns it joined.
constexpr const char* kTrace = R"lua(
local lines = {}
Trace = runtime.Class { name = "Test.Trace" }
function Trace.Add(line) lines[#lines + 1] = line end
function Trace.Get() return table.concat(lines, " ") end
)lua";

// Load passes the digest of the very text it loads, so tests that use it always meet a matching
// digest and exercise other behaviour. The digest check itself is tested through the one-argument
// LoadRuntime, which takes no digest from the caller and needs a current catalog.
class RuntimeModuleTest : public BackendTest {
 protected:
  // The runtime is reached through static functions and outlives a single test object, so it is
  // unloaded here. Otherwise the classes of one test would still be loaded when the next one
  // starts.
  ~RuntimeModuleTest() override { RuntimeBehaviour::UnloadRuntime(); }
  void Load(const std::string& source) { RuntimeBehaviour::LoadRuntime(source, Engine::Sha256Hex(source)); }
  // Turns the outcome of a load into text. A load that succeeds yields "(loaded)", so a test that
  // expects an error fails with a readable mismatch. Exceptions other than RuntimeError are not
  // caught and fail the test by themselves.
  std::string LoadError(const std::string& source) {
    try {
      Load(source);
    } catch (const RuntimeError& e) {
      return e.what();
    }
    return "(loaded)";
  }
  std::string Trace() {
    // The null instance suits Get, which is defined with a dot and takes no self. The source
    // loaded before must contain kTrace, or there is no Test.Trace to call.
    RuntimeValue v = RuntimeBehaviour::RuntimeInvoke("Test.Trace", "Get", nullptr, {});
    return std::holds_alternative<std::string>(v) ? std::get<std::string>(v) : "(not a text)";
  }
};

// Each refused snippet must fail while it loads, with a message that names the missing global. The
// last one differs: string itself is there, but its dump function is not, so the message names a
// field.
TEST_F(RuntimeModuleTest, TheSandboxHasOnlyBaseTableStringAndMath) {
  const std::pair<const char*, const char*> refused[] = {
      {"io.open('/etc/passwd')", "global 'io'"},
      {"os.execute('true')", "global 'os'"},
      {"require('ffi')", "global 'require'"},
      {"ffi.C.abort()", "global 'ffi'"},
      {"jit.on()", "global 'jit'"},
      {"debug.getinfo(1)", "global 'debug'"},
      {"package.loaded.os.exit()", "global 'package'"},
      {"loadstring('return 1')()", "global 'loadstring'"},
      {"load(function() return nil end)", "global 'load'"},
      {"dofile('/etc/passwd')", "global 'dofile'"},
      {"loadfile('/etc/passwd')", "global 'loadfile'"},
      {"string.dump(print)", "field 'dump'"},
  };
  // Each snippet is a fresh load after a failed one, so this also requires that a refused module
  // does not get in the way of the next. The snippet is printed on failure, because the table
  // gives no other hint of which entry broke.
  for (const auto& [code, error] : refused) EXPECT_THAT(LoadError(code), HasSubstr(error)) << code;
  // What it has.
  EXPECT_EQ(LoadError(std::string(kTrace) + R"lua(
    Trace.Add(string.format("%d", math.floor(2.5)) .. table.concat({"a", "b"}))
    local co = coroutine.wrap(function() coroutine.yield(1) end)
    Trace.Add(tostring(co()))
  )lua"),
            "(loaded)");
  // floor(2.5) is 2, formatted as "2" and joined to "ab", which gives "2ab". The coroutine then
  // yields 1, and Trace.Get puts a space between the two lines.
  EXPECT_EQ(Trace(), "2ab 1");
}

TEST_F(RuntimeModuleTest, PrecompiledBytecodeIsRefused) {
  // The bytecode has to come from a plain Lua state with all libraries open, because the sandbox
  // has no string.dump to make it with.
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  ASSERT_EQ(luaL_dostring(L, "return string.dump(function() return 1 end)"), 0);
  size_t n = 0;
  const char* s = lua_tolstring(L, -1, &n);
  // Bytecode may hold zero bytes, so the length from lua_tolstring is needed to keep all of it.
  // The copy must be made before lua_close, which frees the memory that s points to.
  std::string bytecode(s, n);
  lua_close(L);
  EXPECT_THAT(LoadError(bytecode), HasSubstr("precompiled bytecode; only source text is loaded"));
  // A refused load must not leave a half-loaded runtime behind.
  EXPECT_FALSE(RuntimeBehaviour::RuntimeLoaded());
}

TEST_F(RuntimeModuleTest, RunawayCodeStopsAtTheBudgetAndTheMemoryCap) {
  Engine::Settings::Set("runtime.memoryMegabytes", "16");
  // The time budget is set far above what filling 16 MB should take, so the loop hits the memory
  // cap first and the error is the one expected here.
  Engine::Settings::Set("runtime.budgetSeconds", "30");
  EXPECT_THAT(LoadError("local t = {} for i = 1, 1e9 do t[i] = {i} end"), HasSubstr("not enough memory"));
  // A pattern search runs in C, where the budget's hook never fires.
  EXPECT_THAT(LoadError("string.find(string.rep('a', 26), string.rep('a*', 26) .. 'b')"),
              HasSubstr("pattern too complex"));
  // Lowered only now, so that the two checks above are not cut short by time. The endless loops
  // below run as Lua code and end after about 0.05 s.
  Engine::Settings::Set("runtime.budgetSeconds", "0.05");
  EXPECT_THAT(LoadError("while true do end"), HasSubstr("ran past its budget"));
  // A module call is budgeted too, and the module stays usable afterwards.
  Load("Spin = runtime.Class { name = 'Test.Spin' } function Spin.Forever() while true do end end "
       "function Spin.Once() return 'done' end");
  // The endless loop sits inside a function, so loading succeeds and the budget has to stop the
  // later call instead.
  EXPECT_THROW(RuntimeBehaviour::RuntimeInvoke("Test.Spin", "Forever", nullptr, {}), RuntimeError);
  // Runs in the same loaded module without a reload, which shows that the aborted call did not
  // spoil the state.
  EXPECT_EQ(std::get<std::string>(RuntimeBehaviour::RuntimeInvoke("Test.Spin", "Once", nullptr, {})), "done");
}

// The order of the steps matters: write the module, publish its digest, then change the file. The
// catalogue then holds the digest of the first text while the catalog serves the longer one.
TEST_F(RuntimeModuleTest, ATamperedModuleIsRefusedBeforeAnyOfItRuns) {
  fs::path content = TempDir() / "content";
  fs::create_directories(content);
  const std::string module = std::string(kTrace) + "print('module ran')\n";
  // The temporary stream closes at the end of the statement, so the file is complete before
  // Generate reads it on the next line.
  std::ofstream(content / "LibRuntime.lua") << module;
  std::ofstream(content / "ContentCatalogue.json") << Engine::ContentCatalogue::Generate(content.string()).ToJson();
  std::ofstream(content / "LibRuntime.lua", std::ios::app) << "print('and so did this')\n";
  Engine::Catalog catalog(content.string());
  // The one-argument LoadRuntime gets only the text, so the published digest has to be found
  // through the current catalog.
  Engine::Catalog::SetCurrent(&catalog);
  try {
    RuntimeBehaviour::LoadRuntime(catalog.LoadText("LibRuntime")->GetText());
    ADD_FAILURE() << "a tampered module loaded";
  } catch (const RuntimeError& e) {
    EXPECT_THAT(e.what(), HasSubstr("LibRuntime is refused: its SHA-256"));
    EXPECT_THAT(e.what(), HasSubstr(Engine::Sha256Hex(module)));  // the published one
  }
  EXPECT_FALSE(RuntimeBehaviour::RuntimeLoaded());
  // The word "ran" occurs in the first print, which belongs to the untampered part. Its absence
  // from the log shows that the module was not run up to the changed line either.
  EXPECT_FALSE(log.Contains(Engine::LogLevel::Info, "ran"));
  // Without a published digest nothing loads either.
  fs::remove(content / "ContentCatalogue.json");
  Engine::Catalog bare(content.string());
  Engine::Catalog::SetCurrent(&bare);
  // This passes the original, unchanged text, so the refusal comes from the missing digest and not
  // from a mismatch.
  EXPECT_THROW(RuntimeBehaviour::LoadRuntime(module), RuntimeError);
  // The catalogs are locals of this test, so the current pointer must be cleared before they go
  // out of scope and leave it dangling.
  Engine::Catalog::SetCurrent(nullptr);
}

// RuntimeBehaviourImpl <- Base <- Derived; Direct derives from the top.
constexpr const char* kHosted = R"lua(
local Impl = runtime.Class { name = "Varnok3.RuntimeBehaviourImpl", fields = { Host = "object", label = "string" } }
local Base = runtime.Class { name = "Test.Base", base = Impl,
  fields = { count = "int", shared = "float", flag = "bool" }, defaults = { count = 5 } }
local Derived = runtime.Class { name = "Test.Derived", base = Base,
  fields = { items = "list<SceneObject>", named = "dict", target = "SceneObject", extra = "table" } }
local Direct = runtime.Class { name = "Test.Direct", base = Impl, fields = { count = "int" } }
local Orphan = runtime.Class { name = "Test.Orphan", fields = { count = "int" } }
local OrphanChild = runtime.Class { name = "Test.OrphanChild", base = Orphan }

for _, name in ipairs({"Awake", "OnEnable", "Start", "OnDisable", "OnDestroy"}) do
  Derived[name] = function(self) Trace.Add(name) end
end
function Derived:HandleInt(v) Trace.Add("int:" .. v) end
function Derived:HandleString(v) Trace.Add("string:" .. v) end
function Derived:Report()
  local names = {}
  for i, o in ipairs(self.items) do names[i] = o:GetName() end
  local keys = {}
  for k, o in pairs(self.named) do keys[#keys + 1] = k .. "=" .. o:GetName() end
  table.sort(keys)
  Trace.Add(string.format("host=%s label=%s count=%d shared=%.1f flag=%s items=%s named=%s target=%s",
    self.Host:GetName(), self.label, self.count, self.shared, tostring(self.flag), table.concat(names, ","),
    table.concat(keys, ","), self.target and self.target:GetName() or "nil"))
end
function Direct:Awake() Trace.Add("direct count=" .. self.count) end
function Orphan:Update() Trace.Add("orphan update") end
)lua";

// Group 0 fills the class right below RuntimeBehaviourImpl together with the fields inherited from
// it, and group 1 fills Test.Derived. Values in a group whose class does not declare the field are
// ignored, so shared stays 1.5 and not 9, and label keeps the text of group 0. When a name occurs
// twice in one group the first wins, so target is B.
TEST_F(RuntimeModuleTest, AHostedObjectGetsItsLifeCycleAndItsFieldsGroupByGroup) {
  Load(std::string(kTrace) + kHosted);
  Engine::SceneObject* obj = Spawn(R"({"name": "Host", "components": [{"type": "RuntimeBehaviour", "Type": "Test.Derived",
    "ArgGroups": [
      {"StringArgs": [{"Name": "label", "Value": "from group 0"}], "IntArgs": [{"Name": "count", "Value": 3}],
       "FloatArgs": [{"Name": "shared", "Value": 1.5}], "BoolArgs": [{"Name": "flag", "Value": true}]},
      {"FloatArgs": [{"Name": "shared", "Value": 9}], "StringArgs": [{"Name": "label", "Value": "from group 1"}],
       "ListArgs": [{"Name": "items", "Value": {"Objects": ["C", "A", "B"]}}],
       "DictArgs": [{"Name": "named", "Value": {"pairs": [{"key": "x", "value": "A"}, {"key": "y", "value": "B"}]}}],
       "ObjectArgs": [{"Name": "target", "Value": "B"}, {"Name": "target", "Value": "C"}]}]}],
    "children": [{"name": "A"}, {"name": "B"}, {"name": "C"}]})");
  auto* host = obj->GetComponent<RuntimeBehaviour>();
  Step(2);
  host->HandleInt(7);
  // Report is a method with self, so the hosted instance is passed along. It sorts the dictionary
  // keys because pairs has no fixed order, while items must keep the order given in the scene,
  // C,A,B.
  RuntimeBehaviour::RuntimeInvoke("Test.Derived", "Report", &host->Impl(), {});
  Engine::Object::Destroy(obj);
  // The step after Destroy lets OnDisable and OnDestroy run before the trace is read.
  Step();
  EXPECT_EQ(Trace(), "Awake OnEnable Start int:7 host=Host label=from group 0 count=3 shared=1.5 flag=true "
                     "items=C,A,B named=x=A,y=B target=B OnDisable OnDestroy");
}

// Test.Direct is itself the class right below the top, so it reads group 0 and the 99 in group 1
// has no effect.
TEST_F(RuntimeModuleTest, ADirectSubclassUsesGroupZeroAndMissingArgumentsKeepDefaults) {
  Load(std::string(kTrace) + kHosted);
  Spawn(R"({"name": "D", "components": [{"type": "RuntimeBehaviour", "Type": "Test.Direct",
    "ArgGroups": [{"IntArgs": [{"Name": "count", "Value": 4}]}, {"IntArgs": [{"Name": "count", "Value": 99}]}]}]})");
  // No step has run since Spawn, so Awake was called during it, and the fields were already filled
  // by then.
  EXPECT_EQ(Trace(), "direct count=4");
  Spawn(R"({"name": "E", "components": [{"type": "RuntimeBehaviour", "Type": "Test.Derived", "ArgGroups": []}]})");
  auto* e = Engine::SceneObject::Find("E")->GetComponent<RuntimeBehaviour>();
  // An int field is held as a Lua number, hence the double. The 5 comes from the defaults of
  // Test.Base, as there is no group to override it.
  EXPECT_EQ(std::get<double>(RuntimeBehaviour::Domain()->GetField(e->Impl(), "count")), 5);  // the class's default
  // A list without an argument is empty rather than nil, so module code can loop over it
  // unchecked.
  EXPECT_EQ(RuntimeBehaviour::Domain()->FieldLength(e->Impl(), "items"), 0);
  EXPECT_TRUE(log.Contains(Engine::LogLevel::Debug, "no int argument 'count' in ArgGroups[0] for Test.Base"));
}

// Test.OrphanChild exists but its chain ends at Test.Orphan, while Test.Missing does not exist at
// all. Each gives its own message.
TEST_F(RuntimeModuleTest, ATypeWithoutRuntimeBehaviourImplAtTheTopIsRefusedOnce) {
  Load(std::string(kTrace) + kHosted);
  Spawn(R"({"name": "O", "components": [{"type": "RuntimeBehaviour", "Type": "Test.OrphanChild"}]})");
  Spawn(R"({"name": "M", "components": [{"type": "RuntimeBehaviour", "Type": "Test.Missing"}]})");
  Step(5);
  // Two components and five steps give two errors, so a refusal is reported once per component and
  // not again in each frame.
  EXPECT_EQ(log.Count(Engine::LogLevel::Error), 2u) << testing::PrintToString(log.Messages(Engine::LogLevel::Error));
  EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                           "RuntimeBehaviourImpl is not at the top of its chain (Test.Orphan <- Test.OrphanChild)"));
  EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "LibRuntime has no type 'Test.Missing'"));
  // Orphan:Update would have traced a line in a step, so the empty trace shows that a refused type
  // is never run.
  EXPECT_EQ(Trace(), "");
}

TEST_F(RuntimeModuleTest, CallbackListsReachTheHostedObject) {
  Load(std::string(kTrace) + kHosted);
  Engine::SceneObject* obj = Spawn(R"({"name": "Host", "components": [{"type": "RuntimeBehaviour", "Type": "Test.Derived"}]})");
  Engine::CallbackList list;
  list.entries.push_back({});
  list.entries[0].target = obj->GetComponent<RuntimeBehaviour>();
  list.entries[0].method = "HandleString";
  // DYNAMIC hands over the value given to Invoke, so "clicked" arrives in Derived:HandleString.
  list.entries[0].argument = Engine::CallbackArgument::DYNAMIC;
  list.Invoke("clicked");
  // A substring is enough, because the life-cycle methods have already written their own lines to
  // the trace.
  EXPECT_THAT(Trace(), HasSubstr("string:clicked"));
}

constexpr const char* kTasks = R"lua(
local Impl = runtime.Class { name = "Varnok3.RuntimeBehaviourImpl", fields = { Host = "object" } }
local Timer = runtime.Class { name = "Test.Timer", base = Impl }
function Timer:Start()
  self.Host:StartTask(function()
    Trace.Add("begin")
    coroutine.yield(runtime.WaitSeconds(0.5))
    Trace.Add("half a second")
    coroutine.yield(runtime.WaitFrames(2))
    Trace.Add("two frames")
  end)
  self.forever = self.Host:StartTask(function() while true do coroutine.yield() Trace.Add("tick") end end)
  self.Host:AddFloatListener(function(v) Trace.Add("float:" .. v) end)
end
function Timer:HandleGeneric() end
function Timer:Stop() self.Host:StopTask(self.forever) end
)lua";

// The endless task yields before it traces, so its first tick comes when it is resumed and not
// when it starts. The expected text holds a single tick, which proves that StopTask ended the task
// although many more steps follow.
TEST_F(RuntimeModuleTest, ModuleTasksWaitAndStop) {
  Load(std::string(kTrace) + kTasks);
  Engine::SceneObject* obj = Spawn(R"({"name": "T", "components": [{"type": "RuntimeBehaviour", "Type": "Test.Timer"}]})");
  auto* host = obj->GetComponent<RuntimeBehaviour>();
  Step(2);  // the endless task ticks once, then stops
  // Stop finds the task in self.forever, which Start stored on the instance without declaring it
  // as a field.
  RuntimeBehaviour::RuntimeInvoke("Test.Timer", "Stop", &host->Impl(), {});
  RunFor(0.6);
  // The 0.6 s cover the half-second wait, and these steps give the two-frame wait room to finish.
  Step(3);
  // Test.Timer has no HandleFloat method, so the value can be traced only by the listener added in
  // Start. 0.25 has an exact binary form and prints without rounding noise.
  host->HandleFloat(0.25f);
  EXPECT_EQ(Trace(), "begin tick half a second two frames float:0.25");
}

TEST_F(RuntimeModuleTest, RpcCallbacksGetTheRequestAndResponseAsTables) {
  StartServer();
  Varnok3::HttpClient* client = SpawnClient();
  Load(std::string(kTrace) + R"lua(
Login = runtime.Class { name = "Test.Login" }
function Login.Go(deviceId)
  client.Rpc({ LoginDeviceRequest = { Device = "Android", DeviceId = deviceId, Create = true, LocalTime = 0 } },
    function(request, response)
      Trace.Add(request.LoginDeviceRequest.DeviceId .. " " .. response.Error .. " " .. #response.LoginResponse.PlayerId)
      client.RpcDone(request, response)
    end)
end
function Login.Broken()
  client.Rpc({ LoginDeviceRequest = { Device = "Android", DeviceId = "x", Create = true } },
    function(request, response) error("the callback broke") end)
end
)lua");
  RuntimeBehaviour::RuntimeInvoke("Test.Login", "Go", nullptr, {std::string("device-1")});
  // The answer arrives later, so the test pumps until the callback has traced something.
  ASSERT_TRUE(Pump([&] { return !Trace().empty(); }));
  // The device id is read back from the request table, OK is the response's Error as text, and 36
  // is the length of the player id.
  EXPECT_EQ(Trace(), "device-1 OK 36");
  EXPECT_FALSE(client->IsRpcBlocked());
  // A failing callback does not leave the queue blocked.
  RuntimeBehaviour::RuntimeInvoke("Test.Login", "Broken", nullptr, {});
  ASSERT_TRUE(Pump([&] { return log.Contains(Engine::LogLevel::Error, "the callback broke"); }));
  EXPECT_FALSE(client->IsRpcBlocked());
  EXPECT_THAT(
      [&] { RuntimeBehaviour::RuntimeInvoke("Test.Login", "Nope", nullptr, {}); },
      testing::ThrowsMessage<RuntimeError>(HasSubstr("type 'Test.Login' has no method 'Nope'")));
}

// Several entries define A.B, so names from a failed load must not survive into the next, or
// "defined twice" would replace the expected message. The last entry defines its class correctly
// and fails in FromJson, because the text "3" is not converted to an int.
TEST_F(RuntimeModuleTest, ClassesAreCheckedWhenTheyAreDefined) {
  const std::pair<const char*, const char*> bad[] = {
      {"runtime.Class { name = 'A.B', fields = { x = 'integer' } }", "field 'x' of 'A.B' has the unknown type 'integer'"},
      {"runtime.Class { name = 'A.B' } runtime.Class { name = 'A.B' }", "type 'A.B' is defined twice"},
      {"runtime.Class { name = 'A..B' }", "'A..B' is not a full type name"},
      {"runtime.Class { name = 'A.B', base = {} }", "the base of 'A.B' is not a class"},
      {"runtime.Class { name = 'A.B', defaults = { y = 1 } }", "a default for 'y', which 'A.B' does not declare"},
      {"local C = runtime.Class { name = 'A.C', fields = { n = 'int' } } runtime.FromJson(C, '{\"n\": \"3\"}')",
       "'n' of A.C is a string, not int"},
  };
  for (const auto& [code, error] : bad) EXPECT_THAT(LoadError(code), HasSubstr(error)) << code;
}

TEST_F(RuntimeModuleTest, TheShippedModuleTakesTheLoginAnswerAndHostsTheWallet) {
  Engine::Catalog catalog((SourceDir() / "content").string());
  Engine::Catalog::SetCurrent(&catalog);
  RuntimeBehaviour::LoadRuntime(catalog.LoadText("LibRuntime")->GetText());
  auto text = [&](const char* address) { return catalog.LoadText(address)->GetText(); };
  // Both Init calls come before the wallet is created, since its label combines the player's gems
  // with the gold from the configuration.
  RuntimeBehaviour::RuntimeInvoke("Varnok3Protocol.GameConfig", "Init", nullptr, {text("backend/game_config")});
  RuntimeBehaviour::RuntimeInvoke("Varnok3Protocol.PlayerData", "Init", nullptr,
                                  {std::string(R"({"DataVersion": 1, "Gems": 2, "Stars": {"1": 3, "2": 1}, "Heroes": []})")});
  // These figures come from the shipped game_config, so a change to that content has to be
  // repeated here and in the label texts below.
  EXPECT_EQ(std::get<std::string>(RuntimeBehaviour::RuntimeInvoke("Varnok3Protocol.GameConfig", "Summary", nullptr, {})),
            "4 towers, 250 gold, 20 lives");
  // The stars are added up over the levels, 3 + 1 = 4.
  EXPECT_EQ(std::get<std::string>(RuntimeBehaviour::RuntimeInvoke("Varnok3Protocol.PlayerData", "Summary", nullptr, {})),
            "2 gems, 4 stars, 0 heroes");

  Engine::SceneObject* wallet = Engine::Instantiate(*catalog.LoadPrefab("prefabs/ui/wallet_label"));
  auto* label = wallet->GetComponent<Engine::Text>();
  Engine::SceneObject* highlight = wallet->GetTransform().Find("Highlight")->GetSceneObject();
  Step();
  EXPECT_EQ(label->text, "2 gems · 250 gold to start");
  // The 3 is added to the 2 gems from PlayerData. The highlight comes on at once, within the call,
  // and must be off again after four steps.
  wallet->GetComponent<RuntimeBehaviour>()->HandleInt(3);
  EXPECT_TRUE(highlight->IsActiveSelf());
  Step(4);
  EXPECT_EQ(label->text, "5 gems · 250 gold to start");
  EXPECT_FALSE(highlight->IsActiveSelf());
  EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 0u) << testing::PrintToString(log.Messages(Engine::LogLevel::Warning));
  Engine::Catalog::SetCurrent(nullptr);
}

}  // namespace
}  // namespace Varnok::Testing
