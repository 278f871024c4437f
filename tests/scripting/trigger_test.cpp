// Trigger: ids, timers and the events delivered to its script; MapData.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/physics/kinematic_body.h"
#include "engine/physics/sphere_collider.h"
#include "scripting/map_data.h"
#include "scripting/trigger.h"
#include "tests/scripting/scripting_world.h"

namespace Varnok::Testing {
namespace {

using ::testing::HasSubstr;

// Timer callbacks leave their results in Lua globals, which the tests read back with Eval() after
// stepping time.
class TriggerTest : public ScriptingWorld {
 protected:
  // A trigger whose object is the global `obj` and whose "OnTimer" appends
  // "id@time" to the global `fired`.
  Lua::Trigger* MakeTrigger(const std::string& name = "Level") {
    Run("fired = {}");
    Lua::Trigger* t = MakeScripted<Lua::Trigger>(name, R"(
      return { OnTimer = function(self, id) fired[#fired + 1] = id .. '@' .. API.Misc.GetTime() end }
    )");
    SetGlobal("obj", t->GetSceneObject());
    return t;
  }
  // The global `times`, filled by callbacks made with Recorder().
  std::vector<double> Times() {
    std::vector<double> out;
    // `times` is nil until a test runs kRecord, hence the empty-table fallback. The numbers come
    // back as one string separated by spaces, which the stream splits again.
    std::string all = Eval("return table.concat(times or {}, ' ')");
    std::istringstream in(all);
    for (double t; in >> t;) out.push_back(t);
    return out;
  }
};

constexpr const char* kRecord = "times = {} function record() times[#times + 1] = API.Misc.GetTime() end ";

TEST_F(TriggerTest, ATimerFiresAfterItsDelayThenEveryIntervalCountTimes) {
  Lua::Trigger* t = MakeTrigger();
  Run(std::string(kRecord) + "id = API.Timer.Repeat(obj, 3, 0.5, 1.0, record)");
  // Delay 0.5 and interval 1.0 put the three firings at 0.5, 1.5 and 2.5; running to 4.0 would
  // also show a wrong fourth one at 3.5.
  RunFor(4.0);
  std::vector<double> times = Times();
  ASSERT_EQ(times.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(times[i], 0.5 + static_cast<double>(i), 0.005) << i;
  EXPECT_EQ(Eval("return API.Timer.GetNextEvent(obj, id)"), "0");
  EXPECT_EQ(t->TimerCount(), 0u);
}

TEST_F(TriggerTest, ATimerWithoutCallbackFiresOnTimerWithItsId) {
  MakeTrigger();
  Run("id = API.Timer.Create(obj, 2, 0.1, 0.1)");
  RunFor(0.5);
  // Firings are due at 0.1 and 0.2. The pattern checks the id that OnTimer received; on failure
  // the assert shows the whole list.
  Run("assert(#fired == 2 and fired[1]:match('^' .. id .. '@'), table.concat(fired, ' '))");
}

TEST_F(TriggerTest, APausedTimerKeepsItsRemainingTime) {
  MakeTrigger();
  Run(std::string(kRecord) + "id = API.Timer.Repeat(obj, 1, 1.0, 0, record)");
  // 0.4 of the 1.0 delay passes, which leaves 0.6. The 2.0 spent paused must not count against it.
  RunFor(0.4);
  EXPECT_EQ(Eval("return API.Timer.Pause(obj, id)"), "true");
  RunFor(2.0);
  EXPECT_TRUE(Times().empty());
  EXPECT_NEAR(std::stod(Eval("return API.Timer.GetNextEvent(obj, id)")), 0.6, 0.005);
  EXPECT_EQ(Eval("return API.Timer.Resume(obj, id)"), "true");
  // 0.5 of the remaining 0.6 passes, so nothing fires yet; the next 0.15 takes the total to 0.65
  // and past the due time.
  RunFor(0.5);
  EXPECT_TRUE(Times().empty());
  RunFor(0.15);
  EXPECT_EQ(Times().size(), 1u);
}

TEST_F(TriggerTest, CancellingATimerInsideItsOwnCallbackStopsIt) {
  MakeTrigger();
  // The count would allow four more firings, so n staying at 1 shows that the cancel took effect.
  // The second Cancel() finds no timer left and gives false.
  Run("n = 0 id = API.Timer.Repeat(obj, 5, 0.1, 0.1, function() n = n + 1 cancelled = API.Timer.Cancel(obj, id) end)");
  RunFor(1.0);
  EXPECT_EQ(Eval("return n .. ' ' .. tostring(cancelled) .. ' ' .. tostring(API.Timer.Cancel(obj, id))"), "1 true false");
}

TEST_F(TriggerTest, RepeatingCountsAndCountZero) {
  Lua::Trigger* t = MakeTrigger();
  Run("every, late, due = 0, 0, 0 "
      "API.Timer.Repeat(obj, -1, 0, 0, function() every = every + 1 end) "
      "API.Timer.Repeat(obj, 0, 0.5, 1, function() late = late + 1 end) "
      "API.Timer.Repeat(obj, 0, 0, 1, function() due = due + 1 end)");
  Step(10);
  // Count -1 with interval 0 fires on every pass; count 0 goes on the first
  // pass, firing only if its delay had run out.
  EXPECT_EQ(Eval("return every .. ' ' .. late .. ' ' .. due"), "10 0 1");
  // Only the endless timer is left; both count-0 timers were removed, including the one that never
  // fired.
  EXPECT_EQ(t->TimerCount(), 1u);
}

TEST_F(TriggerTest, GameTimeTimersStopWithTheTimeScaleRealTimeOnesDoNot) {
  MakeTrigger();
  // The scale goes to 0 in the chunk that creates the timers, before any step, so the game-time
  // delay cannot begin to run down.
  Run("scaled, unscaled = 0, 0 "
      "API.Timer.Repeat(obj, 1, 0.1, 0, function() scaled = scaled + 1 end) "
      "API.Timer.RepeatUnscaled(obj, 1, 0.1, 0, function() unscaled = unscaled + 1 end) "
      "API.Misc.SetTimeScale(0)");
  Step(20);
  EXPECT_EQ(Eval("return scaled .. ' ' .. unscaled"), "0 1");
  Run("API.Misc.SetTimeScale(1)");
  Step(20);
  EXPECT_EQ(Eval("return scaled .. ' ' .. unscaled"), "1 1");
}

TEST_F(TriggerTest, TimerIdsAreUniqueAndUnknownIdsChangeNothing) {
  MakeTrigger("First");
  Lua::Trigger* second = MakeTrigger("Second");
  SetGlobal("first", Engine::SceneObject::Find("First"));
  Run("a = API.Timer.Create(first, 1, 9, 0) b = API.Timer.Create(obj, 1, 9, 0) c = API.Timer.CreateUnscaled(obj, 1, 9, 0)");
  EXPECT_EQ(Eval("return (a < b and b < c) and 'increasing' or 'not'"), "increasing");
  // Timer a belongs to First, while `obj` now means Second. Asking Second about it gives 0 or
  // false and leaves Second's own two timers, b and c, in place.
  EXPECT_EQ(Eval("return table.concat({ API.Timer.GetNextEvent(obj, a), tostring(API.Timer.Cancel(obj, a)),"
                 " tostring(API.Timer.Pause(obj, a)), tostring(API.Timer.Resume(obj, a)) }, ' ')"),
            "0 false false false");
  EXPECT_EQ(second->TimerCount(), 2u);
  EXPECT_EQ(Eval("return tostring(API.Timer.Cancel(obj, c))"), "true");
  EXPECT_EQ(second->TimerCount(), 1u);
}

TEST_F(TriggerTest, TimerArgumentsAndLimits) {
  MakeTrigger();
  EXPECT_THAT(ErrorOf("API.Timer.Repeat(obj, 1, 1, 1, nil)"), HasSubstr("argument 'callback' must not be nil"));
  EXPECT_THAT(ErrorOf("API.Timer.RepeatUnscaled(obj, 1, 1, 1, nil)"), HasSubstr("'callback'"));
  EXPECT_THAT(ErrorOf("API.Timer.Create(API.Object.NewSceneObject(), 1, 1, 1)"), HasSubstr("has no Trigger"));
  // Delays of 60 with no step in between keep all 512 timers alive, so the next one meets the
  // limit.
  Run("for i = 1, 512 do API.Timer.Create(obj, 1, 60, 0) end");
  EXPECT_THAT(ErrorOf("API.Timer.Create(obj, 1, 60, 0)"), HasSubstr("already has 512 game-time timers"));
  // Real-time timers are counted apart from game-time ones: this one is accepted while the
  // game-time limit is reached, and Run() would fail the test otherwise.
  Run("API.Timer.CreateUnscaled(obj, 1, 60, 0)");
}

TEST_F(TriggerTest, AFailingTimerIsLoggedAndThePassGoesOn) {
  Lua::Trigger* t = MakeTrigger();
  // Both timers come due in the same pass, the failing one created first, so `after` reaching 1
  // shows that the error did not end the pass.
  Run("after = 0 API.Timer.Repeat(obj, 1, 0.1, 0, function() error('timer broke') end) "
      "API.Timer.Repeat(obj, 1, 0.1, 0, function() after = after + 1 end)");
  RunFor(0.3);
  EXPECT_EQ(Eval("return after"), "1");
  bool logged = false;
  for (const auto& r : log.records)
    logged |= r.level == Engine::LogLevel::Error && r.message.find("timer broke") != std::string::npos &&
              r.context.Get() == t->GetSceneObject();
  EXPECT_TRUE(logged);
}

TEST_F(TriggerTest, IdsCountFromZeroInEachActiveScene) {
  Lua::Trigger* a = MakeTrigger("A");
  Lua::Trigger* b = MakeTrigger("B");
  EXPECT_EQ(a->GetId(), 0);
  EXPECT_EQ(b->GetId(), 1);
  EXPECT_EQ(Lua::Trigger::GetById(1), b);
  Engine::Object::DestroyImmediate(b->GetSceneObject());
  EXPECT_EQ(Lua::Trigger::GetById(1), nullptr);

  Engine::Scene& other = Engine::SceneManager::CreateScene("Other");
  Engine::SceneManager::SetActiveScene(other);
  // A is not destroyed here, yet id 0 now means C: ids and lookups follow the active scene.
  Lua::Trigger* c = MakeTrigger("C");
  EXPECT_EQ(c->GetId(), 0);
  EXPECT_EQ(Lua::Trigger::GetById(0), c);
  EXPECT_EQ(Lua::Trigger::GetById(1), nullptr);  // the earlier scene's map is gone
}

class TriggerEvents : public ScriptingWorld {
 protected:
  TriggerEvents() {
    Run("events = {}");
    // Each handler writes its name and arguments as one line. select('#') counts nil arguments
    // too, so a trailing nil shows up as text, and %g shortens numbers: 1234567890123 becomes
    // 1.23457e+12. The assert checks that the script's own table arrives as self.
    trigger = MakeScripted<Lua::Trigger>("Level", R"(
      local T = {}
      local function text(v)
        if type(v) == 'number' then return string.format('%g', v) end
        return tostring(v)
      end
      for _, name in ipairs({ 'OnMessage', 'OnCounterChanged', 'OnFocusChanged', 'OnCollision', 'OnKillUnit',
          'OnUnitDied', 'OnBeingDamaged', 'OnUnitRevived', 'OnUnitLifeChanged', 'OnUnitMoveFinished',
          'OnCooldownReady', 'OnCooldownReset', 'OnChargeConsume', 'OnChargeRefill', 'OnCastSpeedChanged' }) do
        T[name] = function(self, ...)
          assert(self == T)
          local parts = { name }
          for i = 1, select('#', ...) do parts[#parts + 1] = text((select(i, ...))) end
          events[#events + 1] = table.concat(parts, ' ')
        end
      end
      return T
    )");
  }
  // Empties the list in the same chunk, so each call returns just what was raised since the last
  // one.
  std::string Events() { return Eval("local s = table.concat(events, '; ') events = {} return s"); }
  Lua::Trigger* trigger;
};

// Calls the entry points directly from C++. Whether an event is delivered can depend on its
// object: OnKillUnit needs a victim with a script, OnBeingDamaged drops a null unit while
// OnFocusChanged passes it on as nil, and OnCollision climbs from the collider to a scripted
// ancestor, so hitting Shield reports Hero.
TEST_F(TriggerEvents, EachEntryPointReachesItsHandlerWithItsArguments) {
  Engine::SceneObject* unit = Engine::SceneObject::Create("Orc");
  Engine::Component* c = &unit->GetTransform();
  Engine::SceneObject* scripted = Engine::SceneObject::Create("Hero");
  Attach(scripted, Script("hero", "return {}"));
  Engine::SceneObject* collider = Engine::SceneObject::Create("Shield", &scripted->GetTransform());
  const Lua::LuaValue message[] = {std::string("PointerClick"), Engine::Ref<Engine::Object>(unit), 1.5, true,
                                   std::monostate{}};
  struct Case {
    std::function<void()> raise;
    const char* event;  // "" when nothing is delivered
  } cases[] = {
      {[&] { trigger->OnMessage(message); }, "OnMessage PointerClick Orc (SceneObject) 1.5 true nil"},
      {[&] { trigger->OnMessage("DismissBubble"); }, "OnMessage DismissBubble"},
      {[&] { trigger->OnCounterChanged(1234567890123); }, "OnCounterChanged 1.23457e+12"},
      {[&] { trigger->OnFocusChanged(c); }, "OnFocusChanged Orc (SceneObject)"},
      {[&] { trigger->OnFocusChanged(nullptr); }, "OnFocusChanged nil"},
      {[&] { trigger->OnKillUnit(c); }, ""},  // the victim carries no script
      {[&] { trigger->OnKillUnit(&scripted->GetTransform()); }, "OnKillUnit Hero (SceneObject)"},
      {[&] { trigger->OnBeingDamaged(c, 12.5f); }, "OnBeingDamaged Orc (SceneObject) 12.5"},
      {[&] { trigger->OnBeingDamaged(nullptr, 12.5f); }, ""},
      {[&] { trigger->OnUnitDied(c); }, "OnUnitDied Orc (SceneObject)"},
      {[&] { trigger->OnUnitRevived(c); }, "OnUnitRevived Orc (SceneObject)"},
      {[&] { trigger->OnUnitLifeChanged(c, 30, 120); }, "OnUnitLifeChanged Orc (SceneObject) 30 120"},
      {[&] { trigger->OnUnitMoveFinished(c); }, "OnUnitMoveFinished Orc (SceneObject)"},
      {[&] { trigger->OnCooldownReady(c); }, "OnCooldownReady Orc (SceneObject)"},
      {[&] { trigger->OnCooldownReset(c, 2.5f); }, "OnCooldownReset Orc (SceneObject) 2.5"},
      {[&] { trigger->OnChargeConsume(c, 2, 1); }, "OnChargeConsume Orc (SceneObject) 2 1"},
      {[&] { trigger->OnChargeRefill(c, 3, 1); }, "OnChargeRefill Orc (SceneObject) 3 1"},
      {[&] { trigger->OnCastSpeedChanged(1.25f); }, "OnCastSpeedChanged 1.25"},
      {[&] { trigger->OnCollision(collider); }, "OnCollision Hero (SceneObject)"},
      {[&] { trigger->OnCollision(unit); }, ""},  // no script among its ancestors
  };
  for (const Case& k : cases) {
    k.raise();
    EXPECT_EQ(Events(), k.event);
  }
  EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u);
}

TEST_F(TriggerEvents, CollidersEnteringTheTriggersVolumeReachOnCollision) {
  auto* zone = trigger->GetSceneObject()->AddComponent<Engine::SphereCollider>();
  zone->SetRadius(1);
  zone->SetIsTrigger(true);
  // Places the object before adding its collider and body, so it starts well away from the zone.
  auto body = [](Engine::SceneObject* obj, float x) {
    obj->GetTransform().SetPosition({x, 0, 0});
    obj->AddComponent<Engine::SphereCollider>();
    return obj->AddComponent<Engine::KinematicBody>();
  };
  Engine::SceneObject* hero = Engine::SceneObject::Create("Hero");
  Attach(hero, Script("hero", "return {}"));
  Engine::KinematicBody* shield = body(Engine::SceneObject::Create("Shield", &hero->GetTransform()), 5);
  Engine::KinematicBody* rock = body(Engine::SceneObject::Create("Rock"), -5);
  Step(2);
  EXPECT_EQ(Events(), "");
  shield->SetPosition({0.5f, 0, 0});
  rock->SetPosition({-0.5f, 0, 0});  // no script among its ancestors: nothing
  Step(3);
  EXPECT_EQ(Events(), "OnCollision Hero (SceneObject)");  // once per entry
  // Leaving gets a step of its own, so that the exit is seen and the return counts as a new entry.
  shield->SetPosition({5, 0, 0});
  Step();
  shield->SetPosition({0, 0, 0});
  Step();
  EXPECT_EQ(Events(), "OnCollision Hero (SceneObject)");
}

TEST_F(TriggerEvents, MissingHandlersIgnoreTheirEventsAndFailingOnesAreContained) {
  Lua::Trigger* quiet = MakeScripted<Lua::Trigger>("Quiet", "return { OnUnitDied = function() error('died badly') end }");
  quiet->OnMessage("ignored");
  quiet->OnCastSpeedChanged(2);
  // The error raised in the handler does not reach this caller; it is written at debug level,
  // which the fixture's development-build switch turns on.
  quiet->OnUnitDied(&quiet->GetSceneObject()->GetTransform());
  EXPECT_TRUE(log.Contains(Engine::LogLevel::Debug, "LogException SceneObject=Quiet\n"));
  EXPECT_TRUE(log.Contains(Engine::LogLevel::Debug, "died badly"));
  quiet->OnUnitDied(nullptr);  // still usable
  EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u);
}

TEST_F(TriggerEvents, HandlersAreLookedUpOnce) {
  Run("function added() end");
  EXPECT_EQ(Events(), "");
  // `late` is the script's own table, so the handler is added to the right place, but after the
  // trigger has looked its handlers up; the message is ignored.
  Lua::Trigger* late = MakeScripted<Lua::Trigger>("Late", "late = {} return late");
  Run("late.OnMessage = function(self, m) events[#events + 1] = 'late ' .. m end");
  late->OnMessage("hello");
  EXPECT_EQ(Events(), "");
}

class MapDataTest : public ScriptingWorld {};

TEST_F(MapDataTest, TheScriptGetsItsObjectsFromStartOn) {
  Engine::SceneObject* slotA = Engine::SceneObject::Create("Slot A");
  Engine::SceneObject* slotB = Engine::SceneObject::Create("Slot B");
  Engine::SceneObject* twin = Engine::SceneObject::Create("Slot A");
  Engine::SceneObject* obj = Engine::SceneObject::Create("Map");
  // Kept inactive while its fields are filled, since activating it runs the script's Awake at
  // once.
  obj->SetActive(false);
  auto* map = obj->AddComponent<Lua::MapData>();
  map->scriptText = Script("map", R"(
    local M = {}
    function M:Awake() seenInAwake = self.map_data ~= nil end
    function M:Start()
      local d = self.map_data
      local s = d.tower_slots
      started = table.concat({ #s, tostring(s[1]), tostring(s['Slot A'] == s[3]), tostring(s['Slot B'] == s[2]),
        tostring(next(d.paths)), tostring(next(d.extras)), type(d.level_data), type(d.hero_locations),
        type(d.locations) }, ' ')
    end
    return M
  )");
  // Slots are reached by position and by name. Two of them are called Slot A, and the later one,
  // s[3], wins the name lookup.
  map->towerSlots = {slotA, slotB, twin};
  int onStart = 0;
  map->onStart.Add(Engine::Delegate<>::Lambda([&] {
    ++onStart;
    // `started` is set at the end of the script's Start, so a value here proves the order.
    EXPECT_NE(Eval("return started"), "nil");  // after the script's Start
  }));
  obj->SetActive(true);
  // Activation has run Awake, where map_data is not yet there; Start and onStart wait for the next
  // step.
  EXPECT_EQ(Eval("return tostring(seenInAwake)"), "false");
  EXPECT_EQ(onStart, 0);
  Step();
  // `next` gives nil for paths and extras because they are empty tables; a missing table would
  // raise an error instead.
  EXPECT_EQ(Eval("return started"), "3 Slot A (SceneObject) true true nil nil table table table");
  EXPECT_EQ(onStart, 1);
}

}  // namespace
}  // namespace Varnok::Testing
