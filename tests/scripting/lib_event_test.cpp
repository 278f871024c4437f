// API.Event: combat and input events reaching a trigger's script.
#include <gmock/gmock.h>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "combat/charge.h"
#include "combat/cooldown.h"
#include "combat/damage.h"
#include "presentation/input_serializer.h"
#include "presentation/mouse_handler.h"
#include "tests/scripting/battle_world.h"

namespace Varnok::Testing {
namespace {

using ::testing::HasSubstr;

// Subscribes a recording trigger to combat and input events from Lua, causes those events from
// C++, and compares what its handlers wrote down. MakeRecorder comes first, because the scripts
// pass its trigger as `level`; units and spells are published as globals in the same way. Events()
// returns the calls recorded since it was last read, so each expectation covers only the actions
// just before it. Focus is static state of MouseHandler, so the tests that move it set it back to
// null at the end.
class LibEvent : public BattleWorld {
 protected:
  // Sets only the true damage, which keeps the sums simple: 30 against a shield of 20 and a life
  // of 100 leaves 90.
  static Combat::Damage TrueDamage(float amount) {
    Combat::Damage d;
    d.trueDamage.baseValue = amount;
    return d;
  }
};

TEST_F(LibEvent, SubscribingTwiceRunsTwiceAndEachUnsubscribeRemovesOne) {
  MakeRecorder();
  Combat::Unit* orc = SpawnUnit(UnitJson("Orc"), "orc");
  // Reviving lets the same unit die again in the next round. Only deaths are subscribed to, so the
  // revival adds nothing to the record.
  auto killAndRevive = [&] {
    HealthOf(orc).SetLife(0);
    HealthOf(orc).Revive();
    return Events();
  };
  Run("API.Event.SubscribeUnitDied(level, orc) API.Event.SubscribeUnitDied(level, orc)");
  EXPECT_EQ(killAndRevive(), "OnUnitDied Orc (SceneObject); OnUnitDied Orc (SceneObject)");
  Run("API.Event.UnsubscribeUnitDied(level, orc)");
  EXPECT_EQ(killAndRevive(), "OnUnitDied Orc (SceneObject)");
  // One subscription is left at this point, so the second call has nothing to remove and must do
  // no harm.
  Run("API.Event.UnsubscribeUnitDied(level, orc) API.Event.UnsubscribeUnitDied(level, orc)");  // one too many
  EXPECT_EQ(killAndRevive(), "");
  // Another trigger's subscription is its own.
  Lua::Trigger* other = MakeScripted<Lua::Trigger>("Other", "return { OnUnitDied = function() died = true end }");
  SetGlobal("other", other->GetSceneObject());
  // Both triggers listen to the same unit. Removing the other one's subscription must leave the
  // recorder's in place, and `died` stays nil because the other handler never ran.
  Run("API.Event.SubscribeUnitDied(level, orc) API.Event.SubscribeUnitDied(other, orc) "
      "API.Event.UnsubscribeUnitDied(other, orc)");
  EXPECT_EQ(killAndRevive(), "OnUnitDied Orc (SceneObject)");
  EXPECT_EQ(Eval("return tostring(died)"), "nil");
}

TEST_F(LibEvent, HealthEventsCarryTheirArguments) {
  MakeRecorder();
  Combat::Unit* orc = SpawnUnit(UnitJson("Orc"), "orc");
  Combat::Unit* knight = SpawnUnit(UnitJson("Knight", "ALLY"), "knight");
  // The loop builds names such as SubscribeUnitLifeChanged. Handler names may differ from them:
  // UnitBeingDamaged arrives as OnBeingDamaged.
  Run("for _, f in ipairs({ 'UnitLifeChanged', 'UnitBeingDamaged', 'UnitRevived' }) do "
      "API.Event['Subscribe' .. f](level, orc) end");
  HealthOf(orc).TakeDamage(knight, TrueDamage(30), false, false);
  // 20 go to the shield, 10 to life; the damage names its source and amount.
  EXPECT_EQ(Events(), "OnUnitLifeChanged Orc (SceneObject) 90 100; OnBeingDamaged Knight (SceneObject) 30");
  // The first hit used up the shield, so all 5 come off life, from 90 to 85.
  HealthOf(orc).TakeDamage(nullptr, TrueDamage(5), false, false);
  EXPECT_EQ(Events(), "OnUnitLifeChanged Orc (SceneObject) 85 100");  // no source: no damage event
  // Raising the maximum keeps the share of life: 85 of 100 becomes 170 of 200.
  orc->maxLife.SetBaseValue(200);
  EXPECT_EQ(Events(), "OnUnitLifeChanged Orc (SceneObject) 170 200");
  HealthOf(orc).SetLife(0);
  HealthOf(orc).Revive();
  // Revive reports twice, first the life going back to the full 200 and then the revival itself.
  EXPECT_EQ(Events(),
            "OnUnitLifeChanged Orc (SceneObject) 0 200; OnUnitLifeChanged Orc (SceneObject) 200 200; "
            "OnUnitRevived Orc (SceneObject)");
}

TEST_F(LibEvent, KillsAreDeliveredOnlyForVictimsWithAScript) {
  MakeRecorder();
  Combat::Unit* knight = SpawnUnit(UnitJson("Knight", "ALLY"), "knight");
  Combat::Unit* plain = SpawnUnit(UnitJson("Plain"));
  Combat::Unit* scripted = SpawnUnit(UnitJson("Boss"));
  // An empty script is enough to make the victim count as scripted.
  Attach(scripted->GetSceneObject(), Script("boss", "return {}"));
  Run("API.Event.SubscribeKillUnit(level, knight)");
  // 500 is far above the 120 that shield and life hold together, so one hit kills.
  HealthOf(plain).TakeDamage(knight, TrueDamage(500), false, false);
  HealthOf(scripted).TakeDamage(knight, TrueDamage(500), false, false);
  HealthOf(scripted).TakeDamage(knight, TrueDamage(500), false, false);  // already dead: no second kill
  EXPECT_TRUE(HealthOf(plain).IsDead());
  EXPECT_EQ(Events(), "OnKillUnit Boss (SceneObject)");
}

TEST_F(LibEvent, MoveFinishedNeedsAMover) {
  MakeRecorder();
  json walker = UnitJson("Walker");
  // A single way point only 0.05 away, so the walk ends within the four steps below.
  Comp(walker, "Mover")["wayPoints"] = {{0.05, 0}};
  SpawnUnit(walker, "walker");
  json tower = UnitJson("Tower", "ALLY");
  // Without its Mover the tower is still a Unit, so its error differs from that of the plain
  // object, which has no Unit at all.
  Drop(tower, "Mover");
  SpawnUnit(tower, "tower");
  SetGlobal("plain", Engine::SceneObject::Create("Plain"));
  Run("API.Event.SubscribeUnitMoveFinished(level, walker)");
  EXPECT_THAT(ErrorOf("API.Event.SubscribeUnitMoveFinished(level, tower)"), HasSubstr("'Tower' has no Mover"));
  EXPECT_THAT(ErrorOf("API.Event.SubscribeUnitMoveFinished(level, plain)"), HasSubstr("'Plain' has no Unit"));
  // The first argument has to carry the Trigger that receives the event, and it is checked as
  // well.
  EXPECT_THAT(ErrorOf("API.Event.SubscribeUnitMoveFinished(plain, walker)"), HasSubstr("'Plain' has no Trigger"));
  Step(4);
  EXPECT_EQ(Events(), "OnUnitMoveFinished Walker (SceneObject)");
}

TEST_F(LibEvent, CooldownChargeAndCastSpeedEvents) {
  MakeRecorder();
  Combat::Unit* mage = SpawnUnit(UnitJson("Mage", "ALLY"), "mage");
  Engine::SceneObject* spell = Spawn(R"({"name": "Bolt", "components": [
      {"type": "Cooldown", "cooldown": 0.1},
      {"type": "Charge", "charge": 2, "capacity": 3, "refillAmount": 1, "refillInterval": 0.1}]})");
  SetGlobal("bolt", spell);
  Run("for _, f in ipairs({ 'CooldownReady', 'CooldownReset', 'ChargeConsumed', 'ChargeRefilled' }) do "
      "API.Event['Subscribe' .. f](level, bolt) end "
      "API.Event.SubscribeCastSpeedChanged(level, mage)");
  spell->GetComponent<Combat::Cooldown>()->Reset();
  spell->GetComponent<Combat::Charge>()->Consume(1);
  // The charge event gives what is left and then the amount used: 2 - 1 leaves 1, with 1 consumed.
  EXPECT_EQ(Events(), "OnCooldownReset Bolt (SceneObject) 0.1; OnChargeConsume Bolt (SceneObject) 1 1");
  // 0.12 s is just past the 0.1 s of both timers but short of a second refill, so one ready event
  // and one refill from 1 to 2 are due.
  RunFor(0.12);
  EXPECT_EQ(Events(), "OnCooldownReady Bolt (SceneObject); OnChargeRefill Bolt (SceneObject) 2 1");
  mage->castSpeed.SetBaseValue(1.5f);
  // This handler receives only the new value, without the unit it belongs to.
  EXPECT_EQ(Events(), "OnCastSpeedChanged 1.5");
  EXPECT_THAT(ErrorOf("API.Event.SubscribeCooldownReady(level, mage)"), HasSubstr("'Mage' has no Cooldown"));
  EXPECT_THAT(ErrorOf("API.Event.SubscribeChargeRefilled(level, mage)"), HasSubstr("'Mage' has no Charge"));
}

TEST_F(LibEvent, TheCounterCountsPhysicsSteps) {
  MakeRecorder();
  // The counter belongs to an InputSerializer, and until one is in the scene the subscription is
  // refused with an error.
  EXPECT_THAT(ErrorOf("API.Event.SubscribeCounterChanged(level)"), HasSubstr("no user-interface event system"));
  Engine::SceneObject* ui = Engine::SceneObject::Create("EventSystem");
  InputSerializer* serializer = ui->AddComponent<InputSerializer>();
  Step();
  // The expected values are offsets from the count read here, so the test does not depend on where
  // the counter starts.
  const int64_t start = serializer->GetCounter().GetCount();
  Run("API.Event.SubscribeCounterChanged(level)");
  Step(3);
  EXPECT_EQ(Events(), fmt::format("OnCounterChanged {0}; OnCounterChanged {1}; OnCounterChanged {2}", start + 1,
                                  start + 2, start + 3));
  Run("API.Event.UnsubscribeCounterChanged(level)");
  Step();
  EXPECT_EQ(Events(), "");
}

TEST_F(LibEvent, FocusChangesNameTheFocusedUnit) {
  MakeRecorder();
  json j = UnitJson("Tower", "ALLY");
  // The handler sits on a child named Click, yet the event names Tower, the unit above it. The
  // slot has no unit, so its own object is named.
  j["children"] = {{{"name", "Click"}, {"components", {{{"type", "MouseHandler"}}}}}};
  Combat::Unit* tower = SpawnUnit(j);
  MouseHandler* onTower = tower->GetSceneObject()->GetComponentInChildren<MouseHandler>();
  MouseHandler* onSlot = Engine::SceneObject::Create("Slot")->AddComponent<MouseHandler>();
  // Clears any focus set earlier, so that focusing the tower is certain to be a change.
  MouseHandler::SetFocus(nullptr);
  Run("API.Event.SubscribeFocusChanged(level)");
  MouseHandler::SetFocus(onTower);
  MouseHandler::SetFocus(onTower);  // no change, no event
  MouseHandler::SetFocus(onSlot);
  MouseHandler::SetFocus(nullptr);
  EXPECT_EQ(Events(), "OnFocusChanged Tower (SceneObject); OnFocusChanged Slot (SceneObject); OnFocusChanged nil");
  Run("API.Event.UnsubscribeFocusChanged(level)");
  MouseHandler::SetFocus(onSlot);
  MouseHandler::SetFocus(nullptr);
  EXPECT_EQ(Events(), "");
}

TEST_F(LibEvent, SubscriptionsOfADestroyedTriggerDoNothing) {
  Lua::Trigger* t = MakeRecorder();
  Combat::Unit* orc = SpawnUnit(UnitJson("Orc"), "orc");
  Run("API.Event.SubscribeUnitDied(level, orc) API.Event.SubscribeFocusChanged(level)");
  // Destroys the trigger while both of its subscriptions are still in place; the death and the
  // focus changes that follow then have no receiver.
  Engine::Object::DestroyImmediate(t->GetSceneObject());
  HealthOf(orc).SetLife(0);
  MouseHandler::SetFocus(Engine::SceneObject::Create("Slot")->AddComponent<MouseHandler>());
  MouseHandler::SetFocus(nullptr);
  EXPECT_EQ(Events(), "");
  // An empty record alone would not show a handler that was called and failed, so the error log is
  // checked too.
  EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u);
}

}  // namespace
}  // namespace Varnok::Testing
