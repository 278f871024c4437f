/*
 * Checks the life of a singleton component. Instance() uses an active instance found in the
 * scenes, or else creates a holder object in the persistent scene, and later calls return the same
 * one. Once the instance has been destroyed, Instance() returns null for the rest of that engine's
 * life, and a new engine may create it again. Two small component classes stand in for real
 * singletons.
 */
#include <gtest/gtest.h>

#include "engine/core/type_impl.h"
#include "engine/scene/scene.h"
#include "tests/support/test_world.h"
#include "util/singleton.h"

namespace Varnok::Testing {

// Passing the class to its own base gives it a separate Singleton type, so the two test classes do
// not share an instance.
class MusicBox : public Singleton<MusicBox> {
  VARNOK_OBJECT(MusicBox, Singleton<MusicBox>)
};
// The registered name appears in the holder's name and in the log messages checked below.
VARNOK_DEFINE_TYPE_NAMED(MusicBox, "Varnok.Testing.MusicBox")

// Asks for the instance while it is being created, as duplicate checks do.
class SelfCheckingBox : public Singleton<SelfCheckingBox> {
  VARNOK_OBJECT(SelfCheckingBox, Singleton<SelfCheckingBox>)
 public:
  // Static, so the test can read what Awake saw.
  static inline SelfCheckingBox* seenInAwake = nullptr;

 protected:
  // Runs while the outer Instance() call is still creating this object. The inner call has to
  // return the object itself, since creating another would run Awake again without end.
  void Awake() override { seenInAwake = Instance(); }
};
VARNOK_DEFINE_TYPE_NAMED(SelfCheckingBox, "Varnok.Testing.SelfCheckingBox")

namespace {

using Engine::LogLevel;
using Engine::SceneObject;

class SingletonTest : public TestWorld {};

TEST_F(SingletonTest, CreatesOneHolderThatSurvivesSceneLoads) {
  MusicBox* box = MusicBox::Instance();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetSceneObject()->GetName(), "(singleton) Varnok.Testing.MusicBox");
  // Being in the persistent scene is what lets the holder outlive the unload of the active scene
  // below.
  EXPECT_EQ(box->GetSceneObject()->GetScene(), &engine().PersistentScene());
  EXPECT_TRUE(log.Contains(LogLevel::Info, "(singleton) Varnok.Testing.MusicBox"));
  EXPECT_EQ(MusicBox::Instance(), box);
  Engine::SceneManager::UnloadScene(Engine::SceneManager::GetActiveScene());
  EXPECT_EQ(MusicBox::Instance(), box);
}

TEST_F(SingletonTest, UsesAnActiveInstanceOfTheScenesAndComplainsAboutTwo) {
  // Made first but switched off, so it must be neither returned nor counted as a second instance.
  SceneObject::Create("Inactive")->AddComponent<MusicBox>()->GetSceneObject()->SetActive(false);
  MusicBox* placed = SceneObject::Create("Jukebox")->AddComponent<MusicBox>();
  EXPECT_EQ(MusicBox::Instance(), placed);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "[Singleton] Using instance already created: Jukebox"));
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(SingletonTest, TwoActiveInstancesAreAnError) {
  MusicBox* first = SceneObject::Create("A")->AddComponent<MusicBox>();
  SceneObject::Create("B")->AddComponent<MusicBox>();
  // The error does not leave the caller without a result: the first instance is still returned.
  EXPECT_EQ(MusicBox::Instance(), first);
  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           "[Singleton] Something went really wrong  - there should never be more than 1 singleton! "
                           "Reopening the scene might fix it."));
}

TEST_F(SingletonTest, AnInstanceAskingForItselfWhileAwakingGetsItself) {
  SelfCheckingBox* box = SelfCheckingBox::Instance();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(SelfCheckingBox::seenInAwake, box);
  EXPECT_EQ(SelfCheckingBox::Instance(), box);
  // Asking from within Awake must not be mistaken for a second instance.
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(SingletonTest, AfterItsDestructionItIsNotCreatedAgain) {
  MusicBox* box = MusicBox::Instance();
  Engine::Object::Destroy(box->GetSceneObject());
  // Destroy takes effect during the step, so Instance() is asked after it.
  Step(1);
  EXPECT_EQ(MusicBox::Instance(), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Warning,
                           "[Singleton] Instance 'Varnok.Testing.MusicBox' already destroyed on application quit. "
                           "Won't create again - returning null."));
  // Confirms that the refused call did not leave a new holder behind.
  EXPECT_EQ(SceneObject::Find("(singleton) Varnok.Testing.MusicBox"), nullptr);
}

// Engines one after another: each may create the singleton again.
TEST(SingletonLifetime, EachNewEngineCreatesItAfresh) {
  // There is no fixture here because the test builds its own engines, so it silences the console
  // itself.
  Engine::Log::SetConsole(false);
  for (int run = 0; run < 3; ++run) {
    // Lives for one pass of the loop, so the next pass starts with a new engine and must not
    // inherit the "already destroyed" state.
    Engine::Engine engine{Engine::EngineOptions{}};
    MusicBox* box = MusicBox::Instance();
    ASSERT_NE(box, nullptr) << "run " << run;
    Engine::Object::Destroy(box->GetSceneObject());
    // One tick of the fixed step carries out the destruction.
    engine.Tick(engine.Options().fixedStep);
    EXPECT_EQ(MusicBox::Instance(), nullptr) << "run " << run;
  }
}

}  // namespace
}  // namespace Varnok::Testing
