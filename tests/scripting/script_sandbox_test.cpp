// What level and menu scripts cannot do: reach the process, the disk or
// native code, run for ever, or take all the memory.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fmt/format.h>
#include <string>

#include <lua.hpp>

#include "engine/core/log.h"
#include "engine/core/portable_math.h"
#include "tests/scripting/scripting_world.h"

namespace Varnok::Testing {
namespace {

using ::testing::HasSubstr;

class ScriptSandbox : public ScriptingWorld {
 protected:
  // Limits for this test only; the process's interpreter keeps the others.
  void Limit(double budgetSeconds, size_t memoryBytes = size_t{256} << 20) {
    Lua().SetLimits({budgetSeconds, memoryBytes});
  }
  ~ScriptSandbox() override { Lua().SetLimits(saved_); }

 private:
  Lua::ScriptLimits saved_ = Lua().Limits();
};

TEST_F(ScriptSandbox, TheProcessTheDiskAndNativeCodeAreOutOfReach) {
  const char* absent[] = {
      "io", "dofile", "loadfile", "ffi", "os.execute", "os.remove", "os.rename", "os.exit", "os.getenv",
      "os.tmpname", "os.setlocale", "package.loadlib", "debug.getinfo", "debug.sethook", "debug.getregistry",
      "debug.getupvalue", "jit.on", "jit.off", "jit.flush", "jit.attach", "package.loaded.io", "package.loaded.ffi",
      "package.loaded.os.execute", "package.loaded.debug.getinfo", "package.preload.ffi",
  };
  for (const char* name : absent) EXPECT_EQ(Eval(std::string("return type(") + name + ")"), "nil") << name;
  for (const char* module : {"io", "ffi", "jit.util", "jit.profile"})
    EXPECT_THAT(ErrorOf(std::string("require('") + module + "')"), HasSubstr("not found")) << module;
  EXPECT_EQ(Eval("return package.cpath"), "");

  // What stays: the clock and calendar, tracebacks, the version.
  EXPECT_EQ(Eval("return type(os.time()) .. type(os.clock()) .. os.date('!%Y', 0) .. os.difftime(5, 3)"),
            "numbernumber19702");
  EXPECT_THAT(Eval("return debug.traceback('here')"), HasSubstr("here\nstack traceback:"));
  EXPECT_THAT(Eval("return jit.version"), HasSubstr("LuaJIT"));
}

// A level script's angles are the same bits on every machine: math's
// trigonometry is the portable one, not the platform's (which differs from it
// in the last bit now and then; those are the arguments that show it).
TEST_F(ScriptSandbox, TrigonometryIsThePortableOne) {
  namespace PM = Engine::PortableMath;
  int shown = 0;
  for (int i = 1; i < 20000 && shown < 5; ++i) {
    const double x = i * 0.0123;
    for (auto [name, ours, platform] : {std::tuple{"sin", PM::Sin(x), std::sin(x)},
                                        std::tuple{"cos", PM::Cos(x), std::cos(x)},
                                        std::tuple{"atan", PM::Atan(x), std::atan(x)}}) {
      if (ours == platform) continue;
      ++shown;
      EXPECT_EQ(Eval(fmt::format("return math.{}({:.17g}) == {:.17g}", name, x, ours)), "true") << name << " " << x;
    }
  }
  if (shown == 0) GTEST_SKIP() << "this platform's library agrees with the portable functions everywhere tried";
  EXPECT_EQ(Eval(fmt::format("return math.atan2(1, -3) == {:.17g}", PM::Atan2(1.0, -3.0))), "true");
  EXPECT_EQ(Eval(fmt::format("return math.asin(0.3) + math.acos(0.3) + math.tan(0.7) == {:.17g}",
                             PM::Asin(0.3) + PM::Acos(0.3) + PM::Tan(0.7))),
            "true");
}

TEST_F(ScriptSandbox, ChunksAreCompiledFromTextOnly) {
  EXPECT_EQ(Eval("return loadstring('return 1 + 1')()"), "2");
  EXPECT_EQ(Eval("local parts = {'return ', '3'} local i = 0 "
                 "return load(function() i = i + 1 return parts[i] end)()"),
            "3");
  // Precompiled bytecode, by any door, is refused.
  Run("bytecode = string.dump(function() return 42 end)");
  EXPECT_THAT(Eval("return select(2, loadstring(bytecode))"), HasSubstr("wrong mode"));
  EXPECT_THAT(Eval("return select(2, load(function() if not given then given = true return bytecode end end))"),
              HasSubstr("wrong mode"));
  EXPECT_THAT(Eval("return select(2, loadstring(bytecode, 'x', 'b'))"), HasSubstr("wrong mode"));
  std::string bytecode = Eval("return bytecode");
  EXPECT_THROW(Lua().DoString(bytecode, "dumped"), Lua::ScriptError);
}

// Endless loops, also ones a JIT would compile and ones wrapped in the
// script's own pcall, stop with an error that names the handler and the
// script; the component and the interpreter go on.
TEST_F(ScriptSandbox, AnEndlessHandlerStopsWithAClearErrorAndTheGameGoesOn) {
  Limit(0.1);
  const char* loops[] = {
      "while true do end",
      "local x = 0 for i = 1, 1e15 do x = x + i end",
      "while true do pcall(function() while true do end end) end",
      "local co = coroutine.wrap(function() while true do end end) co()",
  };
  for (const char* loop : loops) {
    log.Clear();
    auto* gate = MakeScripted("Gate", std::string("local M = {} function M:Start() ") + loop +
                                          " end function M:OnDisable() done = 'yes' end return M");
    Step();
    ASSERT_EQ(log.Messages(Engine::LogLevel::Debug).size(), 1u) << loop;
    std::string failure = log.Messages(Engine::LogLevel::Debug)[0];
    EXPECT_THAT(failure, HasSubstr("SceneObject=Gate")) << loop;
    EXPECT_THAT(failure, HasSubstr("handler 'Start' (the function at Gate:1) ran past the script budget of 0.1 s"))
        << loop;
    EXPECT_THAT(failure, HasSubstr("stopped at Gate:1")) << loop;
    gate->GetSceneObject()->SetActive(false);
    EXPECT_EQ(Eval("return done"), "yes") << loop;
    Run("done = nil");
  }
}

// Real time, as the budget counts it: a busy script spends it whatever the
// load on the machine, so only a stall of most of a second could make a
// 0.05 s call look over budget.
int SteadySeconds(lua_State* L) {
  lua_pushnumber(L, std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count());
  return 1;
}
// Calls its argument through the host, as an API callback into Lua does.
int ThroughTheHost(lua_State* L) {
  luaL_checktype(L, 1, LUA_TFUNCTION);
  lua_pushvalue(L, 1);
  if (Lua::LuaState::ProtectedCall(L, 0, 0, 0) != 0) return lua_error(L);
  return 0;
}

TEST_F(ScriptSandbox, TheBudgetCoversNestedCallsAndStartsAfreshWithEachOuterCall) {
  Limit(1.0);
  lua_register(Lua().Raw(), "steady", SteadySeconds);
  lua_register(Lua().Raw(), "host", ThroughTheHost);
  Run("function spend() local t = steady() while steady() - t < 0.05 do end end");
  // 30 outer calls spend 1.5 s in all, each well within its own budget.
  for (int i = 0; i < 30; ++i) ASSERT_EQ(ErrorOf("host(spend)"), "") << i;
  // Calls back through the host share the outer call's budget.
  EXPECT_THAT(ErrorOf("for i = 1, 30 do host(spend) end"), HasSubstr("ran past the script budget of 1 s"));
  EXPECT_EQ(ErrorOf("host(spend)"), "");
  Run("steady, host, spend = nil");
}

// A pattern search runs in C, out of the hook's reach: it has a budget of its own.
TEST_F(ScriptSandbox, APatternSearchThatBacktracksWithoutEndStops) {
  EXPECT_THAT(ErrorOf("string.find(string.rep('a', 26), string.rep('a*', 26) .. 'b')"),
              HasSubstr("pattern too complex"));
  EXPECT_EQ(Eval("return (('hello world'):find('o w'))"), "5");
}

TEST_F(ScriptSandbox, PastTheMemoryCapAnAllocationFailsAndIsContained) {
  Limit(5, size_t{64} << 20);
  log.Clear();
  MakeScripted("Hoarder",
               "local M = {} function M:Start() hoard = {} "
               "for i = 1, 1e9 do hoard[i] = string.rep('x', 1e5) .. i end end "
               "function M:OnDisable() hoard = nil collectgarbage() survived = 'yes' end return M");
  Step();
  ASSERT_EQ(log.Messages(Engine::LogLevel::Debug).size(), 1u);
  EXPECT_THAT(log.Messages(Engine::LogLevel::Debug)[0], HasSubstr("not enough memory"));
  EXPECT_LE(Lua().MemoryInUse(), size_t{64} << 20);
  Engine::SceneObject::Find("Hoarder")->SetActive(false);
  EXPECT_EQ(Eval("return survived"), "yes");
  EXPECT_LT(Lua().MemoryInUse(), size_t{8} << 20);
}

}  // namespace
}  // namespace Varnok::Testing
