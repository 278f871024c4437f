// The unit state machine and the melee pairing it decides.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "abilities/caster.h"
#include "tests/combat/combat_fixture.h"

namespace Varnok::Testing {
namespace {

using Combat::Unit;
using Combat::States::StateType;

// Drives the state machine by raising finds and sending messages, then checks three things that
// must agree: the state, the melee targets on both sides, and the transform each mover follows.
class StateMachineTest : public CombatTest {
 protected:
  // Fighters that never search by themselves; tests hand them their finds.
  Unit* Quiet(const std::string& name, const std::string& team, float x, bool blocker = false) {
    json j = Fighter(name, team, x);
    Comp(j, "Melee")["findInterval"] = 0;
    Comp(j, "Melee")["blockTarget"] = blocker;
    return SpawnUnit(j);
  }
  // Raises the melee's event instead of calling NotifyTargetFound. A state that does not listen to
  // the event ignores it silently, while the direct call would log an unhandled message.
  static void Finds(Unit* a, Unit* b) { MeleeOf(a).TargetFoundEvent.Raise(b); }
  static Engine::Transform* MoverTarget(Unit* u) { return MoverOf(u).target.Get(); }
};

TEST_F(StateMachineTest, BlockerHoldsAnIdleEnemyAndWalksToIt) {
  Unit* a = Quiet("Blocker", "ALLY", 0, true);
  Unit* b = Quiet("Enemy", "ENEMY", 2);
  Finds(a, b);
  EXPECT_EQ(a->GetState(), StateType::ENGAGED);
  EXPECT_EQ(b->GetState(), StateType::ENGAGED);
  EXPECT_EQ(MeleeOf(a).GetTarget(), b);
  EXPECT_EQ(MeleeOf(b).GetTarget(), a);
  EXPECT_EQ(MoverTarget(a), &b->GetTransform());
  EXPECT_EQ(MoverTarget(b), &b->GetTransform());  // held in place
  // The joint offset is the sum of both fighters' own offsets: 0.5 + 0.5 and 0.3 + 0.3.
  EXPECT_EQ(MoverOf(a).targetOffset, Engine::Vector2(1.0f, 0.6f));
  RunFor(2);
  // A mover whose target is its own unit stands still, so only the blocker walks: from 0 to 2 - 1
  // = 1.
  EXPECT_FLOAT_EQ(Pos(b).x, 2);
  EXPECT_NEAR(Pos(a).x, 1, 0.011);  // stops beside it, on the side it came from
  EXPECT_LT(std::fabs(Pos(a).z), 0.6f);  // spread in depth within the joint tolerance
  EXPECT_FALSE(MoverOf(a).IsMoving());
  EXPECT_TRUE(MeleeOf(a).IsNearTarget());
  EXPECT_TRUE(MeleeOf(b).IsNearTarget());
}

TEST_F(StateMachineTest, NonBlockersWalkTowardsEachOther) {
  Unit* a = Quiet("Soldier", "ALLY", 0);
  Unit* b = Quiet("Enemy", "ENEMY", 3);
  Finds(a, b);
  EXPECT_EQ(MoverTarget(a), &b->GetTransform());
  EXPECT_EQ(MoverTarget(b), &a->GetTransform());
  RunFor(2);
  EXPECT_GT(Pos(a).x, 0.2f);
  EXPECT_LT(Pos(b).x, 2.8f);
  // Both walk until the gap of 3 has shrunk to the joint offset of 1.
  EXPECT_NEAR(Pos(b).x - Pos(a).x, 1, 0.03);
  EXPECT_TRUE(MeleeOf(a).IsNearTarget());
}

TEST_F(StateMachineTest, EngagedUnitSwitchesFromAForeignFightToAFreshEnemy) {
  Unit* s = Quiet("Soldier", "ALLY", 0);
  Unit* a = Quiet("Chaser", "ALLY", 0);
  Unit* b = Quiet("Busy", "ENEMY", 1);
  Unit* c = Quiet("Fresh", "ENEMY", 3);
  Finds(s, b);  // s and b fight each other
  Finds(a, b);  // b is busy: a chases it, b does not answer
  ASSERT_EQ(a->GetState(), StateType::ENGAGED);
  ASSERT_EQ(MeleeOf(a).GetTarget(), b);
  ASSERT_EQ(MeleeOf(b).GetTarget(), s);
  // The target b fights s and not a, so a is free to leave it for c, who can answer. The switch
  // must also take a off b's attacker list, or b would go on counting an attacker that has left.
  Finds(a, c);
  EXPECT_EQ(MeleeOf(a).GetTarget(), c);
  EXPECT_EQ(MeleeOf(c).GetTarget(), a);
  EXPECT_EQ(c->GetState(), StateType::ENGAGED);
  EXPECT_EQ(MoverTarget(a), &c->GetTransform());
  EXPECT_EQ(MoverTarget(c), &a->GetTransform());
  EXPECT_EQ(MeleeOf(b).GetTarget(), s);  // the old fight goes on
  ASSERT_EQ(MeleeOf(b).GetTargetOf().size(), 1u);
  EXPECT_EQ(MeleeOf(b).GetTargetOf()[0].Get(), s);
}

TEST_F(StateMachineTest, EngagedUnitInItsOwnFightPullsAFreshEnemyIn) {
  Unit* a = Quiet("Blocker", "ALLY", 0, true);
  Unit* b = Quiet("First", "ENEMY", 1);
  Unit* c = Quiet("Second", "ENEMY", 3);
  Finds(a, b);
  // Here b does target a, so a stays in that fight. Only c changes: it acquires a and walks to it,
  // which makes two attackers on a.
  Finds(a, c);  // a keeps b; c is drawn to a
  EXPECT_EQ(MeleeOf(a).GetTarget(), b);
  EXPECT_EQ(MeleeOf(c).GetTarget(), a);
  EXPECT_EQ(MoverTarget(c), &a->GetTransform());
  EXPECT_EQ(MeleeOf(a).CountTargetOf(), 2);
  Finds(a, b);  // not in DEFAULT: nothing happens
  EXPECT_EQ(MeleeOf(a).CountTargetOf(), 2);
}

TEST_F(StateMachineTest, TargetDeathHandsOverToTheNextAttacker) {
  // Runs the same death with and without a second attacker: with one, the survivor turns to it;
  // without one, it goes back to DEFAULT.
  for (bool second : {true, false}) {
    Unit* a = Quiet("Soldier", "ALLY", 0);
    Unit* b = Quiet("First", "ENEMY", 1);
    Unit* c = second ? Quiet("Second", "ENEMY", 2) : nullptr;
    Finds(a, b);
    if (c) Finds(c, a);  // a is engaged: c takes it on, a does not answer
    // The death empties b's attacker list, and a then looks for a new target among its own
    // attackers, where c is waiting.
    HealthOf(b).SetLife(0);
    EXPECT_EQ(b->GetState(), StateType::DEAD);
    EXPECT_EQ(MeleeOf(b).GetTargetOf().size(), 0u);
    if (second) {
      EXPECT_EQ(a->GetState(), StateType::ENGAGED);
      EXPECT_EQ(MeleeOf(a).GetTarget(), c);
      EXPECT_EQ(MoverTarget(a), &c->GetTransform());
    } else {
      EXPECT_EQ(a->GetState(), StateType::DEFAULT);
      EXPECT_EQ(MeleeOf(a).GetTarget(), nullptr);
      // The mover's target has to be cleared as well, or a would go on following the dead unit
      // instead of its path.
      EXPECT_EQ(MoverTarget(a), nullptr);
    }
    // The streamed part is evaluated only if the check fails, so Errors()[0] is never read from an
    // empty list.
    EXPECT_TRUE(Errors().empty()) << Errors()[0];
  }
}

TEST_F(StateMachineTest, DisablingAnEngagedUnitReleasesItsAttackers) {
  Unit* a = Quiet("Soldier", "ALLY", 0);
  Unit* b = Quiet("First", "ENEMY", 1);
  Unit* c = Quiet("Second", "ENEMY", 2);
  Finds(a, b);
  Finds(c, a);
  // Both directions have to come apart: b, which a was fighting, and c, which had only taken a on.
  a->GetSceneObject()->SetActive(false);
  EXPECT_EQ(b->GetState(), StateType::DEFAULT);
  EXPECT_EQ(c->GetState(), StateType::DEFAULT);
  EXPECT_EQ(MeleeOf(a).CountTargetOf(), 0);
  EXPECT_EQ(MeleeOf(a).GetTarget(), nullptr);
  // Enabling starts afresh in DEFAULT; nothing of the earlier fight comes back.
  a->GetSceneObject()->SetActive(true);
  EXPECT_EQ(a->GetState(), StateType::DEFAULT);
  EXPECT_EQ(MoverTarget(a), nullptr);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(StateMachineTest, MoveOrderReleasesAttackersAndWalksPastEnemies) {
  Unit* a = Quiet("Soldier", "ALLY", 0);
  Unit* b = Quiet("First", "ENEMY", 1);
  Finds(a, b);
  MoverOf(a).wayPoints = {{0, 1}};
  MoverOf(a).nextWayPoint = 0;
  // The order ends the fight on both sides, so b must not keep a target that walks away.
  a->NotifyMove();
  EXPECT_EQ(a->GetState(), StateType::MOVING);
  EXPECT_EQ(b->GetState(), StateType::DEFAULT);
  EXPECT_EQ(MeleeOf(b).GetTarget(), nullptr);
  // A repeated order while moving is accepted without a logged error, as the check at the end
  // confirms.
  a->NotifyMove();
  EXPECT_EQ(a->GetState(), StateType::MOVING);
  Unit* c = Quiet("Passing", "ENEMY", 0.5f);
  Finds(a, c);  // not listening while moving
  EXPECT_EQ(c->GetState(), StateType::DEFAULT);
  // The walk takes half of this second; the rest leaves time for the mover to announce the end of
  // its path, which brings the unit back to DEFAULT.
  RunFor(1);  // 1 unit at speed 2: arrives, finishes, back to DEFAULT
  EXPECT_EQ(a->GetState(), StateType::DEFAULT);
  EXPECT_NEAR(Pos(a).z, 1, 1e-5);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(StateMachineTest, DeadUnitSwitchesItsComponentsOffUntilRevived) {
  Unit* a = Quiet("Soldier", "ALLY", 0);
  // The caster is added after the spawn, so this also covers a component that was not there when
  // the unit started.
  a->GetSceneObject()->AddComponent<Combat::Components::Caster>();
  HealthOf(a).SetLife(0);
  ASSERT_EQ(a->GetState(), StateType::DEAD);
  EXPECT_FALSE(MoverOf(a).IsEnabled());
  EXPECT_FALSE(MeleeOf(a).IsEnabled());
  EXPECT_FALSE(a->GetCaster()->IsEnabled());
  HealthOf(a).Revive();
  EXPECT_EQ(a->GetState(), StateType::DEFAULT);
  EXPECT_TRUE(MoverOf(a).IsEnabled());
  EXPECT_TRUE(MeleeOf(a).IsEnabled());
  EXPECT_TRUE(a->GetCaster()->IsEnabled());
}

// Every message a state does not handle is logged with its text and ignored.
TEST_F(StateMachineTest, UnhandledMessagesAreLoggedAndIgnored) {
  struct Message {
    const char* text;
    std::function<void(Unit*, Unit*)> send;
  };
  // The rows below refer to these entries by position, from 0. A new message belongs at the end,
  // or the numbers in the rows must be changed with it.
  const Message messages[] = {
      {"unhandled died message", [](Unit* u, Unit*) { u->NotifyDied(); }},
      {"unhandled revived message", [](Unit* u, Unit*) { u->NotifyRevived(); }},
      {"unhandled target found message", [](Unit* u, Unit* other) { u->NotifyTargetFound(other); }},
      {"unhandled target acquired message", [](Unit* u, Unit*) { u->NotifyTargetAcquired(); }},
      {"unhandled release target message", [](Unit* u, Unit*) { u->NotifyReleaseTarget(); }},
      {"unhandled move message", [](Unit* u, Unit*) { u->NotifyMove(); }},
      {"unhandled move finished message", [](Unit* u, Unit*) { u->NotifyMoveFinished(); }},
  };
  // Which messages each state leaves unhandled.
  struct Row {
    StateType state;
    std::vector<int> unhandled;  // indexes into messages
  } rows[] = {
      {StateType::DEFAULT, {1, 4, 6}},
      {StateType::ENGAGED, {1, 3, 6}},
      {StateType::MOVING, {1, 2, 3, 4}},
      {StateType::DEAD, {0, 2, 3, 4, 5, 6}},
  };
  // Each pair of state and message gets new units. DEFAULT with {1, 4, 6}, for instance, sends
  // revived, release target and move finished.
  for (const Row& row : rows) {
    for (int m : row.unhandled) {
      Unit* u = Quiet("U", "ALLY", 0);
      Unit* other = Quiet("O", "ENEMY", 1);
      // Each state is reached the way it is in play, and DEFAULT needs nothing since units start
      // there.
      if (row.state == StateType::ENGAGED) Finds(u, other);
      if (row.state == StateType::MOVING) u->NotifyMove();
      if (row.state == StateType::DEAD) HealthOf(u).SetLife(0);
      ASSERT_EQ(u->GetState(), row.state);
      // Cleared after the set-up, so that the exact comparison below sees only what the message
      // itself logs.
      log.Clear();
      // A third unit serves as the find, since other may already be the target of u.
      messages[m].send(u, Quiet("Fresh", "ENEMY", 2));
      EXPECT_EQ(u->GetState(), row.state) << messages[m].text;
      EXPECT_EQ(Errors(), std::vector<std::string>{messages[m].text}) << int(row.state);
      ASSERT_FALSE(log.records.empty());
      // The log entry carries the unit's object, so a message can be traced to the unit that got
      // it.
      EXPECT_EQ(log.records.back().context.Get(), u->GetSceneObject());
      // Takes this pair out of play before the next message is tried.
      u->GetSceneObject()->SetActive(false);
      other->GetSceneObject()->SetActive(false);
    }
  }
}

TEST_F(StateMachineTest, UnitNeverPairsWithItself) {
  Unit* a = Quiet("Soldier", "ALLY", 0);
  // Taking itself as a target would also make its mover follow its own transform, and the unit
  // would stand still.
  Finds(a, a);
  EXPECT_EQ(a->GetState(), StateType::DEFAULT);
  EXPECT_EQ(MeleeOf(a).GetTarget(), nullptr);
}

}  // namespace
}  // namespace Varnok::Testing
