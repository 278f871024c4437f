// The actor's animation clock, its hand-over to the model, and turning.
#include <gtest/gtest.h>

#include "engine/core/type_impl.h"
#include "tests/combat/combat_fixture.h"
#include "tests/combat/probe_player.h"

namespace Varnok::Testing {

VARNOK_DEFINE_TYPE(ProbePlayer)

namespace {

using Combat::AnimationEventType;
using Combat::AnimationParam;
using Combat::Unit;
using Combat::Components::Actor;
using Combat::Components::AnimationCallback;

// players keeps the model players in the order they were created, over all calls of WithModels in
// a test. The player on "Other" is left out, so indices match the list of flags.
class ActorTest : public CombatTest {
 protected:
  // A unit with model variants (named "Model" and active as given).
  Unit* WithModels(std::vector<bool> active, float playSpeed = 1) {
    json j = Fighter("U", "ALLY", 0);
    // Without Melee and Mover the unit has no attack or movement component that could make
    // requests of its own to the actor.
    Drop(j, "Melee");
    Drop(j, "Mover");
    Comp(j, "RegularUnit")["playSpeed"] = {{"baseValue", playSpeed}};
    Unit* u = SpawnUnit(j);
    // It has a player but not the name "Model", so the actor must not count it among its variants.
    Engine::SceneObject::Create("Other", &u->GetTransform())->AddComponent<ProbePlayer>();
    for (bool a : active) {
      Engine::SceneObject* m = Engine::SceneObject::Create("Model", &u->GetTransform());
      players.push_back(m->AddComponent<ProbePlayer>());
      m->SetActive(a);
    }
    return u;
  }
  // Steps until the callback has reported both events; their step numbers.
  std::vector<std::pair<int, AnimationEventType>> RunCallback(Actor& actor, const AnimationParam& p) {
    std::vector<std::pair<int, AnimationEventType>> events;
    // The callback reads step by reference. It is 0 during Play, so an event fired right inside
    // the call would show up as step 0.
    int step = 0;
    actor.Play(p, AnimationCallback::Lambda([&](Engine::Ref<Engine::Object>, AnimationEventType t) {
                 events.emplace_back(step, t);
               }),
               nullptr);
    // The limit of 200 steps ends the loop when an event never comes. The caller then sees fewer
    // than two entries.
    for (step = 1; step <= 200 && events.size() < 2; ++step) Step();
    return events;
  }
  std::vector<ProbePlayer*> players;
};

// A step is 0.02 s, and the times are divided by the play speed. At speed 2 a strike at 0.3 is due
// after 0.15 s, so it falls on step 8 (0.16 s), as step 7 is only at 0.14 s.
TEST_F(ActorTest, StrikeAndCompletionRunOnScaledSimulationTime) {
  struct Case {
    float playSpeed, strike, completed;
    int strikeStep, completedStep;
  } cases[] = {
      {2, 0.3f, 0.8f, 8, 20},  // 0.16 s and 0.40 s of simulation
      {1, 0.3f, 0.8f, 15, 40},
      {1, 0, 0, 1, 2},         // never both in one step
  };
  for (const Case& c : cases) {
    Unit* u = WithModels({true}, c.playSpeed);
    auto events = RunCallback(*u->GetActor(), {"attack", false, c.strike, c.completed});
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0], std::make_pair(c.strikeStep, AnimationEventType::STRIKE)) << c.playSpeed;
    EXPECT_EQ(events[1], std::make_pair(c.completedStep, AnimationEventType::COMPLETED)) << c.playSpeed;
    // The actor lets go of the callback once completion has been reported.
    EXPECT_FALSE(u->GetActor()->HasCallback());
  }
}

TEST_F(ActorTest, OnlyTheLastRequestOfAFrameReachesTheModel) {
  Unit* u = WithModels({true});
  Step();  // gathers the models
  // Drops whatever was played while the unit came up, so the list below holds only the requests of
  // this test.
  players[0]->plays.clear();
  int first = 0;
  // With both times at 0 this callback would fire in the very next steps. That first stays 0 shows
  // that the replaced request loses its callback as well as its animation.
  u->GetActor()->Play({"attack", false, 0, 0}, AnimationCallback::Lambda([&](Engine::Ref<Engine::Object>, AnimationEventType) { ++first; }), nullptr);
  u->GetActor()->Play("walk", true);
  Step(3);
  EXPECT_EQ(players[0]->plays, std::vector<std::string>{"walk loop"});
  EXPECT_EQ(first, 0);
}

TEST_F(ActorTest, PlaySpeedChangesReachTheModelAndStretchTheWindUp) {
  Unit* u = WithModels({true});
  Step();
  EXPECT_FLOAT_EQ(players[0]->speed, 1);
  int strikeStep = 0, step = 0;
  u->GetActor()->BlockingPlay({"cast", false, 0.3f, 0.8f},
                              AnimationCallback::Lambda([&](Engine::Ref<Engine::Object>, AnimationEventType t) {
                                if (t == AnimationEventType::STRIKE) strikeStep = step;
                              }),
                              nullptr);
  for (step = 1; step <= 5; ++step) Step();  // 0.1 s of 0.3 done
  u->playSpeed.SetBaseValue(0.5f);
  // The new speed is on the model before any further step runs.
  EXPECT_FLOAT_EQ(players[0]->speed, 0.5f);
  // Goes on from step 6 and stops at the strike, with 0 in strikeStep meaning that it has not come
  // yet.
  for (; step <= 100 && !strikeStep; ++step) Step();
  EXPECT_EQ(strikeStep, 25);  // the remaining 0.2 s take 0.4 s
  // Completion at 0.8 is still ahead, and the strike alone does not end the blocking.
  EXPECT_TRUE(u->GetActor()->IsBlocking());
}

TEST_F(ActorTest, LookAtMirrorsTheModelUnlessLocked) {
  for (bool locked : {false, true}) {
    Unit* u = WithModels({true});
    u->GetActor()->lockDirection = locked;
    Step();
    // Each pass adds another unit and players keeps growing, so the current model is the last
    // entry.
    Engine::Transform& model = players.back()->GetTransform();
    u->GetActor()->LookAt({-3, 0, 1});
    EXPECT_EQ(u->GetActor()->IsFlipped(), !locked);
    EXPECT_NEAR(model.GetLocalEulerAngles().y, locked ? 0 : 180, 1e-3);
    u->GetActor()->LookAt({0, 0, 5});  // straight ahead: unchanged
    EXPECT_EQ(u->GetActor()->IsFlipped(), !locked);
    u->GetActor()->LookAt({3, 0, 1});
    EXPECT_FALSE(u->GetActor()->IsFlipped());
    EXPECT_NEAR(model.GetLocalEulerAngles().y, 0, 1e-3);
  }
}

// The larger of x and z decides: sideways gives variant 1, otherwise positive z gives 0 and
// negative z gives 2. The tie at (-2, 2) goes to 0. The sign of x does not matter here, as (5,
// 0.1) and (-5, -0.1) both give 1.
TEST_F(ActorTest, ModelVariantIsChosenByDirection) {
  Unit* u = WithModels({true, false, false});
  Step();
  Actor& actor = *u->GetActor();
  ASSERT_EQ(actor.GetAnimationPlayers().size(), 3u);  // "Other" is not a model
  EXPECT_EQ(actor.GetAnimationPlayer(), players[0]);
  struct Case {
    Engine::Vector3 towards;
    int variant;
  } cases[] = {{{0, 0, 5}, 0}, {{5, 0, 0.1f}, 1}, {{1, 0, -5}, 2}, {{-2, 0, 2}, 0}, {{-5, 0, -0.1f}, 1}};
  for (const Case& c : cases) {
    actor.LookAt(c.towards);
    EXPECT_EQ(actor.GetAnimationPlayer(), players[c.variant]) << c.towards.x << "," << c.towards.z;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(players[i]->GetSceneObject()->IsActiveSelf(), i == c.variant);
    // The chosen model is also moved to the front of the unit's children, ahead of "Other", which
    // was created before the models.
    EXPECT_EQ(players[c.variant]->GetTransform().GetSiblingIndex(), 0);
  }
}

// Variants 0 and 2 both start active, and the later one is in use.
TEST_F(ActorTest, LastActiveModelIsInUseAndAReplacementTakesItsSlot) {
  Unit* u = WithModels({true, false, true});
  Step();
  Actor& actor = *u->GetActor();
  EXPECT_EQ(actor.GetAnimationPlayer(), players[2]);
  Engine::SceneObject* swap = Engine::SceneObject::Create("Model", &u->GetTransform());
  auto* replacement = swap->AddComponent<ProbePlayer>();
  actor.AttachPlayer(replacement);
  EXPECT_EQ(actor.GetAnimationPlayer(), replacement);
  // The new player takes over slot 2, so the direction-to-variant order stays intact and the list
  // does not grow at the front.
  EXPECT_EQ(actor.GetAnimationPlayers()[2].Get(), replacement);
  EXPECT_EQ(actor.GetAnimationPlayers()[0].Get(), players[0]);
  // The unit's play speed is handed over on attaching, before any step.
  EXPECT_FLOAT_EQ(replacement->speed, 1);
  u->GetActor()->Play("idle", true);
  Step();
  EXPECT_EQ(replacement->plays, std::vector<std::string>{"idle loop"});
}

}  // namespace
}  // namespace Varnok::Testing
