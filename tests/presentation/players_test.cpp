// The skeletal and state-machine players over our animation runtime.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

#include "engine/anim/animator.h"
#include "engine/anim/skeleton_component.h"
#include "engine/core/time.h"
#include "engine/data/catalog.h"
#include "engine/register_types.h"
#include "presentation/animation_event_handler.h"
#include "presentation/mecanim_player.h"
#include "presentation/register_types.h"
#include "presentation/spine_player.h"
#include "tests/support/test_world.h"

namespace Varnok::Testing {
namespace {

using nlohmann::json;

// Drives the skeletal and state-machine players through whole spawned objects and checks what ends
// up playing. The fixture writes JSON assets to a temporary directory, then makes a catalog over
// it the current one; tests spawn objects whose components name those assets, call Play, move time
// on with Step and read track 0 back from the skeleton. A step is 0.02 s, so step counts are
// chosen against the delays and event times in that unit. A test that writes further assets sets
// up a new catalog afterwards.
class PlayersTest : public TestWorld {
 protected:
  // Spawned JSON names its components by type string, so both sets of types are registered before
  // a test body can spawn anything.
  PlayersTest() {
    Engine::RegisterEngineTypes();
    Visuals::RegisterPresentationTypes();
    // "attack" carries three events inside its 0.6 s: two named "hit" with different payloads, and
    // one that no player here lists. The tests count on these exact times and payloads, and on
    // "idle" having no events.
    Write("anim/hero.asset.json", {{"type", "SkeletonData"},
                                   {"startAnimation", "idle"},
                                   {"animations",
                                    {{{"name", "idle"}, {"duration", 1}, {"loop", true}},
                                     {{"name", "walk"}, {"duration", 0.8}, {"loop", true}},
                                     {{"name", "attack"},
                                      {"duration", 0.6},
                                      {"events",
                                       {{{"name", "hit"}, {"time", 0.3}, {"floatValue", 1.5}},
                                        {{"name", "hit"}, {"time", 0.4}, {"intValue", 3}, {"stringValue", "boom"}},
                                        {{"name", "unlisted"}, {"time", 0.45}, {"intValue", 9}}}}}}}});
    // An extension's action is what a state asks the player for, and it need not match the state's
    // name: "run" asks for "walk". The skeleton has no "hit" animation, so that state is used only
    // with the Mecanim player.
    Write("anim/ext_idle.asset.json", {{"type", "StateMachineExtension"}, {"action", "idle"}, {"isLooping", true}});
    Write("anim/ext_run.asset.json", {{"type", "StateMachineExtension"}, {"action", "walk"}, {"isLooping", true}});
    Write("anim/ext_hit.asset.json", {{"type", "StateMachineExtension"}, {"action", "hit"}});
    // "speed" defaults to 1, so "run" is not left at once through its LESS 0.1 condition. No
    // transition leads to "hit"; it is reached by a direct Play and left through "next".
    Write("anim/hero_states.asset.json",
          {{"type", "AnimatorController"},
           {"defaultState", "idle"},
           {"parameters", {{{"name", "run"}, {"type", "TRIGGER"}}, {{"name", "speed"}, {"type", "FLOAT"}, {"defaultFloat", 1}}}},
           {"states",
            {{{"name", "idle"}, {"loop", true}, {"behaviours", {{{"asset", "anim/ext_idle"}}}}},
             {{"name", "run"},
              {"length", 0.5},
              {"loop", true},
              {"behaviours", {{{"asset", "anim/ext_run"}}}},
              {"events", {{{"name", "step"}, {"time", 0.25}}, {{"name", "other"}, {"time", 0.1}}}}},
             {{"name", "hit"}, {"length", 0.4}, {"next", "idle"}, {"behaviours", {{{"asset", "anim/ext_hit"}}}}}}},
           {"transitions",
            {{{"from", "idle"}, {"to", "run"}, {"conditions", {{{"parameter", "run"}, {"mode", "IF"}}}}},
             {{"from", "run"},
              {"to", "idle"},
              {"conditions", {{{"parameter", "speed"}, {"mode", "LESS"}, {"threshold", 0.1}}}}}}}});
    catalog_ = std::make_unique<Engine::Catalog>(TempDir().string());
    // The current catalog is set as a raw pointer; the fixture keeps the ownership in catalog_.
    Engine::Catalog::SetCurrent(catalog_.get());
  }
  // The destructor body runs before catalog_ is destroyed, so the current pointer is cleared while
  // the catalog still exists.
  ~PlayersTest() override { Engine::Catalog::SetCurrent(nullptr); }

  void Write(const std::string& rel, const json& j) {
    // The asset's subdirectory has to exist first, as an ofstream creates files but not
    // directories.
    std::filesystem::create_directories((TempDir() / rel).parent_path());
    // The stream is a temporary, so the file is flushed and closed by the end of this statement
    // and can be read straight away.
    std::ofstream(TempDir() / rel) << j.dump(2);
  }
  // An object with a world skeleton and a skeletal player.
  Engine::SceneObject* Hero(json player = json::object(), json more = json::array()) {
    // This also works when a caller passes {}, which arrives as a null value: the first keyed
    // write turns it into an object.
    player["type"] = "SpinePlayer";
    json components = {{{"type", "SkeletonAnimation"}, {"skeletonData", {{"asset", "anim/hero"}}}}, player};
    for (auto& c : more) components.push_back(c);
    return Spawn(json({{"name", "Hero"}, {"components", components}}).dump());
  }
  static Engine::SkeletonAnimation* Skeleton(Engine::SceneObject* o) { return o->GetComponent<Engine::SkeletonAnimation>(); }
  static SpinePlayer* Player(Engine::SceneObject* o) { return o->GetComponent<SpinePlayer>(); }
  // Gives the animation name on track 0, or an empty string when nothing is on that track.
  static std::string Current(Engine::SceneObject* o) {
    Engine::TrackEntry* e = Skeleton(o)->GetAnimationState().GetCurrent(0);
    return e ? e->animation->name : "";
  }

  std::unique_ptr<Engine::Catalog> catalog_;
};

// The skeleton starts its own animation on spawning, while a Play before the first frame is stored
// and applied during that frame. The second object shows that without a request the skeleton's
// start simply stays.
TEST_F(PlayersTest, RequestBeforeTheFirstFrameWinsOverTheSkeletonsStart) {
  Engine::SceneObject* hero = Hero();
  EXPECT_EQ(Current(hero), "idle");  // the skeleton's own start
  Player(hero)->Play("walk", true);
  EXPECT_EQ(Current(hero), "idle");  // remembered only
  Step();
  EXPECT_EQ(Current(hero), "walk");
  EXPECT_TRUE(Skeleton(hero)->GetAnimationState().GetCurrent(0)->loop);

  Engine::SceneObject* plain = Hero();
  Step();
  EXPECT_EQ(Current(plain), "idle");
}

TEST_F(PlayersTest, MeshIsHiddenForTheFirstFrame) {
  Engine::SceneObject* hero = Hero();
  Step();
  EXPECT_FALSE(Skeleton(hero)->IsMeshVisible());
  Step();
  EXPECT_TRUE(Skeleton(hero)->IsMeshVisible());
}

// The delay is set after the first frame, so it applies to this Play alone. 0.5 s is 25 steps:
// after 24 (0.48 s) the skeleton is still off, and the last two bring the unpaused total to 26,
// clear of rounding at the boundary.
TEST_F(PlayersTest, StartDelayHidesTheSkeletonForGameTime) {
  Engine::SceneObject* hero = Hero();
  Step();
  Player(hero)->startDelay = 0.5f;
  Player(hero)->Play("attack", false);
  EXPECT_FALSE(Skeleton(hero)->IsEnabled());
  Step(24);
  EXPECT_FALSE(Skeleton(hero)->IsEnabled());
  // The old animation stays on the track during the wait; the new one replaces it only when the
  // delay ends.
  EXPECT_EQ(Current(hero), "idle");
  Engine::Time::SetTimeScale(0);  // paused: the wait does not end
  Step(100);
  EXPECT_FALSE(Skeleton(hero)->IsEnabled());
  Engine::Time::SetTimeScale(1);
  Step(2);
  EXPECT_TRUE(Skeleton(hero)->IsEnabled());
  EXPECT_EQ(Current(hero), "attack");
}

TEST_F(PlayersTest, DeactivationDuringADelayedStartLeavesTheSkeletonOn) {
  // A skeleton without a starting animation: re-enabling replays nothing.
  Write("anim/bare.asset.json", {{"type", "SkeletonData"}, {"animations", {{{"name", "walk"}, {"duration", 1}}}}});
  // Assigning catalog_ destroys the old catalog, so it is first withdrawn as the current one;
  // otherwise the pointer would dangle until the next SetCurrent.
  Engine::Catalog::SetCurrent(nullptr);
  catalog_ = std::make_unique<Engine::Catalog>(TempDir().string());
  Engine::Catalog::SetCurrent(catalog_.get());
  json j = {{"name", "Prop"},
            {"components",
             {{{"type", "SkeletonAnimation"}, {"skeletonData", {{"asset", "anim/bare"}}}},
              {{"type", "SpinePlayer"}, {"startDelay", 0.5}}}}};
  Engine::SceneObject* prop = Spawn(j.dump());
  Step();
  Player(prop)->Play("walk", true);
  ASSERT_FALSE(Skeleton(prop)->IsEnabled());
  prop->SetActive(false);  // the wait stops with the object
  prop->SetActive(true);
  // 40 steps are 0.8 s, well past the 0.5 s delay, so a skeleton left off by the interrupted wait
  // would be noticed here.
  Step(40);
  EXPECT_TRUE(Skeleton(prop)->IsEnabled());
  // Delayed starts still work afterwards.
  Player(prop)->Play("walk", true);
  EXPECT_FALSE(Skeleton(prop)->IsEnabled());
  // 30 steps are 0.6 s, enough for the whole delay to run out again.
  Step(30);
  EXPECT_TRUE(Skeleton(prop)->IsEnabled());
  EXPECT_EQ(Current(prop), "walk");
}

// A delay of -0.25 does not wait: the track begins at 0.25 s. No step lies between Play and the
// check, so the track time is the offset alone.
TEST_F(PlayersTest, NegativeDelayStartsPartWayIn) {
  Engine::SceneObject* hero = Hero({{"startDelay", -0.25}});
  Step();
  Player(hero)->Play("walk", true);
  EXPECT_EQ(Current(hero), "walk");
  EXPECT_FLOAT_EQ(Skeleton(hero)->GetAnimationState().GetCurrent(0)->trackTime, 0.25f);
}

TEST_F(PlayersTest, UnknownAnimationIsReportedAndTheOldOneGoesOn) {
  Engine::SceneObject* hero = Hero();
  Step();
  Player(hero)->Play("fly", true);
  // Reported through the event logger: a debug line in development builds.
  Engine::Log::SetDevelopmentBuild(true);
  // Asked a second time because the log line is looked for at debug level, which the development
  // build setting has only just turned on. The report names the skeleton data, "hero", not the
  // object, "Hero".
  Player(hero)->Play("fly", true);
  EXPECT_TRUE(log.Contains(Engine::LogLevel::Debug, "LogException Skeleton=hero, Animation=fly"));
  EXPECT_EQ(Current(hero), "idle");
}

TEST_F(PlayersTest, SkeletalEventsReachOnlyTheHandlersWithAPayload) {
  // Only "hit" is listed on the player, so the "unlisted" event at 0.45 s has no handlers to
  // reach.
  Engine::SceneObject* hero = Hero({{"events", {{{"name", "hit"}}}}});
  Step();
  std::vector<std::string> got;
  SpinePlayer::NamedEvent* hit = Player(hero)->FindEvent("hit");
  ASSERT_TRUE(hit);
  hit->intHandler.Add(Engine::Delegate<int>::Lambda([&](int v) { got.push_back("int " + std::to_string(v)); }));
  hit->floatHandler.Add(Engine::Delegate<float>::Lambda([&](float v) { got.push_back("float " + std::to_string(v)); }));
  hit->stringHandler.Add(Engine::Delegate<const std::string&>::Lambda([&](const std::string& v) { got.push_back("string " + v); }));
  Player(hero)->Play("attack", false);
  Step(14);  // 0.28 s
  EXPECT_TRUE(got.empty());
  // This brings the total to 0.88 s, past both hits and the 0.6 s end. The animation does not
  // loop, so no event comes twice.
  Step(30);
  // The hit at 0.3 s carries only a float, the one at 0.4 s an int and a string. Values absent
  // from the asset call nothing, hence no "int 0" or "float 0.000000", and the int handler runs
  // before the string one.
  EXPECT_EQ(got, (std::vector<std::string>{"float 1.500000", "int 3", "string boom"}));
}

// What is replayed is the request made before the first frame, "walk", and not the latest one,
// "attack". No step follows the reactivation, so the replay happens within SetActive itself.
TEST_F(PlayersTest, ReenablingReplaysTheFirstRequest) {
  Engine::SceneObject* hero = Hero();
  Player(hero)->Play("walk", true);
  Step();
  Player(hero)->Play("attack", false);
  EXPECT_EQ(Current(hero), "attack");
  hero->SetActive(false);
  hero->SetActive(true);
  EXPECT_EQ(Current(hero), "walk");
  // Re-enabling does not bring back the hidden first frame of a new object.
  EXPECT_TRUE(Skeleton(hero)->IsMeshVisible());
}

TEST_F(PlayersTest, SpeedAndTimeScaleFlagsReachEverySkeleton) {
  Engine::SceneObject* hero = Hero({}, {{{"type", "SkeletonGraphic"}, {"skeletonData", {{"asset", "anim/hero"}}}}});
  Player(hero)->ChangeSpeed(2);
  EXPECT_FLOAT_EQ(Skeleton(hero)->timeScale, 2);
  EXPECT_FLOAT_EQ(hero->GetComponent<Engine::SkeletonGraphic>()->timeScale, 2);
  // The world skeleton's state is the one played.
  Step();
  Player(hero)->Play("walk", true);
  EXPECT_EQ(Current(hero), "walk");
  // Play leaves the graphic on its own start animation, although ChangeSpeed above reached both
  // skeletons.
  EXPECT_EQ(hero->GetComponent<Engine::SkeletonGraphic>()->GetAnimationState().GetCurrent(0)->animation->name, "idle");

  // The flag is set on the player only; after one frame it has been passed on to the skeleton.
  Engine::SceneObject* ui = Hero({{"ignoreTimeScale", true}});
  Step();
  EXPECT_TRUE(Skeleton(ui)->ignoreTimeScale);
}

TEST_F(PlayersTest, SetUpPoseIsRestoredOnEveryAnimationStart) {
  Engine::SceneObject* hero = Hero();
  Step(3);
  EXPECT_FALSE(Skeleton(hero)->IsInSetupPose());
  Player(hero)->Play("walk", true);
  // Checked before any step: Play itself resets the pose, and the next update then poses the
  // skeleton from the new animation.
  EXPECT_TRUE(Skeleton(hero)->IsInSetupPose());
  Step();
  EXPECT_FALSE(Skeleton(hero)->IsInSetupPose());
}

// Follows the whole chain: a trigger moves the state machine, the new state's extension asks the
// skeletal player for its action, and the state's timed events go to the handler component by
// name.
TEST_F(PlayersTest, StateMachineDrivesTheSkeletalPlayer) {
  Engine::SceneObject* hero = Hero({}, {{{"type", "Animator"}, {"controller", {{"asset", "anim/hero_states"}}}},
                                        {{"type", "AnimationEventHandler"}, {"events", {{{"name", "step"}}}}}});
  auto* animator = hero->GetComponent<Engine::Animator>();
  auto* handler = hero->GetComponent<Visuals::AnimationEventHandler>();
  int steps = 0;
  handler->FindEvent("step")->handler.Add(Engine::Delegate<>::Lambda([&] { ++steps; }));
  Step();
  EXPECT_EQ(animator->GetCurrentStateName(), "idle");
  EXPECT_EQ(Current(hero), "idle");
  animator->SetTrigger("run");
  Step();
  EXPECT_EQ(animator->GetCurrentStateName(), "run");
  EXPECT_EQ(Current(hero), "walk");  // the state's extension asked the player
  EXPECT_FALSE(animator->GetBool("run"));  // the trigger was used up
  RunFor(1);
  EXPECT_EQ(steps, 2);  // "step" at 0.25 s of each 0.5 s pass; "other" is not listed
  // 0 is below the transition's threshold of 0.1, so the next step leads back to "idle".
  animator->SetFloat("speed", 0);
  Step();
  EXPECT_EQ(animator->GetCurrentStateName(), "idle");
  // An unknown parameter is logged as a warning and does not throw.
  animator->SetFloat("missing", 1);
  EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "parameter 'missing' does not exist"));
}

TEST_F(PlayersTest, MecanimPlayerJumpsToStatesAndSetsTheSpeed) {
  json j = {{"name", "Prop"},
            {"components", {{{"type", "Animator"}, {"controller", {{"asset", "anim/hero_states"}}}}, {{"type", "MecanimPlayer"}}}}};
  Engine::SceneObject* prop = Spawn(j.dump());
  auto* animator = prop->GetComponent<Engine::Animator>();
  auto* player = prop->GetComponent<MecanimPlayer>();
  // The jump takes effect within the call, without a step. The true passed for looping does not
  // hold the state: "hit" is not a looping state in the controller, so it still moves on after one
  // pass.
  player->Play("hit", true);  // the extension of "hit" asks for "hit" again: no restart loop
  EXPECT_EQ(animator->GetCurrentStateName(), "hit");
  player->ChangeSpeed(2);
  EXPECT_FLOAT_EQ(animator->speed, 2);
  Step(9);  // 0.18 s at speed 2
  EXPECT_EQ(animator->GetCurrentStateName(), "hit");
  // At speed 2, nine steps cover 0.36 s of the state's 0.4 s and eleven cover 0.44 s.
  Step(2);  // a pass of 0.4 s is over after 0.2 s: the state moves on
  EXPECT_EQ(animator->GetCurrentStateName(), "idle");
  player->Play("fly", false);
  EXPECT_EQ(animator->GetCurrentStateName(), "idle");
  EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "state 'fly' could not be found"));
}

// Updates the animation state directly in one large stride, so events crossed within a single
// Update must all be raised, including those of earlier passes.
TEST_F(PlayersTest, SkeletonTracksRaiseTheirEventsOncePerPass) {
  Engine::SceneObject* hero = Hero();
  Step();
  Engine::SkeletonAnimationState& state = Skeleton(hero)->GetAnimationState();
  std::vector<std::string> seen;
  state.EventNotice.Add(Engine::Delegate<Engine::TrackEntry&, const Engine::SkeletonEventData&>::Lambda(
      [&](Engine::TrackEntry& e, const Engine::SkeletonEventData& ev) {
        seen.push_back(e.animation->name + ":" + ev.name);
      }));
  struct Case {
    const char* animation;
    bool loop;
    float seconds;
    size_t events;
  } cases[] = {
      {"attack", false, 2.0f, 3},  // each timed event once, then the animation holds its end
      {"attack", true, 1.5f, 6},   // three events in each of the two whole 0.6 s passes
      {"idle", true, 3.0f, 0},
  };
  for (const Case& c : cases) {
    seen.clear();
    state.SetAnimation(0, c.animation, c.loop);
    // In the looping case 1.5 s is two passes of 0.6 s plus 0.3 s, which ends right at the first
    // hit of a third pass; the expected six count none from there. Changing the times can shift
    // this.
    state.Update(c.seconds);
    EXPECT_EQ(seen.size(), c.events) << c.animation << (c.loop ? " loop" : "");
  }
  // The state accepts track 0 only, and unlike the player it throws for an unknown animation.
  // Neither failed call disturbs the "idle" left by the last case.
  EXPECT_THROW(state.SetAnimation(1, "idle", true), std::invalid_argument);
  EXPECT_THROW(state.SetAnimation(0, "swim", true), std::invalid_argument);
  EXPECT_EQ(state.GetCurrent(0)->animation->name, "idle");
}

TEST_F(PlayersTest, WithoutARequestTheLastPresentSkeletonsStartIsPlayed) {
  Write("anim/flag.asset.json", {{"type", "SkeletonData"},
                                 {"startAnimation", "wave"},
                                 {"animations", {{{"name", "wave"}, {"duration", 1}, {"loop", true}}}}});
  Engine::Catalog::SetCurrent(nullptr);
  catalog_ = std::make_unique<Engine::Catalog>(TempDir().string());
  Engine::Catalog::SetCurrent(catalog_.get());
  // A user-interface skeleton beside the render-texture one: the former's start wins.
  json j = {{"name", "Banner"},
            {"components",
             {{{"type", "SkeletonGraphicRT"}, {"skeletonData", {{"asset", "anim/hero"}}}},
              {{"type", "SkeletonGraphic"}, {"skeletonData", {{"asset", "anim/flag"}}}},
              {{"type", "SpinePlayer"}}}}};
  // Turned on before spawning, since the failing start is reported during the object's first
  // frame.
  Engine::Log::SetDevelopmentBuild(true);
  Engine::SceneObject* banner = Spawn(j.dump());
  Step();
  EXPECT_EQ(banner->GetComponent<SpinePlayer>()->GetInitAnimation(), "wave");
  // Played on the render-texture skeleton's state, which lacks it: reported.
  EXPECT_TRUE(log.Contains(Engine::LogLevel::Debug, "LogException Skeleton=hero, Animation=wave"));
}

}  // namespace
}  // namespace Varnok::Testing
