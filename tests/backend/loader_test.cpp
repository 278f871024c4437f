/*
 * Drives the scene loader through whole switches with engine ticks and checks what the player
 * would see. The fixture builds a temporary content directory with two small scenes and the real
 * loader prefab, then instantiates the loader from it. Switch records each change of picture until
 * the loader reports that it has finished. The second test watches how the SDK client handles a
 * notification during a switch and after it.
 */
#include "backend/loader.h"

#include <filesystem>
#include <fstream>

#include "backend/register_types.h"
#include "engine/core/application.h"
#include "engine/core/time.h"
#include "engine/data/catalog.h"
#include "engine/register_types.h"
#include "engine/scene/scene.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "platform_sdk/orvo_sdk_client.h"
#include "tests/support/fake_sdk.h"
#include "tests/support/test_world.h"

namespace Varnok::Testing {
namespace {

namespace fs = std::filesystem;
using Varnok3::Loader;

// Each test gets its own catalog and a new loader. The raw loader pointer refers to a component of
// the instantiated prefab and is not owned here.
class LoaderTest : public TestWorld {
 protected:
  LoaderTest() {
    Engine::RegisterEngineTypes();
    Varnok3::RegisterBackendTypes();
    Write("scenes/one.scene.json", R"({"objects": [{"name": "One"}]})");
    Write("scenes/two.scene.json", R"({"objects": [{"name": "Two"}]})");
    fs::copy_file(SourceDir() / "content/backend/loader.prefab.json", TempDir() / "content/loader.prefab.json");
    catalog = std::make_unique<Engine::Catalog>((TempDir() / "content").string());
    // The types are registered, the catalog is made current and the fake SDK is installed before
    // the prefab is instantiated, so the loader finds all of them when it is created.
    Engine::Catalog::SetCurrent(catalog.get());
    FakeSdk::Install();
    loader = Engine::Instantiate(*catalog->LoadPrefab("loader"))->GetComponent<Loader>();
  }
  // The catalog member is destroyed after this body runs, so the global pointer is cleared first
  // and never dangles.
  ~LoaderTest() override { Engine::Catalog::SetCurrent(nullptr); }
  void Write(const std::string& rel, const std::string& text) {
    fs::create_directories((TempDir() / "content" / rel).parent_path());
    std::ofstream(TempDir() / "content" / rel) << text;
  }
  // What a frame shows: "bar 0.5", "intro", "idle", "outro".
  std::string Shown() {
    std::string s;
    // std::to_string prints six decimals, so 0.5 becomes "0.500000" and the first three characters
    // give "0.5". The value is cut, not rounded.
    if (loader->ProgressBar->IsActiveSelf()) s += "bar " + std::to_string(loader->ProgressImage->fillAmount).substr(0, 3);
    for (auto [name, obj] : {std::pair{" intro", loader->LoadingIntro.Get()}, std::pair{" idle", loader->LoadingIdle.Get()},
                             std::pair{" outro", loader->LoadingOutro.Get()}})
      if (obj->IsActiveSelf()) s += name;
    return s;
  }
  // The distinct pictures of the frames until the switch is over.
  std::vector<std::string> Switch(const std::string& scene) {
    loader->LoadScene(scene);
    // The first picture is taken before any tick, so it shows what LoadScene itself changed.
    std::vector<std::string> seen{Shown()};
    // The limit of 200 ticks ends the loop if a switch never finishes; the comparison of pictures
    // then fails instead of the test hanging.
    for (int i = 0; i < 200 && loader->IsSwitching(); ++i) {
      engine().Tick(0.05);
      // Only a change from the previous picture is kept, so the result does not depend on how many
      // frames a picture lasts.
      if (seen.back() != Shown()) seen.push_back(Shown());
    }
    return seen;
  }

  std::unique_ptr<Engine::Catalog> catalog;
  Loader* loader = nullptr;
};

TEST_F(LoaderTest, TheFirstSwitchFillsTheBarsSecondHalfAndLaterOnesShowTheOverlays) {
  // A scale other than 1 is set so that the check below proves the switch puts it back to 1.
  Engine::Time::SetTimeScale(0.5f);
  // A scene loads within the frame that asks for it: the bar goes from half to hidden.
  EXPECT_EQ(Switch("scenes/one"), (std::vector<std::string>{"bar 0.5", ""}));
  EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);
  EXPECT_TRUE(loader->IsFirstSceneLoaded());
  EXPECT_EQ(Engine::SceneManager::GetActiveScene().GetName(), "one");
  ASSERT_NE(Loader::Instance(), nullptr);  // kept across the switch

  // Neighbouring overlays overlap: idle appears before intro goes, and outro before idle goes. The
  // progress bar stays hidden this time.
  EXPECT_EQ(Switch("scenes/two"), (std::vector<std::string>{" intro", " intro idle", " idle", " idle outro", " outro", ""}));
  EXPECT_EQ(Engine::SceneManager::GetActiveScene().GetName(), "two");
}

TEST_F(LoaderTest, TheSdkKnowsWhileASwitchRunsSoALogoutThenQuitsOnItsChannels) {
  FakeSdk& sdk = FakeSdk::Get();
  sdk.channel = "4399phone";
  OrvoSdk::OrvoSdkClient* client = OrvoSdk::OrvoSdkClient::Instance();
  client->Init(nullptr);
  int defaultActions = 0;
  client->SetLogoutDefaultCallback([&] { ++defaultActions; });
  loader->LoadScene("scenes/one");
  // The client is told within LoadScene itself, as no tick has run yet.
  EXPECT_TRUE(client->IsLoadingScene());
  sdk.Notify(8, "{}");
  engine().Tick(0.05);
  // While the switch runs, the notification asks the application to quit and leaves the default
  // callback alone.
  EXPECT_TRUE(Engine::Application::IsQuitRequested());
  EXPECT_EQ(defaultActions, 0);
  // The switch has to end before the same notification is sent again, as only the loading state
  // differs between the two.
  for (int i = 0; i < 20 && loader->IsSwitching(); ++i) engine().Tick(0.05);
  EXPECT_FALSE(client->IsLoadingScene());
  sdk.Notify(8, "{}");
  engine().Tick(0.05);
  EXPECT_EQ(defaultActions, 1);  // after the switch: the default action
}

}  // namespace
}  // namespace Varnok::Testing
