#include "backend/login/account_controller.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "backend/legacy_save_file.h"
#include "backend/login/login_cache.h"
#include "engine/core/application.h"
#include "engine/core/atomic_file.h"
#include "engine/core/settings.h"
#include "engine/input/application_events.h"
#include "engine/ui/button.h"
#include "logging/event_logger.h"
#include "tests/login/login_world.h"

namespace Varnok::Testing {
namespace {

namespace fs = std::filesystem;
using Engine::LogLevel;
using Varnok3::AccountController;
using Varnok3::LoginCache;
using Varnok3::LoginStage;

class AccountControllerTest : public LoginWorld {
 protected:
  // Signs in with a device login (no SDK account on it yet) and waits until
  // the backend client is free.
  std::string SignInWithDevice(const std::string& device) {
    auto loaded = [&] { return Reached(LoginStage::GAME_LOADED) || Reached(LoginStage::LOAD_FAILED); };
    if (!login) SpawnLoginScreen();
    EXPECT_TRUE(Pump(loaded));  // the screen's own sign-in through the SDK
    stages.clear();
    login->LoginDevice("Android", device);
    // The screen goes on to load the game; the account screen comes after that.
    EXPECT_TRUE(Pump(loaded));
    EXPECT_TRUE(Pump([&] { return !http->IsRpcBlocked(); }));
    http->ErrorPopup->SetActive(false);
    return login->GetLoginResponse()->PlayerId.value_or("");
  }
  std::vector<std::string> answers;
  void Listen(AccountController* a) {
    auto note = Engine::Event<const std::string&>::Handler::Lambda([this](const std::string& c) { answers.push_back(c); });
    a->LinkAnsweredEvent.Add(note);
    a->DeleteAnsweredEvent.Add(note);
  }
  static void Press(Engine::SceneObject* popup, const char* button) {
    popup->GetTransform().Find(button)->GetSceneObject()->GetComponent<Engine::Button>()->Click();
  }
};

TEST_F(AccountControllerTest, LinkingTheSdkAccountAsksBeforeTakingItFromAnotherAccount) {
  Engine::Settings::Set("localization.deviceLanguage", "\"en\"");
  ASSERT_NO_FATAL_FAILURE(StartServer());
  SpawnLoginScreen();
  ASSERT_TRUE(Pump([&] { return Reached(LoginStage::SIGNED_IN); }));
  const std::string sdkOwner = *login->GetLoginResponse()->PlayerId;  // "OrvoSdk:tester" is its login
  const std::string player = SignInWithDevice("device-2");
  EXPECT_FALSE(PopupShown());
  ASSERT_NE(player, sdkOwner);

  AccountController* account = OpenAccountScreen();
  Listen(account);
  account->SocialLink(false);
  account->SocialLink(false);  // a second tap while the link runs sends nothing
  ASSERT_TRUE(Pump([&] { return !answers.empty(); }));
  EXPECT_EQ(answers, std::vector<std::string>{"AccountOverwrite"});
  EXPECT_TRUE(account->OverwritePopup->IsActiveSelf());
  EXPECT_FALSE(PopupShown());
  EXPECT_EQ(account->GetLoginCache()->Logins, std::vector<std::string>{"Android:device-2"});

  // Cancelling leaves both accounts as they are; confirming forces the link.
  Press(account->OverwritePopup.Get(), "Cancel");
  EXPECT_FALSE(account->OverwritePopup->IsActiveSelf());
  account->SocialLink(false);
  ASSERT_TRUE(Pump([&] { return answers.size() == 2; }));
  Press(account->OverwritePopup.Get(), "Confirm");
  ASSERT_TRUE(Pump([&] { return answers.size() == 3; }));
  EXPECT_EQ(answers.back(), "OK");
  const std::vector<std::string> both{"OrvoSdk:tester", "Android:device-2"};  // the backend's order
  EXPECT_EQ(account->GetLoginCache()->Logins, both);
  EXPECT_EQ(LoginCache::Load()->Logins, both);
  EXPECT_TRUE(Player(sdkOwner).is_null());  // left without a login, the other account is gone
  EXPECT_EQ(Player(player)["Logins"], nlohmann::json(both));
  EXPECT_TRUE(log.Contains(LogLevel::Debug, "LogEvent Link Duration="));

  // A platform login of another kind shows its marker; a second one of a kind is refused.
  account->LinkPlatform("Google", "g-1", "", false);
  ASSERT_TRUE(Pump([&] { return answers.size() == 4; }));
  EXPECT_TRUE(account->GoogleLinked->IsActiveSelf());
  EXPECT_FALSE(account->AppleLinked->IsActiveSelf());
  account->LinkPlatform("Google", "g-2", "", false);
  ASSERT_TRUE(Pump([&] { return answers.size() == 5; }));
  EXPECT_EQ(answers.back(), "AccountAlreadyLinked");
  EXPECT_TRUE(PopupShown());
  // The sign-in loaded the language table: the popup shows its texts.
  EXPECT_EQ(PopupMessage(), "This account is already linked to a login of this kind.");
  EXPECT_EQ(PopupButtonLabel(), "OK");
  EXPECT_TRUE(log.Contains(LogLevel::Debug, "LogEvent LinkFailure Error=AccountAlreadyLinked"));
}

TEST_F(AccountControllerTest, DeletingAsksFirstRunsOnceAndRemovesEverythingOfTheAccount) {
  ASSERT_NO_FATAL_FAILURE(StartServer());
  const std::string player = SignInWithDevice("device-3");
  ASSERT_TRUE(Varnok3::LegacySaveFile::Write(R"({"v":1})"));
  std::ofstream(fs::path(Engine::Application::PersistentDataPath()) / "LOCALSAVE") << "local";

  AccountController* account = OpenAccountScreen();
  Listen(account);
  account->DeleteAccount(false);
  EXPECT_TRUE(account->DeletePopup->IsActiveSelf());
  EXPECT_TRUE(answers.empty());
  Press(account->DeletePopup.Get(), "Confirm");
  account->DeleteAccount(true);  // once is enough: the second runs into the first
  EXPECT_TRUE(account->IsDeleteRunning());
  ASSERT_TRUE(Pump([&] { return !answers.empty(); }));
  ASSERT_TRUE(Pump([&] { return !http->IsRpcBlocked(); }));
  EXPECT_EQ(answers, std::vector<std::string>{"OK"});
  const auto types = Recorded("RequestType");
  EXPECT_EQ(std::count(types.begin(), types.end(), "DeleteAccount"), 1);
  EXPECT_TRUE(Player(player).is_null());
  EXPECT_FALSE(fs::exists(Varnok3::LegacySaveFile::Path()));
  EXPECT_FALSE(fs::exists(fs::path(Engine::Application::PersistentDataPath()) / "LOCALSAVE"));
  EXPECT_FALSE(fs::exists(LoginCache::Path()));
  EXPECT_TRUE(log.Contains(LogLevel::Debug, "LogEvent DeleteAccount"));
  EXPECT_TRUE(Engine::Application::IsQuitRequested());
}

TEST_F(AccountControllerTest, WithoutAUsableCacheTheScreenQuitsOrReportsTheDamagedOne) {
  ASSERT_NO_FATAL_FAILURE(StartServer());
  // No cache (or another device's): the screen cannot work and quits.
  OpenAccountScreen();
  EXPECT_TRUE(Engine::Application::IsQuitRequested());

  // A damaged cache is deleted and reported; the popup only closes.
  Engine::ApplicationEvents::Reset();
  ASSERT_TRUE(Engine::WriteFileAtomically(LoginCache::Path(), std::string_view("not a sealed cache")));
  AccountController* account = OpenAccountScreen();
  EXPECT_FALSE(Engine::Application::IsQuitRequested());
  EXPECT_TRUE(PopupShown());
  EXPECT_EQ(PopupMessage(), "LoginCacheDamaged");
  EXPECT_EQ(PopupButtonLabel(), "OkButton");
  EXPECT_FALSE(fs::exists(LoginCache::Path()));
  http->ErrorButton->Click();
  EXPECT_FALSE(PopupShown());
  EXPECT_FALSE(Engine::Application::IsQuitRequested());
  EXPECT_FALSE(account->GetLoginCache());
}

}  // namespace
}  // namespace Varnok::Testing
