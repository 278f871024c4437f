/*
 * Drives the login screen against a real development server and checks the path from SDK start
 * through sign-in, content update and game load. Tests spawn the screen, pump frames until a stage
 * is reached, then compare the recorded stages, the requests the server saw, the popup, the log
 * and the files on disk. The screen, the backend client and the loader are shared through the
 * fixture and static instances, so tests that repeat a scenario tear objects down between rounds.
 * A new login waits until the previous one has ended and the client is no longer blocked.
 */
#include "backend/login/login_controller.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "backend/legacy_save_file.h"
#include "backend/loader.h"
#include "backend/login/login_cache.h"
#include "backend/protocol/protocol.h"
#include "backend/runtime/runtime_behaviour.h"
#include "engine/core/atomic_file.h"
#include "engine/core/settings.h"
#include "engine/data/content_cache.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "logging/event_logger.h"
#include "tests/login/login_world.h"

namespace Varnok::Testing {
namespace {

namespace fs = std::filesystem;
using Engine::LogLevel;
using nlohmann::json;
using Varnok3::LoginCache;
using Varnok3::LoginController;
using Varnok3::LoginStage;

// A file that cannot be opened reads as empty text, so a before-and-after comparison needs the
// file to exist first, as it does where this is used.
std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

using LoginControllerTest = LoginWorld;

// The stages of a sign-in through the platform SDK, up to the game load.
const std::vector<std::string> kSignInStages = {"SDK_INITIALISING", "SDK_READY", "SDK_SIGNED_IN",  "SIGNING_IN",
                                                "SIGNED_IN",        "CONTENT_UPDATE", "LOADING_RUNTIME"};

TEST_F(LoginControllerTest, SignsInThroughTheSdkKeepsTheLoginCacheAndSignsInAgainFromIt) {
  ASSERT_NO_FATAL_FAILURE(StartServer());
  SpawnLoginScreen();
  Engine::SceneObject* buttons = login->GetSceneObject()->GetTransform().Find("Buttons")->GetSceneObject();
  // An optional tells "hidden" from "the stage never came": if the handler is not called, the
  // value stays empty and the comparison with false fails. The handler is added before the first
  // Pump, ahead of the SDK's start.
  std::optional<bool> shownWhileStarting;  // hidden until the SDK is ready
  login->StageEvent.Add(Engine::Event<LoginStage, const std::string&>::Handler::Lambda(
      [&](LoginStage s, const std::string&) {
        if (s == LoginStage::SDK_INITIALISING) shownWhileStarting = buttons->IsActiveSelf();
      }));
  // Stages are compared by their order in the enum, so a frame that has already moved past
  // LOADING_RUNTIME still satisfies the wait.
  ASSERT_TRUE(Pump([&] { return login->GetStage() >= LoginStage::LOADING_RUNTIME && !login->IsLoginRunning(); }));
  EXPECT_EQ(shownWhileStarting, false);
  EXPECT_TRUE(buttons->IsActiveSelf());
  ASSERT_TRUE(Pump([&] { return Reached(LoginStage::LOAD_FAILED) || Reached(LoginStage::GAME_LOADED); }));
  std::vector<std::string> expected = kSignInStages;
  expected.insert(expected.end(), {"LOADING_SCRIPTS", "LOADING_LANGUAGES", "GAME_LOADED"});
  EXPECT_EQ(stages, expected);
  // Calling into the loaded runtime by name shows that the game data is really there, beyond the
  // stage having been announced.
  EXPECT_EQ(std::get<std::string>(Varnok3::RuntimeBehaviour::RuntimeInvoke("Varnok3Protocol.GameConfig", "Summary",
                                                                          nullptr, {})),
            "4 towers, 250 gold, 20 lives");

  // A copy: the screen that holds the answer is destroyed below.
  const auto r = *login->GetLoginResponse();
  EXPECT_EQ(r.LoginId, "OrvoSdk:tester");
  EXPECT_EQ(r.LoginType, 1);
  EXPECT_EQ(Varnok3::Logger::Instance()->GetUserId(), r.PlayerId);
  EXPECT_EQ(Player(*r.PlayerId)["DisplayName"], "游客tester");
  EXPECT_TRUE(log.Contains(LogLevel::Debug, "LogEvent NewAccount LoginType=1 Duration="));
  LoginCache::Status status;
  std::optional<LoginCache> cache = LoginCache::Load(&status);
  ASSERT_TRUE(cache) << static_cast<int>(status);
  EXPECT_EQ(cache->LoginId, "OrvoSdk:tester");
  EXPECT_EQ(cache->Logins, std::vector<std::string>{"OrvoSdk:tester"});
  EXPECT_EQ(cache->DeviceId, Varnok3::Logger::GetDeviceId());

  // A second screen repeats the cached login: one more login RPC, the same account.
  Engine::Object::DestroyImmediate(login->GetSceneObject());
  SpawnLoginScreen(/*existingFirst=*/true);
  ASSERT_TRUE(Pump([&] { return Reached(LoginStage::SIGNED_IN); }));
  EXPECT_EQ(login->GetLoginResponse()->PlayerId, r.PlayerId);
  // The answer's type was 1 when the sign-in created the account and is 0 now that the account is
  // known.
  EXPECT_EQ(login->GetLoginResponse()->LoginType, 0);
  EXPECT_EQ(Recorded("RequestType"), (std::vector<std::string>{"LoginPlatform", "LoginPlatform"}));
  EXPECT_TRUE(log.Contains(LogLevel::Debug, "LogEvent Login Duration="));
}

TEST_F(LoginControllerTest, ABackendThatKeepsFailingShowsTheCodeAndLeavesTheStoredFilesAsTheyWere) {
  // Five failures fit in the 60-second time-out (waits of 1+2+4+8+16 s); more do not.
  struct Case {
    const char* failures;
    bool signsIn;
  };
  for (Case c : {Case{"5", true}, Case{"100", false}}) {
    SCOPED_TRACE(c.failures);
    ASSERT_NO_FATAL_FAILURE(StartServer({"--fail-first", c.failures}));
    const std::string save = R"({"v":1,"uid":"u","un":"Old"})";
    ASSERT_TRUE(Varnok3::LegacySaveFile::Write(save));
    // The stored login and save belong to another account, so a rewrite by the new sign-in would
    // change their bytes.
    ASSERT_TRUE(LoginCache::Save(std::string("Android:old"), {"Android:old"}));
    const std::string cacheBefore = ReadFile(LoginCache::Path()), saveBefore = ReadFile(Varnok3::LegacySaveFile::Path());

    SpawnLoginScreen();
    ASSERT_TRUE(Pump([&] { return Reached(LoginStage::SIGNED_IN) || Reached(LoginStage::SIGN_IN_FAILED); }, 200, 0.25f));
    if (c.signsIn) {
      EXPECT_TRUE(Reached(LoginStage::SIGNED_IN));
      // Five failed answers and the one that succeeded. The waits add up to 31 seconds; a sixth
      // failure would add 32 more and pass the 60-second limit.
      EXPECT_EQ(Recorded("Status").size(), 6u);
    } else {
      EXPECT_TRUE(Reached(LoginStage::SIGN_IN_FAILED));
      EXPECT_TRUE(PopupShown());
      // Language tables load after a sign-in, so the popup still shows the bare code and the
      // button its key.
      EXPECT_EQ(PopupMessage(), "TimeoutError");
      EXPECT_EQ(PopupButtonLabel(), "QuitButton");
      EXPECT_TRUE(log.Contains(LogLevel::Debug, "LogEvent LoginFailure Error=TimeoutError"));
      EXPECT_EQ(ReadFile(LoginCache::Path()), cacheBefore);
      EXPECT_EQ(ReadFile(Varnok3::LegacySaveFile::Path()), saveBefore);
      EXPECT_FALSE(login->IsLoginRunning());  // ready for another attempt
    }
    // Each round spawns its own screen and starts its own server, so the objects of this round go
    // first.
    Engine::Object::DestroyImmediate(login->GetSceneObject());
    Engine::Object::DestroyImmediate(http->GetSceneObject());
    Engine::Object::DestroyImmediate(Engine::SceneObject::Find("Loader"));
    Engine::Object::DestroyImmediate(Engine::SceneObject::Find("Logger"));
  }
}

TEST_F(LoginControllerTest, LoginExistingRepeatsTheCachedLoginOrTheLegacySavesPlatform) {
  ASSERT_NO_FATAL_FAILURE(StartServer());
  SpawnLoginScreen();
  ASSERT_TRUE(Pump([&] { return Reached(LoginStage::SIGNED_IN); }));
  // The first sign-in must be over before the cases begin, or its traffic would mix with the
  // requests counted below.
  ASSERT_TRUE(Pump([&] { return !login->IsLoginRunning() && !http->IsRpcBlocked(); }));
  const std::string device = *Varnok3::Logger::GetDeviceId();

  struct Case {
    std::optional<std::string> cachedLogin;  // null: no cache
    std::optional<std::string> legacySave;   // null: no save
    bool started;
    std::string loginId;  // answered
  };
  // A cached login with a known kind wins over the save. One without a colon is passed over:
  // "nocolon" next to a save of OrvoSdk and tester signs in as "OrvoSdk:tester". A save that names
  // no platform falls back to this device's id as an Android login. Where nothing usable is left,
  // LoginExisting returns false and starts nothing.
  const Case cases[] = {
      {"GameCenter:g1", std::nullopt, true, "GameCenter:g1"},
      {"Android:d1", std::nullopt, true, "Android:d1"},
      // No Facebook here, and no kind at all is no login: the save decides.
      {"Facebook:f1", std::nullopt, false, ""},
      {"nocolon", R"({"spl":"OrvoSdk","sid":"tester","sal":"Sal"})", true, "OrvoSdk:tester"},
      {std::nullopt, R"({"spl":"PlayGames","sid":"p1","sal":""})", true, "PlayGames:p1"},
      {std::nullopt, R"({"uid":"x"})", true, "Android:" + device},
      {std::nullopt, std::nullopt, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cachedLogin.value_or("(no cache)") + " / " + c.legacySave.value_or("(no save)"));
    // A successful login stores its own cache, so both files are removed before each case;
    // otherwise the previous case would decide this one.
    LoginCache::Clear();
    Engine::DeleteFileIfExists(Varnok3::LegacySaveFile::Path());
    if (c.cachedLogin) LoginCache::Save(*c.cachedLogin, {});
    if (c.legacySave) Varnok3::LegacySaveFile::Write(*c.legacySave);
    const size_t before = Recorded("RequestType").size();
    EXPECT_EQ(login->LoginExisting(), c.started);
    if (!c.started) {
      EXPECT_FALSE(login->IsLoginRunning());
      continue;
    }
    ASSERT_TRUE(Pump([&] { return !login->IsLoginRunning(); }));
    // Exactly one request per started case shows that the fallback picks a login up front and does
    // not try one after another.
    EXPECT_EQ(Recorded("RequestType").size(), before + 1);
    EXPECT_EQ(login->GetLoginResponse()->LoginId, c.loginId);
    ASSERT_TRUE(Pump([&] { return !http->IsRpcBlocked(); }));
  }
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "the cached login 'nocolon' names no kind"));

  // A second tap while a login runs sends nothing.
  login->DeviceLogin();
  login->DeviceLogin();
  ASSERT_TRUE(Pump([&] { return !login->IsLoginRunning() && !http->IsRpcBlocked(); }));
  EXPECT_EQ(Recorded("RequestType").back(), "LoginDevice");
  EXPECT_EQ(Recorded("RequestType").size(), 7u);  // the first sign-in, five logins above, one of the two taps
}

TEST_F(LoginControllerTest, TheDownloadedContentIsDeletedOnlyWhenItsSettingNamesOneDirectory) {
  ASSERT_NO_FATAL_FAILURE(StartServer());
  const fs::path data = TempDir() / "data";
  fs::create_directories(data / "ContentCache");
  std::ofstream(data / "ContentCache" / "old.bin") << "old";
  // This file lies in the parent of the data directory, where the setting ".." would lead;
  // DeviceId lies in the data directory itself, where an empty setting would. Both must survive
  // each case.
  std::ofstream(TempDir() / "keep.txt") << "keep";
  struct Case {
    const char* setting;
    bool deletes;
  };
  // The settings are JSON strings, hence the inner quotes. The accepted name comes last because it
  // removes the directory whose survival the refused ones are checked by.
  for (Case c : {Case{"\"..\"", false}, Case{"\"/tmp\"", false}, Case{"\"a/b\"", false}, Case{"\"\"", false},
                 Case{"\"ContentCache\"", true}}) {
    SCOPED_TRACE(c.setting);
    Engine::Settings::Set("content.cacheDirectory", c.setting);
    SpawnLoginScreen();
    ASSERT_TRUE(Pump([&] { return Reached(LoginStage::LOADING_RUNTIME); }));
    EXPECT_TRUE(fs::exists(TempDir() / "keep.txt"));
    EXPECT_TRUE(fs::exists(data / "DeviceId"));
    EXPECT_EQ(fs::exists(data / "ContentCache"), !c.deletes);
    if (!c.deletes) {
      EXPECT_TRUE(log.Contains(LogLevel::Error, "the downloaded content was not deleted"));
    }
    // The load runs on after the deletion, so the round waits for it to finish and for the client
    // to be free before the screen is destroyed.
    ASSERT_TRUE(Pump([&] { return !http->IsRpcBlocked() && (Reached(LoginStage::LOAD_FAILED) || Reached(LoginStage::GAME_LOADED)); }));
    Engine::Object::DestroyImmediate(login->GetSceneObject());
  }
}

TEST(LoginFormatSize, BytesKilobytesAndMegabytes) {
  struct Case {
    int64_t size;
    const char* text;
  };
  // The unit is chosen from the byte count before rounding: 1048575 is below 1048576 and stays in
  // kilobytes, where 1023.999 rounds to "1024.00KB". One byte more switches to "1.00MB", and
  // 5767168 / 1048576 gives 5.50.
  for (Case c : {Case{0, "0B"}, Case{1023, "1023B"}, Case{1024, "1.00KB"}, Case{1048575, "1024.00KB"},
                 Case{1048576, "1.00MB"}, Case{1048577, "1.00MB"}, Case{5767168, "5.50MB"}})
    EXPECT_EQ(LoginController::FormatSize(c.size), c.text) << c.size;
}

TEST_F(LoginControllerTest, ADownloadOfMoreThanOneMebibyteAsksFirstAndFillsHalfTheProgressBar) {
  // The content server serves the client's content and one file more; a
  // damaged copy of that file fails the download.
  struct Case {
    int64_t extra;
    bool asks, damaged;
  };
  int run = 0;
  // Exactly 1048576 bytes download without a question; one byte more asks. Both print as "1.00MB",
  // so the limit is tested on bytes and not on the text.
  for (Case c : {Case{1048576, false, false}, Case{1048577, true, false}, Case{1000, false, true}}) {
    SCOPED_TRACE(c.extra);
    // Numbered directories give each round an untouched client and server copy. The two differ by
    // extra.bin alone, so its size is the size of the download.
    const fs::path client = TempDir() / ("client" + std::to_string(run)), served = TempDir() / ("served" + std::to_string(run));
    ++run;
    fs::copy(SourceDir() / "content", client, fs::copy_options::recursive);
    fs::copy(SourceDir() / "content", served, fs::copy_options::recursive);
    std::ofstream(served / "extra.bin", std::ios::binary) << std::string(static_cast<size_t>(c.extra), 'x');
    catalog = std::make_unique<Engine::Catalog>(client.string());
    Engine::Catalog::SetCurrent(catalog.get());
    ASSERT_NO_FATAL_FAILURE(StartServer({"--patch-version", "7", "--content-root", served.string()}));
    // Written after the server has started, with the same length but other bytes, so the size
    // alone would not reveal the damage.
    if (c.damaged) std::ofstream(served / "extra.bin", std::ios::binary) << std::string(static_cast<size_t>(c.extra), 'y');
    SpawnLoginScreen();
    auto* loader = Varnok3::Loader::Instance();
    // The bar is sampled on each pumped frame and the highest fill kept, because its final state
    // says nothing about how far it got while it was shown.
    float fullest = 0;
    auto watch = [&] {
      if (loader->ProgressBar->IsActiveSelf()) fullest = std::max(fullest, loader->ProgressImage->fillAmount);
    };
    // PATCH_WAITING counts as settled because the screen goes no further until the popup is
    // answered.
    auto settled = [&] {
      watch();
      return Reached(LoginStage::PATCH_WAITING) || Reached(LoginStage::LOADING_RUNTIME) ||
             Reached(LoginStage::CONTENT_FAILED);
    };
    ASSERT_TRUE(Pump(settled));
    Engine::SceneObject* popup = login->PatchPopup.Get();
    EXPECT_EQ(popup->IsActiveSelf(), c.asks);
    if (c.asks) {
      EXPECT_EQ(login->PatchSize->text, "1.00MB");
      EXPECT_EQ(details["PATCH_WAITING"], "1.00MB");
      // While the question is open nothing may have been fetched yet.
      EXPECT_FALSE(Reached(LoginStage::DOWNLOADING));
      // The popup's button starts the download.
      popup->GetTransform().Find("Download")->GetSceneObject()->GetComponent<Engine::Button>()->Click();
      EXPECT_FALSE(popup->IsActiveSelf());
      ASSERT_TRUE(Pump([&] {
        watch();
        return Reached(LoginStage::LOADING_RUNTIME);
      }));
    }
    if (c.damaged) {
      EXPECT_TRUE(Reached(LoginStage::CONTENT_FAILED));
      EXPECT_NE(details["CONTENT_FAILED"].find("extra.bin"), std::string::npos) << details["CONTENT_FAILED"];
      EXPECT_TRUE(PopupShown());
      EXPECT_EQ(PopupMessage(), "NetworkError");
      EXPECT_EQ(PopupButtonLabel(), "QuitButton");
      // The content sits beside the client's own files, so a failed update must leave the catalog
      // as it was, without the new entry.
      EXPECT_FALSE(catalog->Has("extra"));  // nothing of the failed download is served
    } else {
      EXPECT_TRUE(Reached(LoginStage::DOWNLOADING));
      EXPECT_EQ(details["DOWNLOADING"], "1.00MB / 1.00MB");
      // The wait ends at LOADING_RUNTIME, when the download is complete, and by then the bar has
      // been filled to one half and no further.
      EXPECT_FLOAT_EQ(fullest, 0.5f);
      EXPECT_EQ(loader->ProgressText->text, "");  // cleared at the end
      EXPECT_TRUE(catalog->Has("extra"));          // the catalog serves the new content
    }
    Engine::Object::DestroyImmediate(login->GetSceneObject());
    Engine::Object::DestroyImmediate(http->GetSceneObject());
    Engine::Object::DestroyImmediate(loader->GetSceneObject());
    Engine::Object::DestroyImmediate(Engine::SceneObject::Find("Logger"));
    // The downloaded files and the protocol version outlive the destroyed objects. Clearing the
    // one and setting the other keeps this round's patch from reaching the next round or a later
    // test.
    Engine::ContentCache(Engine::ContentCache::DirectoryFromSettings()).Clear();
    Varnok3Protocol::Protocol::SetVersion("3.1.4");
  }
}

}  // namespace
}  // namespace Varnok::Testing
